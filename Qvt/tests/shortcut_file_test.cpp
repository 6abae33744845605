// The shortcut file's format: the golden bytes of ten slots, records read into slots in
// order, texts that end in a line break or hold an end-of-record line coming back
// exactly, and what lies after the tenth or the last record.
#include <gtest/gtest.h>

#include <string>

#include "Qvt/shortcut_file.h"

namespace {

TEST(ShortcutFile, GoldenBytes) {
  ShortcutTexts texts;
  texts[0] = "Mit freundlichen Gr\xFC\xDF"
             "en";
  texts[2] = "zwei\r\nZeilen\r\n";
  texts[9] = "*eor*";
  const std::string expected =
      "Mit freundlichen Gr\xFC\xDF"
      "en\r\n*eor*\r\n"
      "*eor*\r\n"
      "zwei\r\nZeilen\r\n\r\n*eor*\r\n"
      "*eor*\r\n*eor*\r\n*eor*\r\n*eor*\r\n*eor*\r\n*eor*\r\n"
      "**eor*\r\n*eor*\r\n";
  EXPECT_EQ(EncodeShortcutFile(texts), expected);
  ShortcutTexts read;
  EXPECT_EQ(DecodeShortcutFile(expected, read), 10);
  EXPECT_EQ(read, texts);
}

TEST(ShortcutFile, EveryTextComesBack) {
  const CString cases[] = {"",          "a",           "a\r\n",     "\r\n",        "\r\n\r\n",   "x\r",
                           "x\n",       "*eor*",       "**eor*",    "a\r\n*eor*\r\nb", "eor*",     "*",
                           "*eor* ",    "\r\n*eor*\r\n", "ende\r\n\r\n"};
  for (const CString& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    ShortcutTexts texts;
    texts[3] = text;
    texts[4] = "danach";
    ShortcutTexts read;
    EXPECT_EQ(DecodeShortcutFile(EncodeShortcutFile(texts), read), 10);
    EXPECT_EQ(read, texts);
  }
}

TEST(ShortcutFile, RecordsFillSlotsInOrder) {
  struct Case {
    const char* file;
    int records;
    const char* slot3;
    const char* slot9;
  };
  const Case cases[] = {
      {"a\r\n*eor*\r\nb\r\n*eor*\r\nc\r\n*eor*\r\n", 3, "alt", "alt"},  // only three records
      {"a\r\n*eor*\r\nb\r\n*eor*\r\nc\r\n*eor*\r\n*eor*\r\nd\r\n*eor*\r\n", 5, "", "alt"},
      {"a\r\n*eor*\r\nrest ohne Ende\r\n", 1, "alt", "alt"},
      {"", 0, "alt", "alt"},
      {"0\r\n*eor*\r\n1\r\n*eor*\r\n2\r\n*eor*\r\n3\r\n*eor*\r\n4\r\n*eor*\r\n5\r\n*eor*\r\n"
       "6\r\n*eor*\r\n7\r\n*eor*\r\n8\r\n*eor*\r\n9\r\n*eor*\r\n10\r\n*eor*\r\n",
       10, "3", "9"},
      {"*eor*", 1, "alt", "alt"},  // the last line end may be missing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ShortcutTexts texts;
    texts.fill("alt");
    EXPECT_EQ(DecodeShortcutFile(c.file, texts), c.records);
    EXPECT_EQ(texts[3], c.slot3);
    EXPECT_EQ(texts[9], c.slot9);
  }
}

}  // namespace
