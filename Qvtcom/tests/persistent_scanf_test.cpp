// The text-mode scanf engine: each conversion of the C standard, widths, suppression,
// the end of input, and text targets that stop at their buffer's size.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "Qvtcom/store/persistent_scanf.h"

namespace {

// Feeds the scanner from a string and keeps what it has not consumed, so the tests can check where
// a conversion stopped as well as what it stored.
class StringSource final : public qvtcom::CharSource {
 public:
  explicit StringSource(std::string text) : text_(std::move(text)) {}
  int Get() override {
    // The cast keeps bytes from 0x80 upwards positive, so that none is taken for the end marker
    // -1. At the end the position stays put, and further calls give -1 again.
    return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : -1;
  }
  void Unget(int c) override {
    ASSERT_GT(at_, 0u);
    // Push-back only steps back, so it must name the byte just read. Pushing back the end marker
    // fails here too, as no byte compares equal to -1.
    ASSERT_EQ(static_cast<unsigned char>(text_[at_ - 1]), c) << "push-back of another byte";
    --at_;
  }
  std::string Rest() const { return text_.substr(at_); }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

// Arrays arrive by reference and keep their type, so a char[4] can bring its size along. As a
// plain pointer it would lose it.
template <typename... Args>
int Scan(StringSource& source, const char* format, Args&&... targets) {
  const std::array<qvtcom::ScanArg, sizeof...(Args)> list{
      qvtcom::ScanArg(std::forward<Args>(targets))...};
  return qvtcom::ScanText(source, format, list);
}

TEST(ScanText, Integers) {
  struct Case {
    const char* input;
    const char* format;
    int result;
    std::int64_t value;
    const char* rest;
  };
  // Result 0 means input was there but did not match, -1 that it ended first. What was read before
  // a failure stays consumed: a lone "-" leaves nothing, while "abc" is left whole. "0x" with no
  // digit after it still counts as zero. "777" in octal is 7*64 + 7*8 + 7 = 511.
  const Case cases[] = {
      {"  -12x", "%d", 1, -12, "x"},
      {"+7\n", "%d\n", 1, 7, ""},
      {"12345", "%3d", 1, 123, "45"},
      {"0x1F;", "%x", 1, 31, ";"},
      {"1f", "%X", 1, 31, ""},
      {"0x10", "%i", 1, 16, ""},
      {"010", "%i", 1, 8, ""},
      {"-0", "%i", 1, 0, ""},
      {"777", "%o", 1, 511, ""},
      {"0x", "%x", 1, 0, ""},
      {"abc", "%d", 0, 99, "abc"},
      {"-", "%d", 0, 99, ""},
      {"", "%d", -1, 99, ""},
      {"   ", "%d", -1, 99, ""},
      {"9223372036854775807", "%I64d", 1, std::numeric_limits<std::int64_t>::max(), ""},
      {"-9223372036854775808", "%lld", 1, std::numeric_limits<std::int64_t>::min(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " on '" + c.input + "'");
    StringSource source(c.input);
    // A start value that no successful case yields, so the failing cases show that the target was
    // left untouched.
    std::int64_t value = 99;
    EXPECT_EQ(Scan(source, c.format, &value), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(source.Rest(), c.rest);
  }
}

TEST(ScanText, IntegersTakeTheWidthOfTheirTarget) {
  StringSource source("-1 70000 4294967295 300");
  std::int32_t i = 0;
  std::int16_t h = 0;
  std::uint32_t u = 0;
  unsigned char b = 0;
  EXPECT_EQ(Scan(source, "%d %hd %u %hhu", &i, &h, &u, &b), 4);
  EXPECT_EQ(i, -1);
  // Values too large for the target keep their low bits: 70000 - 65536 = 4464, and below 300 - 256
  // = 44.
  EXPECT_EQ(h, 4464);
  EXPECT_EQ(u, 4294967295u);
  EXPECT_EQ(b, 44);
}

TEST(ScanText, FloatingPoint) {
  struct Case {
    const char* input;
    double value;
    const char* rest;
  };
  // An exponent mark without digits is consumed and ignored, so "2e" is 2. Values beyond the range
  // become infinity with their sign, and values too small become 0; both still count as converted.
  const Case cases[] = {
      {"1.5e3", 1500.0, ""},
      {"-0.25;", -0.25, ";"},
      {"+.5", 0.5, ""},
      {"7.", 7.0, ""},
      {"2e", 2.0, ""},
      {"1e400", std::numeric_limits<double>::infinity(), ""},
      {"-1e400", -std::numeric_limits<double>::infinity(), ""},
      {"1e-400", 0.0, ""},
      {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       0.0, ""},
      {"INF", std::numeric_limits<double>::infinity(), ""},
      {"infinity!", std::numeric_limits<double>::infinity(), "!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    StringSource source(c.input);
    double value = 99;
    EXPECT_EQ(Scan(source, "%lf", &value), 1);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(source.Rest(), c.rest);
  }
  StringSource nan("nan");
  float f = 0;
  EXPECT_EQ(Scan(nan, "%f", &f), 1);
  // NaN is the one value that differs from itself, so this is the check for it.
  EXPECT_NE(f, f);
  // An exponent without any digit before it is not a number.
  StringSource bad(".e5");
  double d = 99;
  EXPECT_EQ(Scan(bad, "%f", &d), 0);
}

TEST(ScanText, TextConversionsStopAtTheirBuffer) {
  StringSource source("abcdef ghi,jkl]x  z");
  char small[4];
  char word[16];
  char upToComma[16];
  char set[8];
  char one = 0;
  // Three characters and the ending zero fill the buffer. The rest of the word, "def", stays in
  // the source for the next call.
  EXPECT_EQ(Scan(source, "%s", small), 1);
  EXPECT_STREQ(small, "abc");
  // A bracket set does not skip blanks, hence " ghi". A closing bracket placed first in a set is a
  // member of it, so the last set takes "jkl]" and stops at x.
  EXPECT_EQ(Scan(source, "%s%[^,],%[]a-l]%c", word, upToComma, set, &one), 4);
  EXPECT_STREQ(word, "def");
  EXPECT_STREQ(upToComma, " ghi");
  EXPECT_STREQ(set, "jkl]");
  EXPECT_EQ(one, 'x');
  // %2c takes blanks as they come and writes no ending zero, so two bytes are enough and the check
  // needs an explicit length.
  char two[2];
  EXPECT_EQ(Scan(source, "%2c", two), 1);
  EXPECT_EQ(std::string(two, 2), "  ");
  EXPECT_EQ(source.Rest(), "z");
}

TEST(ScanText, BufferGivenWithItsSize) {
  StringSource source("Zeichenkette");
  char storage[32];
  // The width of 5 is smaller than the buffer and decides where the text ends.
  EXPECT_EQ(qvtcom::ScanText(source, "%5s",
                             std::array{qvtcom::ScanArg::Buffer(storage, sizeof storage)}),
            1);
  EXPECT_STREQ(storage, "Zeich");
}

TEST(ScanText, SuppressionCountLiteralsAndEnd) {
  {
    StringSource source("1 2 3");
    int a = 0, n = 0;
    // Neither the suppressed number nor %n counts towards the result. %n stores the characters
    // read so far, three for "1 2".
    EXPECT_EQ(Scan(source, "%*d %d%n", &a, &n), 1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(n, 3);
  }
  {
    StringSource source("5,6");
    int a = 0, b = 0;
    EXPECT_EQ(Scan(source, "%d;%d", &a, &b), 1);  // literal mismatch: stops
    EXPECT_EQ(source.Rest(), ",6");
  }
  {
    StringSource source("5");
    int a = 0, b = 0;
    EXPECT_EQ(Scan(source, "%d %d", &a, &b), 1);  // input ends after a conversion
  }
  {
    StringSource source("");
    // The input is already at its end before a first conversion, so even a plain literal gives -1
    // and not 0.
    EXPECT_EQ(Scan(source, "x"), -1);
  }
  {
    StringSource source("50%x");
    int a = 0;
    EXPECT_EQ(Scan(source, "%d%%x", &a), 1);
    EXPECT_EQ(source.Rest(), "");
  }
  {
    StringSource source("0x1234");
    void* p = nullptr;
    EXPECT_EQ(Scan(source, "%p", &p), 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p), 0x1234u);
  }
}

}  // namespace
