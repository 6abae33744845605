// Configuration lines: keyword matching, quoted and plain values, the no-value result;
// hkpad and the user's file-name prefix.
#include "Qvtcom/text/config_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The index counts keywords from 1, and 0 means that none matched. A keyword must start the line
// and be followed by "=", with blanks allowed between: " TBLPORT = 1" and "TBLPORT\t6000" both
// give 0.
TEST(ConfigLine, Scanconline) {
  static const char* const kKeywords[] = {"TBLSERVER", "TBLPORT", "TBLRELPATH", nullptr};
  struct Case {
    const char* line;
    const char* value;  // nullptr: leerstring
    int index;
  } cases[] = {
      {"tblport = 6000", "6000", 2},
      {"TBLPORTX=1", nullptr, 0},
      {"tblserver=dbhost", "DBHOST", 1},
      {"TBLRELPATH = 'c:\\qvt daten\\' rest", "C:\\QVT DATEN\\", 3},
      {"TBLRELPATH = \"x y\"", "X Y", 3},
      {"TBLRELPATH = 'open", "OPEN", 3},
      {"TBLPORT =", nullptr, 2},
      {"TBLPORT\t6000", nullptr, 0},
      {" TBLPORT = 1", nullptr, 0},
      {"TBLPORT = \t 77 88", "77", 2},
      {"", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // scanconline changes the line it is given, so each literal is copied into a writable buffer.
    char line[64];
    std::strcpy(line, c.line);
    // Starting from -1 shows that the index is set to 0 when no keyword matches.
    int index = -1;
    const char* value = scanconline(kKeywords, line, index);
    EXPECT_EQ(index, c.index);
    // A missing value is recognised by the address of leerstring, not by its content. "TBLPORT ="
    // returns it with index 2, an unknown keyword with index 0.
    if (c.value)
      EXPECT_STREQ(value, c.value);
    else
      EXPECT_EQ(value, leerstring);
  }
  EXPECT_STREQ(leerstring, "");
}

TEST(ConfigLine, ScanconlineUpperCasesTheWholeLine) {
  static const char* const kKeywords[] = {"NAME", nullptr};
  // In Latin-1, 0xFC is the small u umlaut and 0xDC the capital one, so upper-casing must reach
  // beyond ASCII.
  char line[] = "name = m\xFCller";
  int index = 0;
  EXPECT_STREQ(scanconline(kKeywords, line, index), "M\xDCLLER");
  EXPECT_EQ(std::strncmp(line, "NAME", 4), 0);
}

// An opening quote is dropped and the text ends at the next quote, even when it did not begin with
// one.
TEST(ConfigLine, Hkpad) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {{"\"abc\"def", "abc"}, {"abc\"x", "abc"}, {"abc", "abc"}, {"\"\"", ""},
               {"\"abc", "abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[16];
    std::strcpy(buffer, c.text);
    EXPECT_STREQ(hkpad(buffer), c.want);
  }
}

// The user's characters replace as many at the start of the name, but only if it begins with "QVT"
// in capitals: "AB" turns QVT1AA00.REL into ABT1AA00.REL, while qvt1.rel stays.
TEST(ConfigLine, UserPatch) {
  struct Case {
    const char* user;
    const char* name;
    const char* want;
  } cases[] = {
      {"", "QVT1AA00.REL", "QVT1AA00.REL"},   {"AB", "QVT1AA00.REL", "ABT1AA00.REL"},
      {"XYZ", "QVT1AA00.REL", "XYZ1AA00.REL"}, {"XYZ", "ABC.REL", "ABC.REL"},
      {"XYZ", "qvt1.rel", "qvt1.rel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "|" + c.name);
    std::strcpy(UserID, c.user);
    char name[32];
    std::strcpy(name, c.name);
    EXPECT_EQ(UserPatch(name), name);
    EXPECT_STREQ(name, c.want);
  }
  // UserID is shared by the whole process; emptying it keeps the last prefix out of later tests.
  UserID[0] = '\0';
}

}  // namespace
