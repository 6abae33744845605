// Tests of the 1252 and 850 code pages: every byte both ways through UTF-8, the bytes that
// matter to German texts, malformed UTF-8, and the direct 1252 <-> 850 conversion with its
// best fits.
#include "platform/text/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Checks the code page conversions from two sides. Loops over all 256 byte values compare a
// conversion with its inverse, and tables of chosen bytes fix the actual results, because two
// tables with the same mistake would still round-trip. ConversionReport keeps characters that the
// target page lacks apart from malformed input. This helper supplies the byte values in ascending
// order, the zero byte included.
std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  for (CodePage page : {CodePage::k1252, CodePage::k850}) {
    SCOPED_TRACE(page == CodePage::k1252 ? "1252" : "850");
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE(b);
      // Built from a count and a character, so byte 0 gives a text of length one and not an empty
      // one.
      const std::string one(1, static_cast<char>(b));
      // A new report for each byte, so that Exact speaks of this byte alone.
      ConversionReport report;
      EXPECT_EQ(FromUtf8(page, ToUtf8(page, one), &report), one);
      EXPECT_TRUE(report.Exact());
      EXPECT_EQ(FromUnicode(page, ToUnicode(page, static_cast<unsigned char>(b))), b);
    }
    ConversionReport report;
    // The same bytes as one text: here each character must also end where its neighbour begins.
    EXPECT_EQ(FromUtf8(page, ToUtf8(page, AllBytes()), &report), AllBytes());
    EXPECT_TRUE(report.Exact());
  }
}

