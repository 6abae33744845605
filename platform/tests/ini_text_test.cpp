// INI texts: lookups without regard to letter case, and changes that keep every other
// line as it stands.
#include "platform/text/ini_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(IniText, LookupFindsValuesOfTheirSectionOnly) {
  const std::string text =
      "; Einstellungen\r\n"
      "[Settings]\r\n"
      "User = Meier \r\n"
      "Path=C:\\qvt\\daten\\\r\n"
      "Quoted=\"  padded  \"\r\n"
      "Empty=\r\n"
      "[Other]\n"
      "User=Schulz\n"
      "[Gr\xd6\xdf" "e]\n"
      "Stra\xdf" "e=Hauptstra\xdf" "e\n";
  struct Case {
    const char* section;
    const char* name;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"Settings", "User", "Meier"},
      {"SETTINGS", "user", "Meier"},
      {"Settings", "Path", "C:\\qvt\\daten\\"},
      {"Settings", "Quoted", "  padded  "},
      {"Settings", "Empty", ""},
      {"Other", "User", "Schulz"},
      {"Other", "Path", std::nullopt},
      {"Missing", "User", std::nullopt},
      {"gr\xf6\xdf" "e", "STRA\xdf" "E", "Hauptstra\xdf" "e"},
      {"Settings", "; Einstellungen", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.name);
    EXPECT_EQ(IniLookup(text, c.section, c.name), c.value);
  }
}

TEST(IniText, AssignReplacesAddsAndKeepsOtherLines) {
  struct Case {
    const char* before;
    const char* section;
    const char* name;
    const char* value;
    const char* after;
  };
  const Case cases[] = {
      {"", "S", "a", "1", "[S]\na=1\n"},
      {"[S]\na=1\n", "s", "A", "2", "[S]\nA=2\n"},
      {"[S]\na=1\n\n[T]\nb=2\n", "S", "c", "3", "[S]\na=1\nc=3\n\n[T]\nb=2\n"},
      {"[S]\r\na=1\r\n", "T", "b", "2", "[S]\r\na=1\r\n\n[T]\nb=2\n"},
      {"; only a comment", "S", "a", "x", "; only a comment\n\n[S]\na=x\n"},
      {"[S]\n; note\n", "S", "a", "x", "[S]\na=x\n; note\n"},
      {"[S]\na=1\n[S]\na=9\n", "S", "a", "2", "[S]\na=2\n[S]\na=9\n"},
      {"[S]\n", "S", "a", " padded ", "[S]\na=\" padded \"\n"},
      {"[S]\n", "S", "a", "\"q\"", "[S]\na=\"\"q\"\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    std::string after = IniAssign(c.before, c.section, c.name, c.value);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(IniLookup(after, c.section, c.name), std::string(c.value));
  }
}

TEST(IniText, RefusesWhatTheFormatCannotHold) {
  EXPECT_TRUE(IniCanStore("Settings", "Name", "any value = with ; and [x]"));
  EXPECT_FALSE(IniCanStore("Settings", "Name", "two\nlines"));
  EXPECT_FALSE(IniCanStore("Settings", "Name", "cr\r"));
  EXPECT_FALSE(IniCanStore("Settings", "a=b", "x"));
  EXPECT_FALSE(IniCanStore("Settings", "[x", "x"));
  EXPECT_FALSE(IniCanStore("Settings", "", "x"));
  EXPECT_FALSE(IniCanStore("Settings", " padded", "x"));
  EXPECT_FALSE(IniCanStore("Sec]tion", "Name", "x"));
  EXPECT_FALSE(IniCanStore("", "Name", "x"));
}

}  // namespace
}  // namespace platform
