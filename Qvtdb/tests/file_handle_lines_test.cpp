// FileHandle lines: delimiters (CR LF pairs, lone line ends, single characters), CR LF
// pairs split by a refill, literals, continuation lines, zero bytes, and Put.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/tests/file_test_util.h"
#include "testsupport/child_process.h"

namespace {

using qvtdb_test::ReadBytes;
using qvtdb_test::WriteBytes;

struct LineCase {
  const char* what;
  std::string bytes;
  int bufferSize;
  std::string delimiter;  // "\r\n" selects SetCRLF
  char literal;
  int appendLine;
  std::vector<std::string> lines;
};

std::vector<std::string> ReadAllLines(FileHandle& handle) {
  std::vector<std::string> lines;
  SString line;
  while (!handle.FEof()) {
    handle.Get(line);
    lines.emplace_back(line.View());
  }
  return lines;
}

TEST(FileHandleLines, GetSplitsLinesAsConfigured) {
  using namespace std::string_literals;
  const LineCase cases[] = {
      {"CR LF lines", "a\r\nb\r\n", 64, "\r\n", 0, 0, {"a", "b"}},
      {"lone line feed", "a\nb", 64, "\r\n", 0, 0, {"a", "b"}},
      {"lone carriage return", "a\rb\r\n", 64, "\r\n", 0, 0, {"a", "b"}},
      {"last line without end", "one\r\ntwo", 64, "\r\n", 0, 0, {"one", "two"}},
      {"CR LF split by a refill", "abc\r\ndef\r\n", 4, "\r\n", 0, 0, {"abc", "def"}},
      {"line feed at the start of the file", "\nabc\r\n", 64, "\r\n", 0, 0, {"abc"}},
      {"empty line in the middle", "a\r\n\r\nb\r\n", 64, "\r\n", 0, 0, {"a", "", "b"}},
      {"semicolon with quote literal", "x\"a;b\";c", 64, ";", '"', 0, {"x\"a;b\"", "c"}},
      {"quotes without literal", "say \"hi\";x", 64, ";", 0, 0, {"say \"hi\"", "x"}},
      {"continuation line", "abc\\\r\ndef\r\n", 64, "\r\n", 0, 1, {"abcdef"}},
      {"backslash without continuation", "a\\b\\\r\nc\r\n", 64, "\r\n", 0, 0, {"a\\b\\", "c"}},
      {"zero bytes belong to the line", "a\0b\r\n"s, 64, "\r\n", 0, 0, {"a\0b"s}},
      {"line longer than the buffer",
       "0123456789abcdef\r\nz\r\n",
       5,
       "\r\n",
       0,
       0,
       {"0123456789abcdef", "z"}},
      // Regressions: where the buffer ends must not change the lines. A line feed that a
      // refill puts first ends the line collected so far (it must not join two lines); a
      // pair split at the end of the file, or a file ending with the buffer, gives no
      // extra empty line; an empty line at a buffer's start stays.
      {"lone line feed first after a refill mid-line",
       "abcd\nxy\n",
       4,
       "\r\n",
       0,
       0,
       {"abcd", "xy"}},
      {"pair split by the end of the last buffer", "ab\r\nz\r\n", 6, "\r\n", 0, 0, {"ab", "z"}},
      {"file ends with the buffer", "ab\r\n", 4, "\r\n", 0, 0, {"ab"}},
      {"empty line first in a buffer", "ab\r\n\nc\n", 4, "\r\n", 0, 0, {"ab", "", "c"}},
      {"continuation across a split pair", "ab\\\r\ncd\r\n", 4, "\r\n", 0, 1, {"abcd"}},
      // Long lines are scanned eight bytes at a time: a line end, quote or byte near a
      // line end at every place of such a word, and sets of delimiter characters too
      // large for that scan, split as the byte-wise scan did.
      {"line ends at each place of a word",
       "0123456\r\n01234567\r\n012345678\r\n0123456789abcde\nx\r0123456789abcdef\r\n",
       64,
       "\r\n",
       0,
       0,
       {"0123456", "01234567", "012345678", "0123456789abcde", "x", "0123456789abcdef"}},
      {"bytes one off the line end in long lines",
       "\x0C\x0E\x0B\x0F" "abcdefgh\x8D\x8A\r\n\xFF\xFE\x0D\x0Aq",
       64,
       "\r\n",
       0,
       0,
       {"\x0C\x0E\x0B\x0F" "abcdefgh\x8D\x8A", "\xFF\xFE", "q"}},
      {"control characters that end no line, in long lines",
       "ab\x01" "cdefgh\tij\x0B" "klmnop\x0C" "q\r\nrs\0tuvwxyz\x0E" "0123\nend"s,
       64,
       "\r\n",
       0,
       0,
       {"ab\x01" "cdefgh\tij\x0B" "klmnop\x0C" "q", "rs\0tuvwxyz\x0E" "0123"s, "end"}},
      {"quote literal in a long line",
       "first \"quoted;text\" then;second line with \"quotes\"",
       64,
       ";",
       '"',
       0,
       {"first \"quoted;text\" then", "second line with \"quotes\""}},
      {"quotes without literal in a long line", "a long \"line;with\" quotes", 64, ";", 0, 0,
       {"a long \"line", "with\" quotes"}},
      {"four delimiter characters", "alpha beta,gamma;delta|epsilon", 64, " ,;|", 0, 0,
       {"alpha", "beta", "gamma", "delta", "epsilon"}},
      {"backslash as delimiter character", "abcdefghij\\klmnopqrst;u", 64, "\\;", 0, 0,
       {"abcdefghij\\klmnopqrst", "u"}},
  };
  testsupport::TempDir dir;
  const std::string path = dir.File("lines.txt");
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    FileHandle handle;
    ASSERT_EQ(handle.Open(path.c_str(), FileHandle::kShareDenyNone, c.bufferSize), 0);
    if (c.delimiter == "\r\n") {
      handle.SetCRLF();
    } else {
      handle.SetDelimiter(SString(c.delimiter.data(), static_cast<int>(c.delimiter.size())));
    }
    handle.SetLiteral(c.literal);
    handle.SetAppendLine(c.appendLine);
    EXPECT_EQ(ReadAllLines(handle), c.lines);
  }
}

