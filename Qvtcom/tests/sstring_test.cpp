// SString: sharing and copy-on-write, the two-word form, and the text operations' edge
// cases (parts, bounds, file-name parts, line breaking, ordering, conversions).
#include "Qvtcom/base/sstring.h"

#include <gtest/gtest.h>

#include "Qvtcom/tests/sstring_test_support.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/sstring_growth.h"

namespace {

using sstringtest::Text;

// The default, null and "" constructors must all give the same address, so empty texts share one
// zero byte in the arena. GetData is never null here and its first byte can be read without
// checking the length.
TEST(SString, EmptyStringPointsIntoTheArenaAndHoldsAZero) {
  SString s;
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(s.Len(), 0);
  ASSERT_NE(s.GetData(), nullptr);
  EXPECT_EQ(s.GetData()[0], '\0');
  EXPECT_TRUE(ArenaContains(s.GetData(), 1));
  EXPECT_EQ(SString(nullptr).GetData(), s.GetData());
  EXPECT_EQ(SString("").GetData(), s.GetData());
}

TEST(SString, ConstructorsBuildTheirText) {
  EXPECT_EQ(Text(SString("abcdef", 3)), "abc");
  EXPECT_EQ(Text(SString("abc")), "abc");
  EXPECT_EQ(Text(SString('x', 4)), "xxxx");
  EXPECT_TRUE(SString('x', 0).Empty());
  // The smallest int is written as a subtraction because 2147483648 on its own does not fit an
  // int.
  EXPECT_EQ(Text(SString(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(Text(SString(0)), "0");
  // The array has no terminator and holds an inner zero. The length must come from the argument 3,
  // not from a scan, and the constructor must add the zero at index 3 itself.
  const char with_zero[] = {'a', '\0', 'b'};
  SString z(with_zero, 3);
  EXPECT_EQ(z.Len(), 3);
  EXPECT_EQ(std::memcmp(z.GetData(), with_zero, 3), 0);
  EXPECT_EQ(z.GetData()[3], '\0');
}

TEST(SString, CharactersLieInTheArenaWithTheCountBeforeThem) {
  SString s("hello");
  // The range starts at the four-byte count: 4 bytes of count, 5 characters and the final zero
  // make the 10 bytes checked.
  EXPECT_TRUE(ArenaContains(s.GetData() - 4, 10));
  EXPECT_EQ(ArenaPtr(s.CharsAddr()), s.GetData());
  EXPECT_EQ(s.LengthWord(), 5u);
}

TEST(SString, CopiesShareAndWritesThroughGetBufferStayPrivate) {
  SString a("abc");
  SString b(a);
  EXPECT_EQ(a.GetData(), b.GetData());
  // GetBuffer must give b its own copy before returning the pointer, or the X would appear in a as
  // well.
  b.GetBuffer()[0] = 'X';
  EXPECT_EQ(Text(a), "abc");
  EXPECT_EQ(Text(b), "Xbc");
  EXPECT_NE(a.GetData(), b.GetData());
  // A private buffer is changed where it is.
  const char* before = b.GetData();
  // Since the first GetBuffer, b is the sole holder of its buffer, so a second copy would be
  // wasted and the address must stay the same.
  b.GetBuffer()[1] = 'Y';
  EXPECT_EQ(b.GetData(), before);
}

TEST(SString, AssignmentSharesAndSurvivesSelfAndAliasing) {
  SString a("abc");
  SString b;
  b = a;
  EXPECT_EQ(a.GetData(), b.GetData());
  SString& same = b;
  b = same;
  b.Assign(&b);
  EXPECT_EQ(Text(b), "abc");
  // A text inside the string itself.
  b.Assign(b.GetData() + 1, 2);
  EXPECT_EQ(Text(b), "bc");
  // The source lies in the buffer that the assignment replaces, so its characters must be taken
  // before that buffer is given up. From "bc", offset 1 leaves "c".
  b.Assign(b.GetData() + 1);
  EXPECT_EQ(Text(b), "c");
  SString c("x");
  c.Fix();
  // Assigning from another string carries the fixed state along with the text, while filling with
  // a character gives a new, unfixed text.
  b = c;
  EXPECT_TRUE(b.IsFix());
  b.Assign('z', 3);
  EXPECT_EQ(Text(b), "zzz");
  EXPECT_FALSE(b.IsFix());
}

// The move passes the buffer on without copying, shown by the unchanged address. The emptied
// source remains a valid string and can be assigned to again.
TEST(SString, MoveLeavesTheSourceEmpty) {
  SString a("abc");
  const char* chars = a.GetData();
  SString b(std::move(a));
  EXPECT_EQ(b.GetData(), chars);
  EXPECT_TRUE(a.Empty());  // NOLINT: checking the moved-from state on purpose
  a = std::move(b);
  EXPECT_EQ(Text(a), "abc");
}

TEST(SString, FixedFlagIsIgnoredByLenAndClearedByNewBuffers) {
  SString s("abc");
  s.Fix();
  EXPECT_TRUE(s.IsFix());
  EXPECT_EQ(s.Len(), 3);
  EXPECT_FALSE(s.Empty());
  s += "d";
  EXPECT_FALSE(s.IsFix());
  EXPECT_EQ(s.Len(), 4);
}

TEST(SString, AllocGivesAPrivateBufferWithAZeroAtTheEnd) {
  SString s("shared");
  SString t(s);
  // t still shares its buffer with s here, so Alloc has to detach it first. The copy below writes
  // just four bytes, so the zero at index 4 must come from Alloc.
  char* p = t.Alloc(4);
  std::memcpy(p, "wxyz", 4);
  EXPECT_EQ(Text(t), "wxyz");
  EXPECT_EQ(t.GetData()[4], '\0');
  EXPECT_EQ(Text(s), "shared");
  EXPECT_TRUE(SString("x").Alloc(0)[0] == '\0');
}

TEST(SString, AddAppendsAlsoFromItself) {
  SString s("ab");
  SString shared(s);
  // The appended characters lie in the string's own buffer, which is also shared. They must stay
  // readable until the longer text is built, and the other holder must keep "ab".
  s.Add(s.GetData(), 2);
  EXPECT_EQ(Text(s), "abab");
  EXPECT_EQ(Text(shared), "ab");
  s += s;
  EXPECT_EQ(Text(s), "abababab");
  // The explicit length makes the zero count as a character: 8 + 2 = 10.
  s.Add("\0z", 2);
  EXPECT_EQ(s.Len(), 10);
  EXPECT_EQ(Text(SString("a") + SString("b")), "ab");
  EXPECT_TRUE((SString() + SString()).Empty());
  EXPECT_EQ(Text("x" + SString("y")), "xy");
}

// A string built with room grows where it lies until the room is used up; a buffer
// another string shares, a fixed string, the empty text and a growth that would end past
// the given limit are refused and left as they were.
TEST(SString, GrowsInPlaceOnlyInsideItsOwnPrivateRoom) {
  SString s;
  // Three characters are in use and five are spare. The successful growths below, "de", "<" and
  // "fg", take 2 + 1 + 2 and so use exactly the room asked for.
  std::memcpy(qvtcom::AllocWithSpare(s, 3, 5), "abc", 3);
  const SAddr buffer = s.CharsAddr();
  const std::uint64_t no_limit = ArenaDataEnd();
  ASSERT_TRUE(qvtcom::GrowInPlace(s, "de", 2, true, no_limit));
  // With false the new text goes in front, so "abcde" and its zero move up by one inside the same
  // buffer.
  ASSERT_TRUE(qvtcom::GrowInPlace(s, "<", 1, false, no_limit));
  EXPECT_EQ(Text(s), "<abcde");
  EXPECT_EQ(s.GetData()[6], '\0');
  EXPECT_EQ(s.CharsAddr(), buffer);
  EXPECT_TRUE(qvtcom::GrowInPlace(s, "fg", 2, true, no_limit));
  EXPECT_FALSE(qvtcom::GrowInPlace(s, std::string(64, 'x').c_str(), 64, true, no_limit)) << "no room left";
  // The limit is the address just after the present terminating zero. With 8 characters that is 9
  // bytes from the start, and one more character would need 10.
  EXPECT_FALSE(qvtcom::GrowInPlace(s, "h", 1, true, s.CharsAddr() + s.Len() + 1)) << "past the limit";
  EXPECT_EQ(Text(s), "<abcdefg");

  SString shared(s);
  EXPECT_FALSE(qvtcom::GrowInPlace(s, "h", 1, true, no_limit));
  EXPECT_EQ(Text(shared), "<abcdefg");
  // Dropping the second reference first means sharing can no longer be the reason for the refusal
  // that follows.
  shared.Clear();
  s.Fix();
  EXPECT_FALSE(qvtcom::GrowInPlace(s, "h", 1, true, no_limit));
  SString empty;
  EXPECT_FALSE(qvtcom::GrowInPlace(empty, "h", 1, true, no_limit));
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(Text(s), "<abcdefg");

  SString plain("old");
  SString copy(plain);
  // Length 0 with spare room still needs a private buffer, not the shared empty text, and plain
  // must let go of "old" without disturbing copy.
  EXPECT_EQ(qvtcom::AllocWithSpare(plain, 0, 10)[0], '\0');
  EXPECT_TRUE(plain.Empty());
  EXPECT_EQ(Text(copy), "old") << "a buffer another string shares stays";
}

// MoveChars moves as memmove does: every length up to past its register moves, forwards and
// backwards over overlapping ranges and apart.
TEST(SString, MoveCharsMovesAsMemmoveDoes) {
  for (std::size_t n = 0; n <= 20; ++n) {
    for (int shift : {-9, -5, -3, -1, 0, 1, 2, 4, 7, 8, 12, 30}) {
      char expected[96];
      char moved[96];
      // The pattern repeats after 50 characters and the largest shift is 30, so a byte taken from
      // the wrong nearby place shows up. The moves touch indexes 31 to 89 at most, and comparing
      // all 96 bytes also reveals writes outside the target.
      for (int i = 0; i < 96; ++i) expected[i] = moved[i] = static_cast<char>('A' + i % 50);
      std::memmove(expected + 40 + shift, expected + 40, n);
      qvtcom::MoveChars(moved + 40 + shift, moved + 40, n);
      EXPECT_EQ(std::string(moved, 96), std::string(expected, 96)) << n << " characters moved by " << shift;
    }
  }
}

TEST(SString, MidLeftRight) {
  struct Case {
    const char* op;
    // Used by Mid alone and counted from 1. A start of 0 acts like 1, and one past the end gives
    // an empty text.
    unsigned start;
    // For Mid, -1 means up to the end. A count larger than what is there is cut down, not refused.
    int count;
    const char* want;
  } cases[] = {
      {"Mid", 2, 2, "bc"},   {"Mid", 4, -1, ""},  {"Mid", 9, -1, ""},
      {"Mid", 3, -1, "c"},   {"Mid", 1, -1, "abc"}, {"Mid", 2, 99, "bc"},
      {"Mid", 0, 2, "ab"},   {"Left", 0, 3, "abc"}, {"Left", 0, 2, "ab"},
      {"Left", 0, 0, ""},    {"Right", 0, 3, "abc"}, {"Right", 0, 1, "c"},
      {"Right", 0, 5, "abc"}, {"Right", 0, 0, ""},
  };
  const SString abc("abc");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.start) + " " +
                 std::to_string(c.count));
    SString got = std::strcmp(c.op, "Mid") == 0    ? abc.Mid(c.start, c.count)
                  : std::strcmp(c.op, "Left") == 0 ? abc.Left(c.count)
                                                   : abc.Right(c.count);
    EXPECT_EQ(Text(got), c.want);
  }
}

TEST(SString, Searches) {
  const SString s("a.b.c");
  EXPECT_EQ(s.InString('.'), 2);
  EXPECT_EQ(s.RInString('.'), 4);
  EXPECT_EQ(s.InString('x'), 0);
  // Positions count from 1 and 0 means not found. Searching for the zero character finds the
  // terminator, at 5 + 1 = 6.
  EXPECT_EQ(s.InString('\0'), 6);
  EXPECT_EQ(s.InString(SString("b.c")), 3);
  EXPECT_EQ(s.InString(SString("x")), 0);
}

// Both bounds force a length of n. LBound keeps the left end and pads on the right, RBound the
// reverse: "abc" at 2 gives "ab" and "bc", at 5 "abc  " and "  abc".
TEST(SString, BoundsAndTrims) {
  struct Case {
    const char* in;
    int n;
    const char* lbound;
    const char* rbound;
  } cases[] = {
      {"abc", 5, "abc  ", "  abc"}, {"abc", 2, "ab", "bc"}, {"abc", 3, "abc", "abc"},
      {"abc", 0, "", ""},           {"", 2, "  ", "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in) + " " + std::to_string(c.n));
    SString l(c.in), r(c.in);
    EXPECT_EQ(Text(l.LBound(c.n)), c.lbound);
    EXPECT_EQ(Text(r.RBound(c.n)), c.rbound);
  }
  SString t("  a b  ");
  SString u(t);
  // The trims change t itself, so RTrim continues from "a b  ", while u, copied before, keeps its
  // blanks. Tabs are not trimmed.
  EXPECT_EQ(Text(t.LTrim()), "a b  ");
  EXPECT_EQ(Text(t.RTrim()), "a b");
  EXPECT_EQ(Text(u), "  a b  ");
  SString tabs("\ta\t");
  EXPECT_EQ(Text(tabs.LTrim().RTrim()), "\ta\t");
  SString blanks("   ");
  EXPECT_TRUE(blanks.RTrim().Empty());
}

// FindExtension returns the position of the last dot counted from 1, or 0 for none. A dot in a
// directory name does not count, nor does one that begins the name, as in ".cfg".
TEST(SString, FileNameParts) {
  struct Case {
    const char* in;
    int ext_pos;
    const char* ext;
    const char* name;
    const char* file;
    const char* path;
  } cases[] = {
      {"C:\\a\\b.txt", 7, "txt", "C:\\a\\b", "b.txt", "C:\\a\\"},
      {"b.txt", 2, "txt", "b", "b.txt", ""},
      {"C:\\a\\", 0, "", "C:\\a\\", "", "C:\\a\\"},
      {"a.b\\c", 0, "", "a.b\\c", "c", "a.b\\"},
      {".cfg", 0, "", ".cfg", ".cfg", ""},
      {"x.y.z", 4, "z", "x.y", "x.y.z", ""},
      {"\\top", 0, "", "\\top", "top", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const SString s(c.in);
    EXPECT_EQ(s.FindExtension(), c.ext_pos);
    EXPECT_EQ(Text(s.GetExtension()), c.ext);
    EXPECT_EQ(Text(s.GetName()), c.name);
    EXPECT_EQ(Text(s.ExtractFileName()), c.file);
    EXPECT_EQ(Text(s.ExtractPathName()), c.path);
  }
  SString n("QVT1AA00");
  // AddExtension changes n and appends without replacing an extension already there, which is why
  // the second call gives two.
  EXPECT_EQ(Text(n.AddExtension(SString("REL"))), "QVT1AA00.REL");
  EXPECT_EQ(Text(n.AddExtension(SString("BAK"))), "QVT1AA00.REL.BAK");
}

// The head is returned and the string keeps the rest. A line break right after a delimiter is
// consumed with it, so ";\nx" leaves "x", but only one break goes per call: "\r\n\r\nx" leaves
// "\r\nx".
TEST(SString, BreakString) {
  struct Case {
    const char* in;
    const char* delimiters;
    const char* head;
    const char* rest;
  } cases[] = {
      {"ab\r\ncd", nullptr, "ab", "cd"}, {"ab\ncd", nullptr, "ab", "cd"},
      {"ab", nullptr, "ab", ""},         {"", nullptr, "", ""},
      {"a;b;c", ";", "a", "b;c"},        {"ab;", ";", "ab", ""},
      {";\nx", ";", "", "x"},            {"\r\n\r\nx", nullptr, "", "\r\nx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    SString s(c.in);
    EXPECT_EQ(Text(s.BreakString(c.delimiters)), c.head);
    EXPECT_EQ(Text(s), c.rest);
  }
  SString lines("one\r\ntwo");
  EXPECT_EQ(Text(BreakStr(lines, nullptr)), "one");
  EXPECT_EQ(Text(lines), "two");
}

TEST(SString, OrderingIncludesTheTerminatingZero) {
  const SString abc("abc"), abcd("abcd"), abd("abd"), high("\xE4");
  EXPECT_TRUE(abc < abcd);
  EXPECT_TRUE(abd > abcd);
  EXPECT_TRUE(abc <= abc && abc >= abc);
  EXPECT_TRUE(abc == SString("abc"));
  EXPECT_TRUE(abc != abcd);
  // As a signed char, 0xE4 would be negative and sort before 'a'.
  EXPECT_TRUE(abd < high);  // bytes compare unsigned
  EXPECT_TRUE(abc == "abc");
  EXPECT_TRUE("abc" == abc);
  EXPECT_TRUE(abc != "ab");
  EXPECT_TRUE(abc < "abcd");
  EXPECT_TRUE("abd" > abcd);
  EXPECT_TRUE(SString() == static_cast<const char*>(nullptr));
  const char with_zero[] = {'a', '\0'};
  // The length takes part in the comparison. Stopping at the first zero, as strcmp does, would
  // call these two equal.
  EXPECT_TRUE(SString(with_zero, 2) != SString("a"));
}

// Leading white space is skipped, reading stops at the first character that does not fit, and text
// without a number gives 0. Values out of range stick at the int limits or become infinite, and a
// comma ends the number, so "2,5" is 2.
TEST(SString, NumbersFollowTheCLibrarysRules) {
  struct IntCase {
    const char* in;
    int want;
  } ints[] = {{"  42x", 42}, {"-17", -17}, {"+5", 5}, {"x1", 0}, {"", 0},
              {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"\t\n7", 7}};
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SString(c.in).Int(), c.want);
  }
  struct DoubleCase {
    const char* in;
    double want;
  } doubles[] = {{" 2.5", 2.5}, {"-1e3x", -1000.0}, {"2,5", 2.0}, {".5", 0.5},
                 {"abc", 0.0}, {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL}, {"1e-999", 0.0},
                 {"--1", 0.0}};
  for (const DoubleCase& c : doubles) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SString(c.in).Double(), c.want);
  }
}

