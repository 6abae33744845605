// Tests of the German collation: the order that index keys take (pairs and one sorted
// chain), ignore case, sort keys that agree with the comparison, and agreement with the
// case tables.
#include "platform/text/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/text/case_map.h"
#include "platform/text/codepage.h"

namespace platform {
namespace {

// Test texts are written in UTF-8 and compared as 1252 bytes.
std::string Ansi(std::string_view utf8) {
  ConversionReport report;
  std::string text = FromUtf8(CodePage::k1252, utf8, &report);
  EXPECT_TRUE(report.Exact()) << utf8;
  return text;
}

int Sign(int v) { return (v > 0) - (v < 0); }

int KeyCompare(std::string_view a, std::string_view b, TextCase mode) {
  return Sign(CollationSortKey(a, mode).compare(CollationSortKey(b, mode)));
}

struct Pair {
  const char* a;  // UTF-8
  const char* b;
  int expected;  // CollateCompare(a, b)
  TextCase mode = TextCase::kSensitive;
};

const Pair kPairs[] = {
    // Primary level over the whole text first, then diacritics, then case.
    {"Muller", "Müller", -1},
    {"Müller", "Mullerx", -1},
    {"müller", "Müller", -1},
    {"Muller", "müller", -1},  // the diacritic outranks the case
    {"Mueller", "Muller", -1},  // an umlaut is its base letter, not "ue"
    {"a", "A", -1},
    {"A", "ä", -1},
    {"ä", "Ä", -1},
    {"Ä", "b", -1},
    {"äa", "Ab", -1},
    {"Äpfel", "Zebra", -1},
    {"aB", "Ab", -1},  // case weights compare from the left
    // Expansions: ß = ss, æ = ae, œ = oe, equal at every level.
    {"Masse", "Maße", 0},
    {"Maße", "MASSE", -1},
    {"ß", "SS", -1},
    {"Straße", "Strasser", -1},
    {"Æble", "AEble", 0},
    {"æ", "ae", 0},
    {"Œuvre", "OEuvre", 0},
    // Digits before letters, text order (not numeric), shorter prefix first.
    {"9", "a", -1},
    {"Z", "1", 1},
    {"10", "9", -1},
    {"Mull", "Muller", -1},
    {"", "a", -1},
    {"", "", 0},
    {"1", "¹", -1},
    {"¹", "2", -1},
    // Symbols before digits; with the string sort hyphen and apostrophe count.
    {"-", "0", -1},
    {" ", "0", -1},
    {"_", "0", -1},
    {"+", "0", -1},
    {"€", "0", -1},
    {"$", "€", -1},
    {"'", "-", -1},
    {"-", "\t", -1},
    {"\t", " ", -1},
    {"a-b", "ab", -1},
    {"co-op", "co_op", -1},
    {"co_op", "coat", -1},
    {"we're", "went", -1},
    {"O'Neil", "ONeil", -1},
    {"Meier-Hans", "Meier Hans", -1},
    {"a b", "ab", -1},
    // Control characters and the soft hyphen carry no weight.
    {"a\x01" "b", "ab", 0},
    {"Zucker\u00ADbäcker", "Zuckerbäcker", 0},
    // Other accented letters sit on their base letter.
    {"e", "é", -1},
    {"é", "è", -1},
    {"è", "ê", -1},
    {"ê", "ë", -1},
    {"resume", "résumé", -1},
    {"résumé", "resumes", -1},
    {"ca", "ça", -1},
    {"ça", "cb", -1},
    {"ña", "nz", -1},
    {"øa", "oz", -1},
    {"sa", "ša", -1},
    {"ša", "sb", -1},
    {"d", "ð", -1},
    {"ða", "dz", -1},
    {"Þór", "Zorro", 1},
    {"µ", "þ", 1},
    {"ÿ", "z", -1},
    // A text of 0xFF bytes ("ÿÿÿ") is not above every text: it sorts among the y.
    {"ÿÿÿ", "zzz", -1},
    // Ignoring case: only the case level goes; diacritics still count.
    {"MÜLLER", "müller", 0, TextCase::kIgnore},
    {"STRASSE", "Straße", 0, TextCase::kIgnore},
    {"ß", "SS", 0, TextCase::kIgnore},
    {"aB", "Ab", 0, TextCase::kIgnore},
    {"Ölfass", "ölfass", 0, TextCase::kIgnore},
    {"Ölfass", "olfass", 1, TextCase::kIgnore},
    {"Müller", "MULLER", 1, TextCase::kIgnore},
    {"Müller", "MULLERX", -1, TextCase::kIgnore},
};

TEST(Collation, PairsCompareInKeyOrder) {
  for (const Pair& p : kPairs) {
    SCOPED_TRACE(testing::Message() << '"' << p.a << "\" vs \"" << p.b << '"'
                                    << (p.mode == TextCase::kIgnore ? " ignoring case" : ""));
    const std::string a = Ansi(p.a);
    const std::string b = Ansi(p.b);
    EXPECT_EQ(CollateCompare(a, b, p.mode), p.expected);
    EXPECT_EQ(CollateCompare(b, a, p.mode), -p.expected);
    EXPECT_EQ(CollateCompareWindows(a, b, p.mode), p.expected + 2);
    EXPECT_EQ(KeyCompare(a, b, p.mode), p.expected);
  }
}

TEST(Collation, SortsAChainOfWords) {
  const std::vector<std::string> chain_utf8 = {
      "'",      "-",      " ",      "!",      "$",      "+",      "0",       "1",
      "¹",      "10",     "2",      "a",      "A",      "á",      "à",       "â",
      "ä",      "Ä",      "ab",     "Ab",     "äb",     "b",      "Mueller", "Muller",
      "müller", "Müller", "Mullerx", "oz",    "Öz",     "Straße-", "Strasse!", "z",
      "Þ",      "µ",
  };
  std::vector<std::string> chain;
  for (const std::string& word : chain_utf8) chain.push_back(Ansi(word));
  for (std::size_t i = 1; i < chain.size(); ++i)
    EXPECT_EQ(CollateCompare(chain[i - 1], chain[i]), -1)
        << chain_utf8[i - 1] << " before " << chain_utf8[i];

  std::vector<std::string> shuffled(chain.rbegin(), chain.rend());
  std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
  std::sort(shuffled.begin(), shuffled.end(),
            [](const std::string& x, const std::string& y) { return CollateCompare(x, y) < 0; });
  EXPECT_EQ(shuffled, chain);
}

TEST(Collation, IgnoreCaseAgreesWithTheCaseTables) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const auto c = static_cast<unsigned char>(b);
    const std::string text(1, static_cast<char>(c));
    const std::string upper(1, static_cast<char>(ToUpper1252(c)));
    const std::string lower(1, static_cast<char>(ToLower1252(c)));
    EXPECT_EQ(CollateCompare(text, upper, TextCase::kIgnore), 0);
    EXPECT_EQ(CollateCompare(text, lower, TextCase::kIgnore), 0);
    if (IsUpper1252(c)) {
      EXPECT_EQ(CollateCompare(lower, text), -1);
    }
  }
}

