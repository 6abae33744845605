// What copying and assigning a field take over, the runtime's refusal of an assignment,
// and SetAll's rules for missing texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_text_copy.h"
#include "Qvtappl/tests/field_fixture.h"
#include "Qvtcom/store/qvterror.h"

namespace {

int copyCalcEntry = 0;

struct Source {
  char value[9] = "ABCDEFGH";
  appltest::FakeMask mask{5};
  DField field;

  Source() {
    field.SetAll(value, "Name", "A+B", &copyCalcEntry, "1\\9", 8, kTypeFixedText, 0x842, 12, 3,
                 &mask, 4, "KUNAME");
    field.SetVerweisExtension(&mask, 2, 4);  // mask index 2: neither copy keeps it
    field.SetDefaultType("Name30");
    field.Texts().SetPreset("vor");
    field.Texts().SetGroup("Kopf");
    field.Texts().SetVerweisSymbol("KU.NAME");
    field.Texts().SetIfDef("DEMO");
    field.Texts().SetComment("Notiz");
    field.SetJob(301);
    field.SetPrintDataExtension(appltest::FakeItem(3));
  }
};

// What a copy must show: taken, or left out.
struct Taken {
  const char* what;
  bool copy;    // the copy constructor takes it
  bool assign;  // the designer's assignment takes it
};

const Taken kTaken[] = {
    {"definition type", false, true}, {"preset", false, false}, {"group", false, true},
    {"reference symbol", false, true}, {"ifdef", false, true},  {"comment", false, false},
    {"job code", false, false},       {"bound item", false, false},
};

bool Has(const DField& field, const char* what) {
  const std::string w = what;
  if (w == "definition type") return field.DefaultType() == "Name30";
  if (w == "preset") return field.Texts().GetPreset() == "vor";
  if (w == "group") return field.Texts().GetGroup() == "Kopf";
  if (w == "reference symbol") return field.Texts().GetVerweisSymbol() == "KU.NAME";
  if (w == "ifdef") return field.Texts().GetIfDef() == "DEMO";
  if (w == "comment") return field.Texts().GetComment() == "Notiz";
  if (w == "job code") return field.GetJob() == 301;
  return const_cast<DField&>(field).GetPrintDataExtension() != nullptr;
}

void ExpectCommonPart(const Source& source, const DField& copy) {
  EXPECT_EQ(copy.GetData(), source.value);  // the buffer is shared, not copied
  EXPECT_EQ(copy.GetBezeichnung(), "Name");
  EXPECT_EQ(copy.Texts().GetCalc(), "A+B");
  EXPECT_EQ(copy.GetCalcFX(), &copyCalcEntry);
  EXPECT_EQ(copy.Texts().GetPl(), "1\\9");
  EXPECT_EQ(copy.GetLa(), 8);
  EXPECT_EQ(copy.GetTy(), kTypeFixedText);
  EXPECT_EQ(copy.GetFlags(), 0x842u);
  EXPECT_EQ(copy.GetHp(), 12);
  EXPECT_EQ(copy.GetVp(), 3);
  std::int32_t maskIndex = -1;
  std::int32_t fieldIndex = -1;
  EXPECT_EQ(copy.GetVerweisExtension(&maskIndex, &fieldIndex), &source.mask);
  EXPECT_EQ(maskIndex, 0);
  EXPECT_EQ(fieldIndex, 4);
  EXPECT_EQ(copy.Symbol(), "KUNAME");
}

TEST(DFieldCopy, CopyAndDesignerAssignmentTakeTheirParts) {
  Source source;
  const DField copy(source.field);
  DField assigned;
  assigned.Texts().SetComment("alt");
  assigned.SetJob(9);
  assigned.AssignFrom(source.field, FieldAssignMode::kDesigner);
  ExpectCommonPart(source, copy);
  ExpectCommonPart(source, assigned);
  for (const Taken& t : kTaken) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(Has(copy, t.what), t.copy);
    EXPECT_EQ(Has(assigned, t.what), t.assign);
  }
  // The assignment cleared the target's own extensions first.
  EXPECT_FALSE(assigned.StringExtensionExists(kExComment));
  EXPECT_EQ(assigned.GetJob(), 0);
}