TEST(SString, CaseMappingCoversCodePage1252) {
  SString s("abc\xE4\xFF\xDF");
  SString shared(s);
  // Upper returns a new text and leaves s alone, unlike ToUpper below. 0xFF maps outside its own
  // row to 0x9F, and 0xDF has no capital in the code page and stays.
  EXPECT_EQ(Text(s.Upper()), "ABC\xC4\x9F\xDF");
  EXPECT_EQ(Text(s), "abc\xE4\xFF\xDF");
  s.ToUpper();
  EXPECT_EQ(Text(s), "ABC\xC4\x9F\xDF");
  EXPECT_EQ(Text(shared), "abc\xE4\xFF\xDF");
  EXPECT_EQ(Text(s.Lower()), "abc\xE4\xFF\xDF");
}

TEST(SString, TwoWordFormIsAdoptedAndReleased) {
  SString s("script");
  SString keep(s);
  // Release moves the reference into the two words without dropping it, so they must be adopted
  // exactly once: never would leak the buffer, twice would release it too often.
  DVStrArg arg = s.Release();
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(arg.len, 6u);
  {
    SString adopted = SString::Adopt(arg);
    EXPECT_EQ(Text(adopted), "script");
    EXPECT_EQ(adopted.GetData(), keep.GetData());
  }
  // The adopted reference went with `adopted`; `keep` still holds its own.
  EXPECT_EQ(Text(keep), "script");
  // A zero address stands for the empty text and must turn into a readable zero byte, not a null
  // pointer.
  SString empty = SString::Adopt(DVStrArg{0, 0});
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.GetData()[0], '\0');
}

TEST(SString, SformatGrowsPastAnyFixedBuffer) {
  EXPECT_EQ(Text(sformat("%d-%s", 7, "x")), "7-x");
  const std::string long_text(10000, 'q');
  SString s = sformat("<%s>", long_text.c_str());
  // The 10000 characters plus the two brackets.
  EXPECT_EQ(s.Len(), 10002);
  EXPECT_EQ(Text(s), "<" + long_text + ">");
  EXPECT_TRUE(sformat("%s", "").Empty());
}

}  // namespace
