// The built console runner with "/D" where no window can open: the debugger's library
// says why on standard error, and the script runs to its usual end and exit code.
#include <gtest/gtest.h>

#include "console_compiler/tests/console_session.h"

namespace {

// No display of any window system, whatever the test's own environment has.
const std::vector<std::string> kNoDisplay = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
constexpr const char* kNoDisplayLine = "Fatal Error: Qt initialization failed: no X11 display (DISPLAY is not set)\n";

TEST(ConsoleRunnerDebug, WithoutADisplayTheScriptRunsOn) {
  console_test::ConsoleSession session;
  session.Write("SUMME.DV",
                "INT Rechne()\n{\n  RETURN 7;\n}\n"
                "INT MacMain()\n{\n  INT I;\n  INT S;\n  FOR (I = 0; I < 5; I = I + 1) S = S + I;\n"
                "  PRINT \"Summe \", S + Rechne(), CHR(10);\n  RETURN 0;\n}\n"
                "INT A[2];\nINT Kaputt()\n{\n  INT I;\n  I = 5;\n  A[I] = 1;\n  RETURN 0;\n}\n");
  ASSERT_EQ(session.Run("dvc", {"/NS", "/D", "SUMME.DV"}).exit_code, 0);
  struct Case {
    std::vector<std::string> words;
    int exit_code;
    const char* out;
  };
  const Case cases[] = {
      {{"/D", "SUMME"}, 0, "Summe 17\n"},
      {{"/D:Rechne", "SUMME"}, 0, "Summe 17\n"},
      {{"/D", "/R:Kaputt", "SUMME"}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    console_test::ConsoleResult run = session.Run("dvr", c.words, "", kNoDisplay);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.err, kNoDisplayLine);
    if (c.exit_code == 0) {
      EXPECT_EQ(run.out, c.out);
    } else {
      EXPECT_NE(run.out, "") << "the script's error is reported as without the debugger";
    }
  }
}

}  // namespace
