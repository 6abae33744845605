// The line editing over the demo document application's position mask: lines keyed and
// pasted land in the mask's line buffer in order, text lines with their record type.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_lines_mask.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace {

using apptest::AppTest;

struct AppReleaser {
  void operator()(QVTApp* app) const { app->Release(); }
};

class FreeLinesHost : public PosLineHost {
 public:
  int RunHook(int) override { return -1; }
  void Beep() override { ++beeps; }
  void Message(int number, const std::string&) override { messages.push_back(number); }
  std::optional<PosLine> LookUpArticle(const std::string&) override { return std::nullopt; }
  bool IsFreeKey(const std::string&) const override { return true; }
  int beeps = 0;
  std::vector<int> messages;
};

TEST_F(AppTest, LinesGoIntoTheDemoDocumentsPositionMask) {
  std::unique_ptr<QVTApp, AppReleaser> app(
      new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "", .name = "Belege"}));
  OpenWithoutWindow(*app);
  std::unique_ptr<MaskLineBuffer> buffer = MaskLineBuffer::Of(*app);
  ASSERT_NE(buffer, nullptr);
  EXPECT_GT(buffer->MaxLines(), 3);
  FreeLinesHost host;
  PosLineEditor editor(*buffer, host, PosLineParameters{});
  editor.EnterLineItems();
  editor.KeyLine("FREI1");
  while (editor.Mode() == verwmode::kLineField) editor.OnLineFieldCommand(verwcmd::kEnter);
  EXPECT_TRUE(editor.PasteLines("erste Zeile\r\nzweite Zeile"));
  ASSERT_EQ(buffer->Count(), 3);
  EXPECT_EQ(buffer->Read(1).recordType, poslines::kArticleLine);
  // The key is cut to the demo's line key field.
  EXPECT_EQ(std::string("FREI1").rfind(buffer->Read(1).Key(), 0), 0u);
  EXPECT_FALSE(buffer->Read(1).Key().empty());
  EXPECT_TRUE(buffer->Read(2).IsText());
  EXPECT_EQ(buffer->Read(2).Text(), "erste Zeile");
  EXPECT_EQ(buffer->Read(3).Key(), "t");
  // Lines outside the buffer are refused, never handed to it.
  EXPECT_FALSE(buffer->Write(9, PosLine{}));
  EXPECT_FALSE(buffer->Delete(0));
  EXPECT_EQ(buffer->Read(7), PosLine{});
  app->RoleMask(kRolePositions)->BBHRead(2);
  EXPECT_EQ(app->RoleMask(kRolePositions)->RecType(), poslines::kTextLine);
}

}  // namespace