TEST(DFieldCopy, AssignmentOutsideTheDesignerIsRefusedAndChangesNothing) {
  Source source;
  DField target;
  target.Texts().SetGroup("bleibt");
  target.SetBezeichnung("Ziel");
  try {
    target.AssignFrom(source.field, FieldAssignMode::kRuntime);
    FAIL() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.ErrorText(), "Verwendung *DField = *DField !!");
  }
  EXPECT_EQ(target.Texts().GetGroup(), "bleibt");
  EXPECT_EQ(target.GetBezeichnung(), "Ziel");
  EXPECT_EQ(target.GetData(), nullptr);
}

TEST(DFieldCopy, SelfAssignmentKeepsEverything) {
  Source source;
  source.field.AssignFrom(source.field, FieldAssignMode::kDesigner);
  EXPECT_EQ(source.field.Texts().GetComment(), "Notiz");
  EXPECT_EQ(source.field.GetJob(), 301);
  EXPECT_EQ(source.field.Texts().GetPreset(), "vor");
}

TEST(DFieldCopy, SetAllAddsNothingForMissingPartsAndKeepsExistingOnes) {
  DField field;
  field.SetAll(nullptr, nullptr, "", nullptr, nullptr, 4, 0, 0, 1, 2, nullptr, 3, "X");
  EXPECT_FALSE(field.StringExtensionExists(kExCalc));
  EXPECT_FALSE(field.StringExtensionExists(kExPl));
  EXPECT_FALSE(field.StringExtensionExists(kExCalcFX));
  EXPECT_FALSE(field.StringExtensionExists(kExVerweis));
  EXPECT_EQ(field.GetBezeichnung(), "");
  field.Texts().SetCalc("alt");
  field.Texts().SetPl("1\\2");
  field.SetAll(nullptr, "L", "", nullptr, "", 4, 0, 0, 1, 2, nullptr, 3, "X");
  EXPECT_EQ(field.Texts().GetCalc(), "alt");
  EXPECT_EQ(field.Texts().GetPl(), "1\\2");
  EXPECT_THROW(field.SetAll(nullptr, "", "", nullptr, "", -1, 0, 0, 0, 0, nullptr, 0, ""),
               QVTError);
}

TEST(DFieldCopy, FlagsLayoutAndShortParms) {
  appltest::FakeMask mask(2);
  DField field(nullptr, "Preis", nullptr, nullptr, nullptr, 10, 2, 0x802, 7, 4, &mask, 2, "P");
  EXPECT_FALSE(field.IsEdit());
  EXPECT_TRUE(field.IsVisible());
  EXPECT_TRUE(field.IsRestricted());
  field.SetFlag(kFieldFlagHidden);
  field.ResetFlag(kFieldFlagNotEditable);
  EXPECT_TRUE(field.IsEdit());
  EXPECT_FALSE(field.IsVisible());
  EXPECT_TRUE(field.Is(kFieldFlagHidden | kFieldFlagIndexOffset));
  EXPECT_TRUE(field.IsData());
  EXPECT_EQ(field.LenBezeichnung(), 5);
  dt parms;
  field.ShortParms(parms);
  EXPECT_EQ(parms.length, 10);
  EXPECT_EQ(parms.type, 2);
  EXPECT_EQ(parms.hp, 7);
  EXPECT_EQ(parms.vp, 4);
  EXPECT_EQ(parms.mask, &mask);
  EXPECT_EQ(parms.fieldIndex, 2);
  EXPECT_EQ(parms.decimals, 2);
  EXPECT_EQ(parms.numeric, 1);
  DField title;
  EXPECT_TRUE(title.IsTitle());
  title.SetTy(kTypeFixedText);
  title.ShortParms(parms);
  EXPECT_EQ(parms.decimals, 0);
  EXPECT_EQ(parms.numeric, 0);
}

