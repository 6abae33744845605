// CallBackApp's base behaviour and its validity check. The check was a member function
// called through a possibly freed object; it must refuse a stale pointer without reading it.
#include "Qvtdb/call_back_app.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CallBackApp, BaseHasNoMessageAndAStaleObjectIsRefused) {
  int context = 0;
  auto app = std::make_unique<CallBackApp>(&context);
  SString text("Satz gesperrt");
  EXPECT_EQ(app->AllocMessageObj(text, 0), nullptr);
  EXPECT_EQ(app->GetMessageStatus(nullptr), 0);
  EXPECT_EQ(app->Context(), &context);

  const CallBackApp* kept = app.get();
  EXPECT_TRUE(IsValidCallBackApp(kept));
  app.reset();
  EXPECT_FALSE(IsValidCallBackApp(kept));
  EXPECT_FALSE(IsValidCallBackApp(nullptr));
}

}  // namespace
