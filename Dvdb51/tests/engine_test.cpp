// Tests of the engine's reports: the composed text, its code page 850 bytes, the numbers
// handed to the call-back, the message call-back, and that a call-back that returns does
// not let the failed operation go on.
#include "Dvdb51/engine/engine.h"

#include <gtest/gtest.h>

#include <string>

#include "Dvdb51/tests/engine_test_support.h"

namespace {

using namespace dvdb51_test;

int g_returning_calls = 0;
void ReturningErrorCallback(std::int64_t, int, int, const char*) { ++g_returning_calls; }

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(); }
  void TearDown() override { StartEngine(); }
};

TEST_F(EngineTest, ReportsComposePathOperationAndTextIn850) {
  const struct {
    std::string path;
    int operation;
    int code;
    std::string text_utf8;
  } cases[] = {
      {"C:\\DATEN\\QVT1KU00.REL", dvdb51::kOpRead, dvdb51::kWrongPosition,
       "C:\\DATEN\\QVT1KU00.REL : LD_READ : Falsche Position"},
      {"", dvdb51::kOpGetFree, dvdb51::kFreeRecords, "LD_GETFREE : Verwaltung freie Records"},
      {"x.rel", dvdb51::kOpLRead, dvdb51::kDeletedRecord,
       "x.rel : LD_LREAD : Zugriff auf gelöschten Record"},
      {"x.rel", 99, 99, "x.rel :  : "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text_utf8);
    const Report report = ReportOf([&] { dvdb51::report_error(c.path, c.operation, c.code); });
    EXPECT_EQ(report.operation, c.operation);
    EXPECT_EQ(report.code, c.code);
    EXPECT_EQ(Utf8(report.text), c.text_utf8);
  }
  // "ö" is 0x94 in code page 850.
  EXPECT_NE(dvdb51::error_text(dvdb51::kDeletedRecord).find('\x94'), std::string::npos);
  EXPECT_EQ(dvdb51::operation_name(dvdb51::kOpBdbOpen), "BDB_OPEN");
}

TEST_F(EngineTest, MessagesGoThroughTheMessageCallBack) {
  const Report report = ReportOf([] { dvdb51::report_message(dvdb51::engine_text("Schlüssel")); });
  EXPECT_EQ(Utf8(report.text), "Schlüssel");
}

TEST_F(EngineTest, ACallBackThatReturnsStillEndsTheOperation) {
  dvdb51::engine_init(0, &ReturningErrorCallback, nullptr, false, 80);
  dvdb51::set_message_callback(nullptr);
  g_returning_calls = 0;
  EXPECT_THROW(dvdb51::report_error("a.rel", dvdb51::kOpRead, dvdb51::kWrongPosition),
               QVTFileError);
  EXPECT_EQ(g_returning_calls, 1);
  EXPECT_THROW(dvdb51::report_message("text"), QVTFileError);
}

}  // namespace
