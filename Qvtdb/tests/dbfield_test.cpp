// Field values by type: texts converted in (Format, Assign), raw copies (Copy), numbers
// formatted, the typed comparison with texts, the buffer operations and their errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/number_field.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/tests/store_util.h"

namespace {

using fieldtest::Ansi;

// The field's length bytes and the terminating zero after them.
std::string Stored(const DBFieldBase& field) {
  return std::string(field.GetData(), static_cast<std::size_t>(field.GetLa()) + 1);
}

// A value of length bytes followed by zero bytes up to and including the terminator.
std::string Padded(const std::string& value, int length) {
  std::string bytes = value;
  bytes.resize(static_cast<std::size_t>(length) + 1, '\0');
  return bytes;
}

// A field with its own zeroed buffer, freed at the end of the scope.
struct OwnedField : DBField {
  OwnedField(int length, int code) : DBField("F", length, code) { Alloc(); }
  ~OwnedField() override { Delete(); }
  using DBField::operator=;
};

TEST(DBFieldFormat, TextsConvertByClass) {
  struct Case {
    int code;
    int length;
    const char* text;
    const char* expected;  // without the zero bytes after the value
  };
  const Case cases[] = {
      {2, 8, "3.14159", "    3.14"},
      {0, 5, "42.7", "   43"},
      {4, 10, "-1.5", "   -1.5000"},
      {2, 6, "abc", "  0.00"},
      {55, 9, "3.25", "     3.25"},  // further numeric kinds: free decimals
      {55, 9, "7", "        7"},
      {5, 1, "ja", "1"},
      {5, 1, "Yes", "1"},
      {5, 1, "y", "1"},
      {5, 1, "N", "0"},
      {5, 1, "nein", "0"},
      {5, 2, "7", " 7"},
      {10, 10, "1.2.04", "01.02.2004"},  // a short date that scandate reads
      {10, 10, "3.4.2005", "03.04.2005"},
      {10, 10, "31121999", "31.12.1999"},
      {27, 8, "24.12.2004", "24.12.04"},  // every date kind alike; length 8: two digits
      {10, 10, "unsinn!", "unsinn!"},     // unreadable: copied
      {10, 10, "30.02.2004", "30.02.2004"},
      {10, 6, "1.2.04", "1.2.04"},  // another length: copied
      {10, 10, "31.12.1999 und mehr", "31.12.1999"},
      {8, 5, "Hallo Welt", "Hallo"},
      {6, 6, "ab", "ab"},
      {13, 4, "ab", "ab"},  // text into a binary field: copied as text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + ": " + c.text);
    OwnedField field(c.length, c.code);
    std::memset(field.GetData(), 'x', static_cast<std::size_t>(c.length) + 1);
    field.Format(c.text);
    EXPECT_EQ(Stored(field), Padded(c.expected, c.length));
  }
}

// Whole numbers in a text are formatted without a double in between: the bytes must be
// those that reading the text as a number and formatting that number give, for texts
// near the edges of that way (signs, blanks, zeros, nine and ten digits, a rest behind)
// in every length and with every number of decimals it takes and the first it leaves.
TEST(DBFieldFormat, WholeNumberTextsAsTheNumberFormatted) {
  const char* const texts[] = {
      "0",          "-0",         "+0",          "7",          "-7",        "+42",
      "   42",      "  -42",      "007",         "-0012",      "123456789", "-999999999",
      "1234567890", "-1000000000", "42 ",        "4 2",        "12.",       "12.5",
      "1e3",        "",           "-",           "+",          " ",         "\t5",
      "--5",        "+-5",        "0x10",        "99999999",   "2147483647", "-2147483648",
  };
  for (int code = 0; code <= 5; ++code) {
    for (int length = 1; length <= 14; ++length) {
      for (const char* text : texts) {
        SCOPED_TRACE(std::to_string(code) + "/" + std::to_string(length) + ": '" + text + "'");
        std::string expected(static_cast<std::size_t>(length) + 1, 'x');
        formatn(qvtcom::ParseCDouble(text), expected.data(), length, code);
        OwnedField field(length, code == 5 ? 55 : code);
        if (code == 5) formatn(qvtcom::ParseCDouble(text), expected.data(), length, 55);
        std::memset(field.GetData(), 'x', static_cast<std::size_t>(length) + 1);
        field.Format(text);
        EXPECT_EQ(Stored(field), expected);
      }
    }
  }
}

TEST(DBFieldFormat, NumbersUseTheCodesDecimals) {
  struct Case {
    int code;
    int length;
    double value;
    const char* expected;
    double printed;
  };
  const Case cases[] = {
      {2, 6, 2.675, "  2.68", 2.68},  // rounded as printed, not as the binary value
      {0, 4, -7.5, "  -8", -8},
      {55, 6, 3.75, "     4", 4},  // a number into a further numeric kind: no decimals
      {5, 1, 1, "1", 1},
      {6, 5, 12.5, "   13", 13},   // any class takes the number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    OwnedField field(c.length, c.code);
    EXPECT_DOUBLE_EQ(field.Format(c.value), c.printed);
    EXPECT_EQ(Stored(field), Padded(c.expected, c.length));
  }
  OwnedField field(5, 1);
  field = 42;
  EXPECT_EQ(Stored(field), Padded(" 42.0", 5));
  EXPECT_EQ(field.GetInt(), 42);
  EXPECT_DOUBLE_EQ(field.GetDouble(), 42.0);
}

TEST(DBFieldCopy, BinaryCopiesLengthBytesAndTextStopsAtItsEnd) {
  OwnedField binary(4, kTypeBinary);
  binary.Copy(std::string("a\0b\0", 4).c_str());
  EXPECT_EQ(Stored(binary), std::string("a\0b\0\0", 5));

  OwnedField text(6, kTypeFixedText);
  text.Copy("ABCDEFGH");
  EXPECT_EQ(Stored(text), Padded("ABCDEF", 6));
  text.Copy("XY");
  EXPECT_EQ(Stored(text), Padded("XY", 6));  // the old value's rest is gone

  // A binary field takes a short string's bytes and zeros, never reading past the string.
  binary = SString("\x01\x02", 2);
  EXPECT_EQ(Stored(binary), std::string("\x01\x02\0\0\0", 5));
  DBField& asField = binary;
  asField = SString("xyz");
  EXPECT_EQ(Stored(binary), std::string("xyz\0\0", 5));
}

TEST(DBFieldAssign, TextIntoAFieldWithoutBuffer) {
  // A field of length 0 becomes free text exactly as long as the text.
  DBField free;
  free.SetTy(2);
  free.Assign(Ansi("Kunde Müller").c_str());
  EXPECT_EQ(free.GetTy(), kTypeFreeText);
  EXPECT_EQ(free.GetLa(), 12);
  EXPECT_EQ(Stored(free), Ansi("Kunde Müller") + '\0');
  free.Delete();
  EXPECT_EQ(free.GetData(), nullptr);
  EXPECT_EQ(free.GetLa(), 0);

  // A field with a length keeps it and converts the text by its class.
  DBField date("D", 10, kTypeDate);
  date.Assign("1.2.04");
  EXPECT_EQ(Stored(date), Padded("01.02.2004", 10));
  date.Delete();
}

TEST(DBFieldAssign, FieldFromField) {
  struct Case {
    int sourceCode;
    int sourceLength;
    std::string sourceValue;
    int code;
    int length;
    std::string expected;
  };
  const Case cases[] = {
      // Same code and length: the bytes, zeros inside included.
      {kTypeBinary, 4, std::string("a\0b\0", 4), kTypeBinary, 4, std::string("a\0b\0\0", 5)},
      // Otherwise the source's text converted by this field's class.
      {kTypeFixedText, 8, "3.14159", 2, 6, Padded("  3.14", 6)},
      {2, 6, "  3.14", kTypeFixedText, 8, Padded("  3.14", 8)},
      {kTypeFixedText, 10, "1.2.04", kTypeDate, 10, Padded("01.02.2004", 10)},
      // A free-text source counts with its text's length.
      {kTypeFreeText, 20, "Hallo", kTypeFreeText, 5, Padded("Hallo", 5)},
      {kTypeFreeText, 20, "Hallo Welt", kTypeFreeText, 5, Padded("Hallo", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourceValue);
    OwnedField source(c.sourceLength, c.sourceCode);
    std::memcpy(source.GetData(), c.sourceValue.data(), c.sourceValue.size());
    OwnedField target(c.length, c.code);
    target.Assign(source);
    EXPECT_EQ(Stored(target), c.expected);
  }

  // A target without buffer takes the source's length (a free text's text length) and code.
  OwnedField source(20, kTypeFreeText);
  source.Copy("Hallo");
  DBFieldBase target;
  target.Assign(source);
  EXPECT_EQ(target.GetLa(), 5);
  EXPECT_EQ(target.GetTy(), kTypeFreeText);
  EXPECT_EQ(Stored(target), Padded("Hallo", 5));
  target.Delete();
}

TEST(DBFieldCompare, TypeCompareByClass) {
  struct Case {
    int code;
    int length;
    const char* value;
    const char* text;
    result_compare expected;
  };
  const Case cases[] = {
      {0, 5, "   10", "9", kResultGreater},
      {2, 6, "  1.50", "1.5", kResultEqual},
      {0, 5, "  -10", "-9", kResultLess},
      {5, 1, "1", "0", kResultGreater},
      {5, 1, "1", "J", kResultGreater},  // a comparison reads the text as a number
      {10, 10, "01.02.2004", "31.12.2003", kResultGreater},
      {10, 10, "01.02.2004", "1.2.2004", kResultEqual},
      {8, 10, "Müller", "Mueller", kResultGreater},
      {8, 10, "Müller", "Mzz", kResultLess},
      {8, 10, "abc", "ABC", kResultLess},  // case-sensitive: small first
      {6, 10, "Maße", "Masse", kResultEqual},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " / " + c.text);
    OwnedField field(c.length, c.code);
    field.Copy(Ansi(c.value).c_str());
    EXPECT_EQ(field.TypeCompare(Ansi(c.text).c_str()), c.expected);
  }
}

TEST(DBFieldBuffer, AllocVerifyClearFillNull) {
  DBField field("N", 4, 0);
  char* first = field.Verify(4);
  EXPECT_EQ(field.Verify(10), first);  // only when the field has none
  std::memcpy(first, " 12 ", 4);
  field.FillNull();
  EXPECT_EQ(Stored(field), std::string("0120\0", 5));
  field.Clear();
  EXPECT_EQ(Stored(field), std::string(5, '\0'));
  field.Delete();

  DBField other("N", 3, 0);
  other.Alloc();
  EXPECT_EQ(Stored(other), std::string(4, '\0'));
  other.Delete();
}

// Delete freed whatever buffer the field pointed at, also one lent by SetData (a place in
// a record buffer) or shared by a copy: a free of foreign memory or a double free.
TEST(DBFieldBuffer, DeleteFreesOnlyTheFieldsOwnBuffer) {
  std::string record(16, 'x');
  DBField lent("F", 4, kTypeFreeText);
  lent.SetData(record.data() + 3);
  lent.Delete();
  EXPECT_EQ(lent.GetData(), nullptr);
  EXPECT_EQ(lent.GetLa(), 0);
  EXPECT_EQ(record, std::string(16, 'x'));

  DBField owner("F", 4, kTypeFreeText);
  owner.Alloc();
  owner = "abcd";
  DBField copy(owner);
  DBField assigned;
  assigned = owner;
  EXPECT_EQ(copy.GetData(), owner.GetData());
  copy.Delete();
  assigned.Delete();
  EXPECT_EQ(Stored(owner), Padded("abcd", 4)) << "the copies only let go of the buffer";
  owner.Delete();
}

TEST(DBFieldErrors, NoBufferOrBadLengthIsAClearError) {
  DBField field("F", 5, kTypeFixedText);
  EXPECT_THROW(field.Format("abc"), QVTError);
  EXPECT_THROW(field.Format(1.5), QVTError);
  EXPECT_THROW(field.Copy("abc"), QVTError);
  EXPECT_THROW(field = "abc", QVTError);
  EXPECT_EQ(field.GetInt(), 0);
  EXPECT_EQ(field.TypeCompare(""), kResultEqual);

  EXPECT_THROW(field.SetLa(-1), QVTError);
  EXPECT_THROW(field.SetLaTy(-5, 0), QVTError);
  EXPECT_EQ(field.GetLa(), 5);
  EXPECT_EQ(field.GetTy(), kTypeFixedText);
}

}  // namespace