// Every place of the text's zero in fields up to three words long, with bytes around it
// that a word-wise zero search could take for a zero (0x01 after 0x00, 0x80, 0xFF): the
// copy takes the bytes up to the zero, and nothing of the target behind the field.
TEST(FieldTextCopy, TakesTheTextUpToItsZeroAtEveryPlaceAndLengthNothingBehind) {
  const unsigned char fill[] = {0x01, 0x80, 0xFF, 'a', 0x7F, 0x81};
  for (std::size_t length = 0; length <= 24; ++length) {
    for (std::size_t zero = 0; zero <= length; ++zero) {
      SCOPED_TRACE(testing::Message() << "length " << length << ", zero at " << zero);
      std::vector<char> from(length);
      for (std::size_t i = 0; i < length; ++i) from[i] = static_cast<char>(fill[(i + zero) % sizeof fill]);
      if (zero < length) from[zero] = 0;
      std::vector<char> to(length + 8, 0);
      std::memset(to.data() + length, '#', 8);
      const std::size_t copied = fieldcopy::CopyTextBytes(to.data(), from.data(), length);
      EXPECT_EQ(copied, zero);
      EXPECT_TRUE(std::equal(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(zero), to.begin()));
      EXPECT_EQ(std::string(to.data() + zero, length - zero), std::string(length - zero, '\0'));
      EXPECT_EQ(std::string(to.data() + length, 8), std::string(8, '#'));
      // From a buffer that ends with the text's zero: the same, nothing behind it read.
      std::vector<char> ending(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(zero < length ? zero + 1 : length));
      std::vector<char> toZero(length + 8, '#');
      EXPECT_EQ(fieldcopy::CopyTextToZero(toZero.data(), ending.data(), length), zero);
      EXPECT_TRUE(std::equal(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(zero), toZero.begin()));
      // The short copy: the same text, zeros up to and including the terminator.
      std::vector<char> shortTo(length + 8, '#');
      fieldcopy::CopyShortText(shortTo.data(), from.data(), length);
      EXPECT_TRUE(std::equal(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(zero), shortTo.begin()));
      EXPECT_EQ(std::string(shortTo.data() + zero, length + 1 - zero), std::string(length + 1 - zero, '\0'));
      EXPECT_EQ(std::string(shortTo.data() + length + 1, 7), std::string(7, '#'));
    }
  }
}

// Copying from another field takes what the copy of the other's text takes: the text up
// to its zero, the rest of the field cleared, a binary value whole; also where the two
// buffers overlap.
TEST(FieldTextCopy, CopyFromAFieldEqualsTheCopyOfItsText) {
  struct Case {
    const char* what;
    std::int32_t length;
    std::int32_t type;
    std::string source;  // the source field's bytes, its length + 1 of them
    std::ptrdiff_t overlap;  // > 0: the source is the target's buffer this far on
    std::int32_t sourceLength = 0;  // 0: the target's
  };
  const Case cases[] = {
      {"short text", 10, kTypeFixedText, std::string("Artikel\0xyz", 11), 0},
      {"text filling the field", 8, kTypeFixedText, std::string("ABCDEFGHI", 9), 0},
      {"empty text", 4, kTypeFixedText, std::string("\0abc\0", 5), 0},
      {"long text", 20, kTypeFixedText, std::string("Artikel 1000\0\x80\xFF\x01xxxxxxxx", 21), 0},
      {"binary", 6, kTypeBinary, std::string("a\0b\0c\0\0", 7), 0},
      {"overlapping text", 10, kTypeFixedText, std::string("0123456789\0", 11), 3},
      {"shorter source", 10, kTypeFixedText, std::string("abc\0", 4), 0, 3},
      {"longer source", 4, kTypeFixedText, std::string("abcdefgh\0", 9), 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto length = static_cast<std::size_t>(c.length);
    std::vector<char> viaField(length + 1 + 16, '#');
    std::vector<char> viaText(viaField);
    std::vector<char> sourceBytes(c.source.begin(), c.source.end());
    DField target(viaField.data(), "Z", nullptr, nullptr, nullptr, c.length, c.type, 0, 1, 1, nullptr, 0, "Z");
    DField reference(viaText.data(), "R", nullptr, nullptr, nullptr, c.length, c.type, 0, 1, 1, nullptr, 0, "R");
    char* sourceAt = sourceBytes.data();
    if (c.overlap > 0) {
      std::memcpy(viaField.data() + c.overlap, c.source.data(), c.source.size());
      std::memcpy(viaText.data() + c.overlap, c.source.data(), c.source.size());
      sourceAt = viaField.data() + c.overlap;
    }
    DField source(sourceAt, "Q", nullptr, nullptr, nullptr, c.sourceLength != 0 ? c.sourceLength : c.length, c.type, 0, 1,
                  1, nullptr, 0, "Q");
    target.Copy(source);
    reference.Copy(c.overlap > 0 ? viaText.data() + c.overlap : sourceBytes.data());
    EXPECT_EQ(std::string(viaField.data(), viaField.size()), std::string(viaText.data(), viaText.size()));
  }
}

// Blocks of every length up to three words of marks, their bytes zero or not in a pattern
// that shifts with the length: the copy is exact, and the marks name the bytes that are
// not zero, none beyond the block.
TEST(FieldTextCopy, AMovedBlockIsMarkedByteForByte) {
  for (std::size_t size = 1; size <= 192; ++size) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    std::vector<char> from(size);
    for (std::size_t i = 0; i < size; ++i)
      from[i] = (i * 7 + size) % 5 == 0 ? 0 : static_cast<char>(0x80 + (i % 0x80));
    std::vector<char> to(size + 8, '#');
    std::uint64_t marks[3] = {~0ull, ~0ull, ~0ull};
    fieldcopy::MoveAndMark(to.data(), from.data(), size, marks);
    EXPECT_EQ(std::memcmp(to.data(), from.data(), size), 0);
    EXPECT_EQ(std::string(to.data() + size, 8), std::string(8, '#'));
    for (std::size_t i = 0; i < (size + 63) / 64 * 64; ++i) {
      const bool marked = ((marks[i / 64] >> (i % 64)) & 1) != 0;
      EXPECT_EQ(marked, i < size && from[i] != 0) << "byte " << i;
    }
  }
}