TEST(Collation, FlagsOfTheWindowsComparison) {
  EXPECT_EQ(TextCaseFromFlags(kCompareStringSort), TextCase::kSensitive);
  EXPECT_EQ(TextCaseFromFlags(kCompareStringSort | kCompareIgnoreCase), TextCase::kIgnore);
}

TEST(Collation, EmbeddedZeroBytesTakePartWithoutWeight) {
  const std::string with_zero("ab\0c", 4);
  EXPECT_EQ(CollateCompare(with_zero, "abc"), 0);
  EXPECT_EQ(CollateCompare(with_zero, "ab"), 1);
}

// The sort key must order exactly as the comparison does. Single bytes cover every table
// entry against every other; random texts over a small alphabet cover expansions, ignored
// bytes and the level order.
TEST(Collation, SortKeysAgreeWithComparison) {
  for (TextCase mode : {TextCase::kSensitive, TextCase::kIgnore}) {
    for (int x = 0; x < 256; ++x) {
      for (int y = 0; y < 256; ++y) {
        const std::string a(1, static_cast<char>(x));
        const std::string b(1, static_cast<char>(y));
        ASSERT_EQ(CollateCompare(a, b, mode), KeyCompare(a, b, mode)) << x << " " << y;
      }
    }
  }
  const std::string alphabet = Ansi("aAäÄsSßeEéæÆ -'\x01" "0¹");
  std::mt19937 random(1252);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 5);
  const auto random_text = [&] {
    std::string text;
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    return text;
  };
  int equal = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string a = random_text();
    const std::string b = random_text();
    for (TextCase mode : {TextCase::kSensitive, TextCase::kIgnore}) {
      const int r = CollateCompare(a, b, mode);
      ASSERT_EQ(r, KeyCompare(a, b, mode)) << i;
      ASSERT_EQ(CollateCompare(b, a, mode), -r) << i;
      if (r == 0 && a != b) ++equal;
    }
  }
  EXPECT_GT(equal, 0);  // the alphabet does produce equal texts that are not the same bytes
}