TEST(CodePage, BytesMeanTheirCharacters) {
  struct Case {
    CodePage page;
    unsigned char byte;
    char32_t code_point;
  };
  // Bytes 0x81 and 0x9D of 1252 map to the control points with the same number. That gives them a
  // way back, which the round trip over every byte relies on.
  const Case cases[] = {
      {CodePage::k1252, 0x41, U'A'},     {CodePage::k1252, 0x80, U'€'},
      {CodePage::k1252, 0x81, 0x0081},   {CodePage::k1252, 0x8A, U'Š'},
      {CodePage::k1252, 0x9D, 0x009D},   {CodePage::k1252, 0x9F, U'Ÿ'},
      {CodePage::k1252, 0xA0, 0x00A0},   {CodePage::k1252, 0xC4, U'Ä'},
      {CodePage::k1252, 0xDF, U'ß'},     {CodePage::k1252, 0xE4, U'ä'},
      {CodePage::k1252, 0xFF, U'ÿ'},     {CodePage::k850, 0x41, U'A'},
      {CodePage::k850, 0x7F, 0x007F},    {CodePage::k850, 0x80, U'Ç'},
      {CodePage::k850, 0x81, U'ü'},      {CodePage::k850, 0x84, U'ä'},
      {CodePage::k850, 0x8E, U'Ä'},      {CodePage::k850, 0x94, U'ö'},
      {CodePage::k850, 0x99, U'Ö'},      {CodePage::k850, 0x9A, U'Ü'},
      {CodePage::k850, 0x9C, U'£'},      {CodePage::k850, 0x9F, U'ƒ'},
      {CodePage::k850, 0xB3, U'│'},      {CodePage::k850, 0xD5, U'ı'},
      {CodePage::k850, 0xE1, U'ß'},      {CodePage::k850, 0xF0, 0x00AD},
      {CodePage::k850, 0xF2, U'‗'},      {CodePage::k850, 0xFE, U'■'},
      {CodePage::k850, 0xFF, 0x00A0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.page == CodePage::k1252 ? "1252 " : "850 ")
                                    << static_cast<int>(c.byte));
    EXPECT_EQ(ToUnicode(c.page, c.byte), c.code_point);
    EXPECT_EQ(FromUnicode(c.page, c.code_point), c.byte);
  }
  // One byte grows to three, since U+20AC lies in the three-byte range of UTF-8; output length
  // therefore differs from input length.
  EXPECT_EQ(ToUtf8(CodePage::k1252, "\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(ToUtf8(CodePage::k1252, "M\xFCller"), "Müller");
  EXPECT_EQ(ToUtf8(CodePage::k850, "M\x81ller"), "Müller");
  // The literal is split before the e, which is a hex digit and would otherwise be read as part of
  // the escape.
  EXPECT_EQ(FromUtf8(CodePage::k850, "Größe"), "Gr\x94\xE1" "e");
}

TEST(CodePage, MissingCharactersBecomeQuestionMarks) {
  struct Case {
    CodePage page;
    const char* utf8;
    const char* expected;
    std::size_t unmappable;
  };
  // The input is well-formed, so invalid stays 0. A missing character gives one question mark
  // however long its encoding is: the four bytes of the emoji become a single "?" and count once.
  const Case cases[] = {
      {CodePage::k1252, "Ωmega", "?mega", 1},
      {CodePage::k1252, "\u0080", "?", 1},  // C1 point whose byte is the euro sign
      {CodePage::k1252, "ı│", "??", 2},
      {CodePage::k1252, "😀", "?", 1},
      {CodePage::k850, "5 €", "5 ?", 1},
      {CodePage::k850, "Š–", "??", 2},  // UTF-8 input takes no best fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    ConversionReport report;
    EXPECT_EQ(FromUtf8(c.page, c.utf8, &report), c.expected);
    EXPECT_EQ(report.unmappable, c.unmappable);
    EXPECT_EQ(report.invalid, 0u);
  }
}

TEST(CodePage, MalformedUtf8BecomesOneQuestionMarkPerBadPart) {
  struct Case {
    const char* utf8;
    const char* expected;
    std::size_t invalid;
  };
  // A sequence that is merely cut short is one bad part: E2 82 before "x" gives one mark, and "x"
  // is then read afresh. Where the lead or the second byte already rules the sequence out, each
  // byte counts for itself, so ED A0 80 gives three marks.
  const Case cases[] = {
      {"\xC3", "?", 1},                  // truncated at the end
      {"a\x80" "b", "a?b", 1},           // lone continuation byte
      {"\xC3" "a", "?a", 1},             // missing continuation
      {"\xE2\x82", "?", 1},              // truncated three-byte form
      {"\xE2\x82" "x", "?x", 1},
      {"\xF0\x9F\x98", "?", 1},          // truncated four-byte form
      {"\xC0\xAF", "??", 2},             // overlong lead
      {"\xE0\x80\xAF", "???", 3},        // overlong three-byte form
      {"\xED\xA0\x80", "???", 3},        // surrogate
      {"\xF4\x90\x80\x80", "????", 4},   // above U+10FFFF
      {"\xF5\x80", "??", 2},
      {"\xFF" "\xC3\xA4", "?\xE4", 1},   // the good character after a bad byte survives
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ConversionReport report;
    EXPECT_EQ(FromUtf8(CodePage::k1252, c.utf8, &report), c.expected);
    EXPECT_EQ(report.invalid, c.invalid);
    // Marks that stand for bad bytes are not counted as unmappable, so the two counters tell the
    // causes apart.
    EXPECT_EQ(report.unmappable, 0u);
    EXPECT_FALSE(report.Exact());
  }
}

TEST(CodePage, Utf8EncodingCoversEveryLength) {
  std::string out;
  // The edges of each length: 7F takes one byte, 80 and 7FF two, 800 and FFFF three, 10000 and
  // 10FFFF four.
  for (char32_t cp : {U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000',
                      U'\U0010FFFF'})
    AppendUtf8(out, cp);
  EXPECT_EQ(out,
            "\x7F" "\xC2\x80" "\xDF\xBF" "\xE0\xA0\x80" "\xEF\xBF\xBF" "\xF0\x90\x80\x80"
            "\xF4\x8F\xBF\xBF");
  std::string bad;
  // A surrogate and the first value above U+10FFFF have no UTF-8 form; each is written as U+FFFD,
  // the bytes EF BF BD.
  AppendUtf8(bad, 0xD800);
  AppendUtf8(bad, 0x110000);
  EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CodePage, GermanLettersBetween1252And850) {
  // ä ö ü Ä Ö Ü ß é in both code pages.
  const std::string ansi = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF\xE9";
  const std::string oem = "\x84\x94\x81\x8E\x99\x9A\xE1\x82";
  ConversionReport report;
  EXPECT_EQ(Cp1252ToCp850(ansi, &report), oem);
  EXPECT_EQ(Cp850ToCp1252(oem, &report), ansi);
  EXPECT_TRUE(report.Exact());

  std::string in_place = ansi;
  // Converting in place is possible because both pages use one byte per character, so the length
  // stays the same.
  Cp1252ToCp850InPlace(in_place.data(), in_place.size());
  EXPECT_EQ(in_place, oem);
  Cp850ToCp1252InPlace(in_place.data(), in_place.size());
  EXPECT_EQ(in_place, ansi);
}

TEST(CodePage, DirectConversionKeepsEveryCommonCharacter) {
  // 225 characters are in both code pages (ASCII, Latin-1 and ƒ); the other 31 bytes of each
  // side have no counterpart and are reported.
  for (const bool from1252 : {true, false}) {
    SCOPED_TRACE(from1252 ? "1252 -> 850" : "850 -> 1252");
    const CodePage from = from1252 ? CodePage::k1252 : CodePage::k850;
    const CodePage to = from1252 ? CodePage::k850 : CodePage::k1252;
    int common = 0;
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      const unsigned char there = from1252 ? Cp1252ToCp850Byte(byte) : Cp850ToCp1252Byte(byte);
      const unsigned char back = from1252 ? Cp850ToCp1252Byte(there) : Cp1252ToCp850Byte(there);
      // FromUnicode is negative when the page lacks the character. Only shared characters must
      // survive the way back; a best fit such as Š to S cannot be undone.
      if (FromUnicode(to, ToUnicode(from, byte)) >= 0) {
        ++common;
        EXPECT_EQ(ToUnicode(to, there), ToUnicode(from, byte)) << b;
        EXPECT_EQ(back, byte) << b;
      }
    }
    EXPECT_EQ(common, 225);
    ConversionReport report;
    const std::string all = AllBytes();
    (void)(from1252 ? Cp1252ToCp850(all, &report) : Cp850ToCp1252(all, &report));
    // Best fits count here as well: 31 is the number of bytes without an exact counterpart (256 -
    // 225), not just of those that turned into a question mark.
    EXPECT_EQ(report.unmappable, 31u);
  }
}