// A block of values moved whole and then cut is what copying each value alone makes
// (a text up to its zero, zeros behind it; a binary value whole; the terminator zero);
// the block check says there is nothing to cut exactly when the move made that already.
TEST(FieldTextCopy, ABlockMovedWholeAndCutEqualsTheValuesCopiedAlone) {
  struct Value {
    std::size_t length;
    bool binary;
  };
  const Value layout[] = {{1, false}, {4, false}, {7, false}, {8, false}, {9, true}, {20, false}, {63, false}, {5, true}};
  // How a value's bytes are filled: clean text of some length, text with a byte behind
  // its zero, a full text with its terminator set, or all zeros. Binary values always
  // hold a zero among their bytes.
  enum Fill { kClean, kBehindZero, kTerminatorSet, kEmpty };
  fieldcopy::BlockLayout where;
  std::size_t size = 0;
  for (const Value& value : layout) {
    where.starts[size / 64] |= 1ull << (size % 64);
    const std::size_t end = size + value.length;
    where.terminators[end / 64] |= 1ull << (end % 64);
    for (std::size_t b = size; value.binary && b < end; ++b) where.binary[b / 64] |= 1ull << (b % 64);
    size = end + 1;
  }
  for (int variant = 0; variant < 4 * 8; ++variant) {
    SCOPED_TRACE(testing::Message() << "variant " << variant);
    std::vector<char> from(size, 0);
    std::vector<char> expected(size, 0);
    std::size_t at = 0;
    for (std::size_t v = 0; v < std::size(layout); ++v) {
      const Value& value = layout[v];
      // One value at a time is not clean, the others vary their text length.
      const Fill fill = v == static_cast<std::size_t>(variant / 4) ? static_cast<Fill>(variant % 4) : kClean;
      const std::size_t text = fill == kTerminatorSet ? value.length : (value.length * (variant + 1)) % (value.length + 1);
      for (std::size_t b = 0; b < text; ++b) from[at + b] = static_cast<char>('A' + (b + v) % 26);
      if (value.binary && value.length > 2) from[at + 1] = 0;
      if (fill == kBehindZero && text + 1 < value.length) from[at + value.length - 1] = 'q';
      if (fill == kTerminatorSet) from[at + value.length] = 't';
      if (fill == kEmpty) std::fill(from.begin() + static_cast<std::ptrdiff_t>(at), from.begin() + static_cast<std::ptrdiff_t>(at + value.length), 0);
      const std::size_t kept = value.binary ? value.length : strnlen(from.data() + at, value.length);
      std::memcpy(expected.data() + at, from.data() + at, kept);
      at += value.length + 1;
    }
    std::vector<char> to(size, '#');
    std::uint64_t marks[fieldcopy::BlockLayout::kWords];
    fieldcopy::MoveAndMark(to.data(), from.data(), size, marks);
    const bool cut = fieldcopy::BlockCut(marks, where, size);
    EXPECT_EQ(cut, from == expected);
    at = 0;
    for (const Value& value : layout) {
      if (!cut) fieldcopy::CutValue(to.data() + at, value.length, value.binary, fieldcopy::MarksAt(marks, at, value.length + 1));
      at += value.length + 1;
    }
    EXPECT_EQ(std::string(to.begin(), to.end()), std::string(expected.begin(), expected.end()));
  }
}

}  // namespace
