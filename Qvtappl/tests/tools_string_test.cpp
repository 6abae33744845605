// Splitting and path helpers of the tools layer, as tables of cases.
#include <gtest/gtest.h>

#include <utility>

#include "Qvtappl/tools/tools_string.h"

namespace {

struct BreakCase {
  const char* text;
  const char* separator;
  const char* head;
  const char* rest;
};

TEST(ToolsString, BreakStringTakesOffOnePartAndItsSeparator) {
  const BreakCase cases[] = {
      {"ab\r\ncd", nullptr, "ab", "cd"},    // a Windows line end goes as one
      {"ab\ncd\nef", nullptr, "ab", "cd\nef"},
      {"ab\rcd", nullptr, "ab", "cd"},
      {"\r\nab", nullptr, "", "ab"},        // an empty first line
      {"ab", nullptr, "ab", ""},            // no line end: all of it
      {"", nullptr, "", ""},
      {"a,b,c", ",", "a", "b,c"},
      {",b", ",", "", "b"},
      {"abc", ",", "abc", ""},
      {"name=wert;rest", "=", "name", "wert;rest"},
      {"a::b", "::", "a", "b"},             // a separator of several characters
      {"x\r\ny", "", "x", "y"},             // an empty separator means line ends
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.text);
    CString s = c.text;
    EXPECT_EQ(BreakString(s, c.separator), c.head);
    EXPECT_EQ(s, c.rest);
  }
}

TEST(ToolsString, BreakStringLoopEndsWithEveryLineTaken) {
  CString text = "eins\r\nzwei\n\r\ndrei";
  std::vector<CString> lines;
  while (!text.empty()) lines.push_back(BreakString(text));
  EXPECT_EQ(lines, (std::vector<CString>{"eins", "zwei", "", "drei"}));
}

TEST(ToolsString, FileAndFolderParts) {
  struct PathCase {
    const char* path;
    const char* file;
    const char* folder;
  };
  const PathCase cases[] = {
      {"C:\\QVT\\FORMULAR\\KUNDE.DB", "KUNDE.DB", "C:\\QVT\\FORMULAR\\"},
      {"KUNDE.DB", "KUNDE.DB", ""},
      {"C:\\QVT\\", "", "C:\\QVT\\"},
      {"\\KUNDE.DB", "KUNDE.DB", "\\"},
      {"", "", ""},
      {"daten/x.rel", "daten/x.rel", ""},  // only backslashes separate
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFileName(c.path), c.file);
    EXPECT_EQ(ExtractPathName(c.path), c.folder);
  }
  EXPECT_EQ(AddExtension("QVT1AA00", "REL"), "QVT1AA00.REL");
  // In place only where the file name has no extension yet.
  for (const auto& [path, expected] : {std::pair<CString, CString>{"KUNDEN", "KUNDEN.FR"},
                                       {"KUNDEN.BR", "KUNDEN.BR"},
                                       {"C:\\QVT.1\\KUNDEN", "C:\\QVT.1\\KUNDEN.FR"},
                                       {"", ""}}) {
    CString changed = path;
    AddExtension(changed, "FR");
    EXPECT_EQ(changed, expected);
  }
}

}  // namespace