TEST(FileHandleLines, PutWritesTheDelimiterAfterEachLine) {
  testsupport::TempDir dir;
  const std::string path = dir.File("out.txt");
  WriteBytes(path, "");
  FileHandle handle;
  ASSERT_EQ(handle.Open(path.c_str(), FileHandle::kShareDenyNone, 8), 0);
  handle.Put("plain");  // no delimiter yet: no line end
  handle.SetCRLF();
  handle.Put("x");
  handle.Put(SString("long line past the buffer"));
  handle.Put("abc", 2);
  handle.Rewind();
  EXPECT_EQ(ReadAllLines(handle),
            (std::vector<std::string>{"plainx", "long line past the buffer", "ab"}));
  handle.Close();
  EXPECT_EQ(ReadBytes(path), "plainx\r\nlong line past the buffer\r\nab\r\n");
}

TEST(FileHandleLines, GetAfterWritingReadsOnFromThePosition) {
  testsupport::TempDir dir;
  const std::string path = dir.File("mixed.txt");
  WriteBytes(path, "head\r\nrest one\r\nrest two\r\n");
  FileHandle handle;
  ASSERT_EQ(handle.Open(path.c_str(), FileHandle::kShareDenyNone, 64), 0);
  handle.SetCRLF();
  handle.FWrite("HEAD", 4);
  SString line;
  handle.Get(line);
  EXPECT_EQ(line, "");  // the rest of the first line
  handle.Get(line);
  EXPECT_EQ(line, "rest one");
  handle.Close();
  EXPECT_EQ(ReadBytes(path), "HEAD\r\nrest one\r\nrest two\r\n");
}

}  // namespace
