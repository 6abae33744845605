// The breakpoint text: lines taken apart as the dialog and the status file take them,
// lines set and removed for the source window's menu and for hosts.
#include "debugger/core/breakpoint_text.h"

#include <gtest/gtest.h>

namespace dvdebug {
namespace {

// Each case holds a line and the parts expected of it: a number that is not zero leaves the
// function empty, and anything else before the comma is a function name.
TEST(BreakpointText, LinesAreTakenApartIntoLineFileOrFunction) {
  struct Case {
    const char* line;
    bool present;
    int number;
    const char* file;
    const char* function;
  };
  // "0,KUNDE.DV" gives the function "0" because 0 is no line number, while -3 still counts as one.
  // A file is cut to its last part and put in upper case; a function keeps its case.
  const Case cases[] = {
      {"12,c:\\src\\kunde.dv", true, 12, "KUNDE.DV", ""},
      {"MacMain", true, 0, "", "MacMain"},
      {"0,KUNDE.DV", true, 0, "KUNDE.DV", "0"},
      {" -3,x.dv", true, -3, "X.DV", ""},
      {"12,", true, 12, "", ""},
      {",KUNDE.DV", false, 0, "", ""},
      {"", false, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BreakpointLine parsed = ParseBreakpointLine(c.line);
    EXPECT_EQ(parsed.present, c.present);
    if (!c.present) continue;
    EXPECT_EQ(parsed.line, c.number);
    EXPECT_EQ(parsed.file, c.file);
    EXPECT_EQ(parsed.function, c.function);
  }
}

TEST(BreakpointText, NextTokenTakesOneLineEndOfAnyKind) {
  std::string text = "\r\nA\r\nB\nC\rD";
  std::vector<std::string> tokens;
  while (!text.empty()) tokens.push_back(NextToken(text));
  // CR LF counts as one end, so no empty token appears between A and B; the first token is empty
  // because the text starts with an end.
  EXPECT_EQ(tokens, (std::vector<std::string>{"", "A", "B", "C", "D"}));
  std::string fields = "12,KUNDE.DV";
  EXPECT_EQ(NextToken(fields, ","), "12");
  EXPECT_EQ(fields, "KUNDE.DV");
}

TEST(BreakpointText, SourceLinesAreSetOnceAndRemovedAlone) {
  std::string text = "MacMain";
  AddBreakpointAtLine(text, 12, "KUNDE.DV");
  AddBreakpointAtLine(text, 12, "KUNDE.DV");
  // Adding writes CR LF before the new line, so the text does not end in one.
  EXPECT_EQ(text, "MacMain\r\n12,KUNDE.DV") << "adding twice keeps one line";
  AddBreakpointAtLine(text, 7, "KUNDE.DV");
  EXPECT_TRUE(HasBreakpointAtLine(text, 12, "KUNDE.DV"));
  EXPECT_FALSE(HasBreakpointAtLine(text, 12, "FORM.DV"));
  EXPECT_TRUE(HasBreakpointAtLine("12,c:\\src\\kunde.dv", 12, "KUNDE.DV")) << "any folder, any case";
  RemoveBreakpointAtLine(text, 12, "KUNDE.DV");
  EXPECT_EQ(text, "MacMain\r\n7,KUNDE.DV\r\n") << "the others stay, each with CR LF";
  // Before any stop there is no source: the line has an empty file name.
  std::string early;
  AddBreakpointAtLine(early, 5, "");
  // The CR LF goes in front even when the text was empty, which leaves an empty first line.
  EXPECT_EQ(early, "\r\n5,");
}

TEST(BreakpointText, HostsAddAndRemoveWholeLines) {
  std::string text;
  AddBreakpointText(text, "MacMain");
  AddBreakpointText(text, "MacMain");
  AddBreakpointText(text, "Hook");
  EXPECT_EQ(text, "\r\nMacMain\r\nHook");
  EXPECT_TRUE(HasBreakpointText(text, "MacMain"));
  EXPECT_TRUE(HasBreakpointText(text, "Mac")) << "a substring counts, as hosts have always asked";
  EXPECT_FALSE(HasBreakpointText(text, "macmain"));
  RemoveBreakpointText(text, "MacMain");
  // The empty first line is kept as a line of its own and gets its CR LF back.
  EXPECT_EQ(text, "\r\nHook\r\n");
}

}  // namespace
}  // namespace dvdebug