// Texts in buffers read as far as strncmp reads them, whatever the first differing bytes
// are (ignored, expanded, ended), and never past a buffer that ends at its zero byte; and
// texts in fields, which are read whole.
TEST(Collation, BufferedTextsCompareAsTheirTextsUpToZeroOrMax) {
  const std::string alphabet = Ansi("aAäÄsSßeEé -'0¹") + std::string("\x01\xAD\0", 3);
  std::mt19937 random(850);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 6);
  const auto random_text = [&] {
    std::string text;
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string common = random_text();
    const std::string a = common + random_text();
    const std::string b = i % 2 == 0 ? common + random_text() : random_text();
    const std::size_t max = static_cast<std::size_t>(length(random)) + 2;
    // Each buffer holds max bytes, or fewer up to and with a zero byte.
    const auto buffer = [&](const std::string& text) {
      std::string bytes = text.substr(0, max);
      if (bytes.size() < max) bytes += '\0';
      return std::vector<char>(bytes.begin(), bytes.end());
    };
    const std::vector<char> bytesA = buffer(a), bytesB = buffer(b);
    const auto text = [&](const std::vector<char>& bytes) {
      return std::string_view(bytes.data(), strnlen(bytes.data(), std::min(max, bytes.size())));
    };
    for (TextCase mode : {TextCase::kSensitive, TextCase::kIgnore}) {
      ASSERT_EQ(CollateCompareN(bytesA.data(), bytesB.data(), max, mode),
                CollateCompare(text(bytesA), text(bytesB), mode))
          << i;
    }
  }
  EXPECT_EQ(CollateCompareN("abc", "abd", 2), 0);
  // Fields read whole: behind a zero byte anything may follow; long common starts.
  std::uniform_int_distribution<int> field_length(0, 24);
  for (int i = 0; i < 20000; ++i) {
    const std::size_t n = static_cast<std::size_t>(field_length(random));
    std::string common;
    while (common.size() < n / 2) common += random_text();
    const auto field = [&](std::string text) {
      text = (common + text).substr(0, n);
      for (std::size_t k = text.size(); k < n; ++k) text += alphabet[pick(random)];
      return text;
    };
    const std::string a = field(random_text()), b = field(random_text());
    const auto text = [&](const std::string& bytes) {
      return std::string_view(bytes.data(), strnlen(bytes.data(), n));
    };
    for (TextCase mode : {TextCase::kSensitive, TextCase::kIgnore}) {
      ASSERT_EQ(CollateCompareFields(a.data(), b.data(), n, mode),
                CollateCompare(text(a), text(b), mode))
          << i;
    }
  }
  EXPECT_EQ(CollateCompareN("ab", "abc", 3), -1);
  EXPECT_EQ(CollateCompareN("a\x01", "a", 5), 0);  // a byte without weight before the end
  EXPECT_EQ(CollateCompareN("x", "y", 0), 0);
}

}  // namespace
}  // namespace platform