TEST(CodePage, DirectConversionBestFits) {
  struct Case {
    bool from1252;
    const char* text;
    const char* expected;
  };
  // Each row holds at least one character that the target page lacks. It becomes a similar one
  // where the conversion has a fit, as both curly quotes 0x93 and 0x94 become the plain quote, and
  // otherwise a question mark.
  const Case cases[] = {
      {true, "\x8A" "koda", "Skoda"},              // Š
      {true, "\x93Zitat\x94", "\"Zitat\""},        // “ ”
      {true, "\x84" "a\x93", "\"a\""},             // „ “
      {true, "1\x96" "2", "1-2"},                  // en dash
      {true, "\x80 5", "? 5"},                     // no euro sign in 850
      {true, "\x81\x99", "??"},                    // undefined byte, trade mark
      {true, "\x95", "\xFA"},                      // bullet -> middle dot
      {true, "\x9F", "Y"},                         // Ÿ
      {false, "\xDA\xC4\xBF", "+-+"},              // ┌─┐
      {false, "\xB3" "a\xBA", "|a|"},              // │ ║
      {false, "\xD5", "i"},                        // dotless i
      {false, "\xB0\xDB", "??"},                   // shade and block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ConversionReport report;
    const std::string out = c.from1252 ? Cp1252ToCp850(c.text, &report)
                                       : Cp850ToCp1252(c.text, &report);
    EXPECT_EQ(out, c.expected);
    // A readable replacement is still a loss and must be reported. The check asks only for more
    // than zero because the rows differ: "Skoda" replaces one character, the quoted "Zitat" two.
    EXPECT_GT(report.unmappable, 0u);
  }
}

}  // namespace
}  // namespace platform
