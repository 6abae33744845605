// The order of key values, which is the order of every index: typed keys field by field
// (German collation, numbers, dates, flags), descending keys, the highest value as an
// upper bound, byte-ordered keys, duplicates by record position; key display texts; and
// the 128-byte limit of key definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/qvtkey.h"
#include "Qvtdb/tests/key_fixture.h"
#include "Qvtdb/tests/store_util.h"

namespace {

using fieldtest::Ansi;
using fieldtest::KeyFixture;
using fieldtest::kBlob;
using fieldtest::kDate;
using fieldtest::kFlag;
using fieldtest::kName;
using fieldtest::kNumber;

struct KeyEntry {
  std::string key;
  std::int64_t position;
};

class KeyOrder : public ::testing::Test, protected KeyFixture {
 protected:
  // Every pair of the list compares in list order, in both roles, and each entry equals
  // itself: the list is strictly ascending as the index sees it.
  static void ExpectAscending(QVTKey& key, const std::vector<KeyEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const KeyEntry& a = entries[i];
      EXPECT_EQ(Compare(key, a.key, a.position, a.key, a.position), 0) << "entry " << i;
      for (std::size_t j = i + 1; j < entries.size(); ++j) {
        const KeyEntry& b = entries[j];
        EXPECT_EQ(Compare(key, a.key, a.position, b.key, b.position), -1) << i << " < " << j;
        EXPECT_EQ(Compare(key, b.key, b.position, a.key, a.position), 1) << j << " > " << i;
      }
    }
  }

  static std::string Highest(const QVTKey& key) {
    return std::string(static_cast<std::size_t>(key.KeyLength()), '\xFF') + '\0';
  }
};

TEST_F(KeyOrder, NumbersAscendAndDescend) {
  auto key = Define({kNumber});
  ExpectAscending(*key, {{Typed(*key, {"  -10"}), 1},
                         {Typed(*key, {"    9"}), 1},
                         {Typed(*key, {"   10"}), 1},
                         {Typed(*key, {"99998"}), 1},
                         {Highest(*key), 1}});
  auto descending = Define({kNumber}, kKeyDescending);
  ExpectAscending(*descending, {{Typed(*key, {"   10"}), 1}, {Typed(*key, {"    9"}), 1}});
}

TEST_F(KeyOrder, DatesAscendUpToTheHighestValue) {
  auto key = Define({kDate});
  ExpectAscending(*key, {{Typed(*key, {""}), 1},
                         {Typed(*key, {"31.12.1999"}), 1},
                         {Typed(*key, {"31.12.2003"}), 1},
                         {Typed(*key, {"01.02.2004"}), 1},
                         {Highest(*key), 1}});
}

TEST_F(KeyOrder, TextsFollowTheGermanCollation) {
  auto key = Define({kName});
  std::vector<KeyEntry> entries;
  // "ÿ" is a kind of "y" to the collation, so nine of them sort before "Zebra"; ten fill
  // the field with 0xFF bytes and are the highest value itself, above every text.
  for (const char* name : {"", "Apfel", "Äpfel", "Bauer", "meier", "Meier", "Muller", "Müller",
                           "ÿÿÿÿÿÿÿÿÿ", "Zebra", "ÿÿÿÿÿÿÿÿÿÿ"}) {
    entries.push_back({Typed(*key, {Ansi(name)}), 1});
  }
  ExpectAscending(*key, entries);
}

TEST_F(KeyOrder, IgnoringCaseLeavesEqualWordsToTheirPositions) {
  auto key = Define({kName}, kKeyIgnoreCase);
  ExpectAscending(*key, {{Typed(*key, {"MEIER"}), 3},
                         {Typed(*key, {"meier"}), 5},
                         {Typed(*key, {"Meier"}), 9},
                         {Typed(*key, {"Meiers"}), 1}});
  // With a descending key the keys turn round but equal keys still ascend by position.
  auto descending = Define({kName}, kKeyIgnoreCase | kKeyDescending);
  ExpectAscending(*descending, {{Typed(*key, {"Meiers"}), 1},
                                {Typed(*key, {"MEIER"}), 3},
                                {Typed(*key, {"meier"}), 5}});
}

TEST_F(KeyOrder, FieldsDecideInKeyOrder) {
  auto key = Define({kName, kNumber, kFlag});
  ExpectAscending(*key, {{Typed(*key, {"Meier", "    2", "1"}), 7},
                         {Typed(*key, {"Meier", "   10", "0"}), 7},
                         {Typed(*key, {"Meier", "   10", "1"}), 7},
                         {Typed(*key, {Ansi("Müller"), "    1", "0"}), 7},
                         {Highest(*key), 7}});
}

TEST_F(KeyOrder, BinaryFieldsTakeNoPart) {
  auto key = Define({kBlob, kName});
  const std::string a = Typed(*key, {std::string("\x01\x02\x03\x04", 4), "A"});
  const std::string b = Typed(*key, {std::string("\x09\x09\x09\x09", 4), "A"});
  EXPECT_EQ(Compare(*key, a, 0, b, 0), 0);
  ExpectAscending(*key, {{b, 1}, {a, 2}, {Typed(*key, {"", "B"}), 1}});
}

TEST_F(KeyOrder, ARequestWithoutPositionMatchesEveryDuplicate) {
  auto key = Define({kName});
  const std::string meier = Typed(*key, {"Meier"});
  for (const std::int64_t position : {std::int64_t{1}, std::int64_t{500}, std::int64_t{1} << 40}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(Compare(*key, meier, position, meier, 0), 0);
  }
  EXPECT_EQ(Compare(*key, meier, 4, meier, 5), -1);
  EXPECT_EQ(Compare(*key, meier, -1, meier, 5), -1);  // positions compare signed
}

TEST_F(KeyOrder, AMissingEntryComparesAsZeroBytes) {
  auto key = Define({kName, kNumber});
  QVTDBKey& request = key->Request();
  request.Set(Typed(*key, {"Meier", "    5"}).data(), 3);
  EXPECT_EQ(request.Compare(nullptr, 3), -1);  // no text before "Meier"
  request.Set(Typed(*key, {"", ""}).data(), 3);
  EXPECT_EQ(request.Compare(nullptr, 3), 0);
  EXPECT_EQ(request.Compare(nullptr, 2), -1);
}

TEST_F(KeyOrder, ByteOrderedKeysCompareBytesUpToTheFirstZero) {
  // The previous generation's keys are 850 text ordered by byte: "Ä" (0x8E) after "Z".
  auto key = Define({kName}, kKeyByteOrdered);
  const std::string umlaut = Typed(*key, {"\x8E" "pfel"});
  ExpectAscending(*key, {{Typed(*key, {"Apfel"}), 1},
                         {Typed(*key, {"Zebra"}), 1},
                         {umlaut, 1},
                         {Highest(*key), 1}});
  std::string a = Typed(*key, {"AB"});
  std::string b = a;
  a[4] = 'X';  // bytes after a zero do not count
  b[4] = 'Y';
  EXPECT_EQ(Compare(*key, a, 0, b, 0), 0);
  // A typed key holds 1252 text and puts "Äpfel" before "Zebra", as the collation does.
  auto typed = Define({kName});
  EXPECT_EQ(Compare(*typed, Typed(*key, {"Zebra"}), 1, Typed(*key, {"\xC4pfel"}), 1), 1);
}

// Values of one field class, fitted to a field of the given length as a table stores them:
// right-aligned numbers (and others the number formatting never leaves), dates in every
// form a user may type, texts with umlauts, ligatures and the highest value.
std::vector<std::string> FieldValues(std::int32_t type, std::size_t length) {
  const auto fit = [&](std::string value) {
    if (value.size() > length) value.erase(0, value.size() - length);
    return value;
  };
  const auto right = [&](const std::string& value) {
    return fit(std::string(length > value.size() ? length - value.size() : 0, ' ') + value);
  };
  std::vector<std::string> values{"", std::string(length, '\xFF')};
  if (type == kTypeYesNo) {
    for (const char* flag : {"0", "1", "\x80", "\x7F"}) values.push_back(flag);
  } else if (type == kTypeDate) {
    for (const char* date : {"31.12.1999", "01.01.2000", "29.02.2004", "29.02.2003", "31.04.2004",
                             "01.01.99", "1.1.2004", "01.01.0050", "00.00.0000", "31.12.9999",
                             "15.06.2024  ", "15.06.2024x", "15.06.202"}) {
      values.push_back(fit(date));
    }
  } else if (type == kTypeFixedText) {
    for (const char* text : {"Apfel", "Äpfel", "apfel", "Meier", "MEIER", "Müller", "Mueller",
                             "Straße", "Strasse", "ÿÿÿ", "ÿAbc", "ab", "a\x01" "b"}) {
      values.push_back(fit(Ansi(text)));
    }
  } else if (type == kTypeBinary) {
    values.push_back(fit("\x01\x02\x03\x04\x05\x06"));
  } else {
    for (const char* number : {"0", "7", "42", "-42", "1.5", "-0.25", "12345678", "99999999",
                               "123456789012", "999999999999999", "1234567890123456", "+5"}) {
      values.push_back(right(number));
    }
    values.push_back(fit("42"));           // left-aligned: ends in zero bytes
    values.push_back(right("4 2"));        // a blank behind a digit
    values.push_back(std::string(length, ' '));
    values.push_back(std::string(length, '0'));
    values.push_back(std::string(length, '9'));
    std::string digits;
    for (std::size_t i = 0; i < length; ++i) digits += static_cast<char>('1' + i % 9);
    values.push_back(digits);
  }
  return values;
}

// The index compares a request prepared once with every entry of its operation. Whatever
// the fields hold, that must give Compare's order: for each key class alone, for numbers
// of one word, two words and beyond the exact digits, for dates whose field is longer than
// the date, for composite, descending and case-blind keys, and for a key shorter than its
// definition, every value against every value.
TEST(KeyOrderPrepared, GivesTheOrderOfCompare) {
  DBField table[] = {DBField(),
                     DBField("N3", 3, 0),
                     DBField("N8", 8, 0),
                     DBField("N12", 12, 2),
                     DBField("N17", 17, 0),
                     DBField("D10", 10, kTypeDate),
                     DBField("D12", 12, kTypeDate),
                     DBField("T10", 10, kTypeFixedText),
                     DBField("F1", 1, kTypeYesNo),
                     DBField("B4", 4, kTypeBinary)};
  constexpr std::int32_t kFields = 9;
  struct Case {
    std::vector<std::int32_t> fields;
    std::int32_t flags;
    std::int32_t shorterBy;  // the request's key length below the fields' total
  };
  const Case cases[] = {
      {{1}, 0, 0},          {{2}, 0, 0},  {{3}, 0, 0},      {{4}, 0, 0},
      {{5}, 0, 0},          {{6}, 0, 0},  {{7}, 0, 0},      {{7}, kKeyIgnoreCase, 0},
      {{8}, 0, 0},          {{2}, kKeyDescending, 0},       {{7, 2}, 0, 0},
      {{5, 3, 8}, kKeyDescending, 0},   {{9, 7}, kKeyIgnoreCase, 0},
      {{7, 2}, 0, 8},       {{7, 2}, 0, 3},   {{2, 7}, 0, 0},  {{8, 1}, 0, 0},
      {{2, 9}, 0, 0},  // a number whose binary field takes no part: the word is the whole order
  };
  int withLead = 0;
  int decidedByLead = 0;
  int equalByWholeLead = 0;
  for (const Case& c : cases) {
    QVTKey key;
    key.Alloc(static_cast<std::int32_t>(c.fields.size()), c.flags);
    std::int32_t total = 0;
    std::vector<std::vector<std::string>> perField;
    for (std::size_t j = 0; j < c.fields.size(); ++j) {
      key.SetFieldNumber(static_cast<std::int32_t>(j), c.fields[j]);
      const DBField& field = table[c.fields[j]];
      total += field.GetLa();
      std::vector<std::string> values =
          FieldValues(field.GetTy(), static_cast<std::size_t>(field.GetLa()));
      // Composite keys take a few values per field, so that every field gets to decide.
      if (c.fields.size() > 1) values.resize(std::min<std::size_t>(values.size(), 6));
      perField.push_back(std::move(values));
    }
    key.AllocKeyBuffers(total, nullptr);
    key.LinkFields(table, kFields);
    const std::int32_t keyLength = total - c.shorterBy;  // the request's own length
    std::vector<std::string> keys{std::string()};
    for (std::size_t j = 0; j < perField.size(); ++j) {
      const auto length = static_cast<std::size_t>(table[c.fields[j]].GetLa());
      std::vector<std::string> longer;
      for (const std::string& start : keys) {
        for (const std::string& value : perField[j]) {
          std::string field(length, '\0');
          std::memcpy(field.data(), value.data(), std::min(value.size(), length));
          longer.push_back(start + field);
        }
      }
      keys = std::move(longer);
    }
    for (std::string& bytes : keys) bytes.resize(static_cast<std::size_t>(keyLength) + 1, '\0');
    SCOPED_TRACE(testing::Message() << "key of fields " << testing::PrintToString(c.fields)
                                    << ", flags " << c.flags << ", length " << keyLength);
    QVTDBKey request;
    request.SetDefinition(keyLength, &key);
    for (const std::string& mine : keys) {
      request.Set(mine.data(), 2);
      request.PrepareComparisons();
      // The lead word, where the request has one, decides as Compare does wherever it
      // decides at all (the index then asks nothing more).
      const DBKeyRequest::LeadWord lead = request.PreparedLead();
      if (lead.of != nullptr) ++withLead;
      for (const std::string& entry : keys) {
        for (const std::int64_t position : {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}}) {
          ASSERT_EQ(request.ComparePrepared(entry.data(), position),
                    request.Compare(entry.data(), position))
              << testing::PrintToString(entry) << " against " << testing::PrintToString(mine);
        }
        const std::uint64_t word = lead.of != nullptr ? lead.of(entry.data() + lead.offset) : 0;
        if (word != 0 && word != lead.mine) {
          ++decidedByLead;
          ASSERT_EQ(word < lead.mine ? -1 : 1, request.Compare(entry.data(), 1))
              << "lead word: " << testing::PrintToString(entry) << " against "
              << testing::PrintToString(mine);
        }
        // A word that is the whole order and equals the request's: the keys are equal.
        if (word != 0 && word == lead.mine && lead.whole) {
          ++equalByWholeLead;
          ASSERT_EQ(request.Compare(entry.data(), 2), 0)
              << "whole lead word: " << testing::PrintToString(entry) << " against "
              << testing::PrintToString(mine);
        }
      }
    }
  }
  // The numbers of one word in an ascending key have a lead word, and it decides most of
  // their comparisons.
  EXPECT_GT(withLead, 0);
  EXPECT_GT(decidedByLead, 100);
  EXPECT_GT(equalByWholeLead, 0);
}

// A request set anew after it was prepared compares its new bytes, prepared or not.
TEST(KeyOrderPrepared, ASetRequestComparesItsNewBytes) {
  fieldtest::KeyFixture fixture;
  auto key = fixture.Define({kNumber});
  QVTDBKey request;
  request.SetDefinition(key->KeyLength(), key.get());
  request.Set("   10", 0);
  request.PrepareComparisons();
  EXPECT_EQ(request.ComparePrepared("    9", 1), -1);
  request.Set("    8", 0);
  EXPECT_EQ(request.ComparePrepared("    9", 1), 1);
  request.PrepareComparisons();
  EXPECT_EQ(request.ComparePrepared("    9", 1), 1);
}

TEST(DBKeyRequest, ComparesBytesThenPositions) {
  DBKeyRequest request(4);
  std::memcpy(request.KeyBytes(), "AB\0C", 4);
  EXPECT_EQ(request.Compare("AB\0D", 9), 0);  // stops at the zero; position 0 matches all
  EXPECT_EQ(request.Compare("AA", 9), -1);
  EXPECT_EQ(request.Compare("\xFF", 9), 1);  // unsigned bytes
  request.SetPosition(9);
  EXPECT_EQ(request.Compare("AB", 9), 0);
  EXPECT_EQ(request.Compare("AB", 10), 1);
  EXPECT_EQ(request.Compare("AB", 8), -1);

  DBKeyRequest copy(request);
  EXPECT_EQ(copy.Position(), 0);
  EXPECT_EQ(copy.KeyLength(), 4);
  EXPECT_EQ(std::string(copy.KeyBytes(), 5), std::string("AB\0C\0", 5));

  DBKeyRequest texts;  // length 0: whole zero-terminated texts
  EXPECT_EQ(texts.Compare("", 1), 0);
  EXPECT_EQ(texts.Compare("A", 1), 1);
  EXPECT_THROW(DBKeyRequest(-1), QVTError);
}

class KeyDefinition : public ::testing::Test, protected KeyFixture {};

TEST_F(KeyDefinition, KeyStringShowsFieldsPaddedAndTheLastTrimmed) {
  auto key = Define({kName, kBlob, kNumber});
  QVTDBKey value;
  value.SetDefinition(key->KeyLength(), key.get());
  value.Set(Typed(*key, {"Meier", std::string("\x01\x00\x02\x00", 4), "42   "}).data(), 0);
  EXPECT_EQ(value.GetKeyString(), "Meier     42");

  auto numberLast = Define({kName, kNumber});
  value.SetDefinition(numberLast->KeyLength(), numberLast.get());
  value.Set(Typed(*numberLast, {"AB", "   42"}).data(), 0);
  EXPECT_EQ(value.GetKeyString(), "AB           42");
}

TEST_F(KeyDefinition, CopiesKeepTheirOwnDefinition) {
  auto key = Define({kName, kNumber}, kKeyIgnoreCase);
  std::memcpy(key->AktKey(), "current", 7);
  QVTKey copy(*key);
  EXPECT_TRUE(copy == *key);
  EXPECT_EQ(copy.FieldNumber(1), kNumber);
  EXPECT_EQ(copy.Field(1), &fields[kNumber]);
  EXPECT_STREQ(copy.AktKey(), "current");
  EXPECT_EQ(copy.Request().Definition(), &copy);

  const std::string meier = Typed(*key, {"MEIER", "    1"});
  auto value = std::make_unique<QVTDBKey>();
  value->SetDefinition(key->KeyLength(), key.get());
  value->Set(Typed(*key, {"meier", "    1"}).data(), 4);
  QVTDBKey valueCopy(*value);
  EXPECT_TRUE(valueCopy.OwnsDefinition());
  EXPECT_NE(valueCopy.Definition(), key.get());
  value.reset();
  key.reset();  // the copy's definition is its own
  EXPECT_EQ(valueCopy.Compare(meier.data(), 3), 0);  // copies have position 0
  EXPECT_EQ(valueCopy.GetKeyString(), "meier         1");
}

TEST_F(KeyDefinition, DefinitionsDifferByCountFlagsOrLength) {
  auto a = Define({kName, kNumber});
  auto b = Define({kDate, kNumber});  // other fields of the same total length
  EXPECT_TRUE(*a == *b);
  auto c = Define({kName, kNumber}, kKeyDescending);
  EXPECT_FALSE(*a == *c);
  auto d = Define({kName});
  EXPECT_FALSE(*a == *d);
}

// Keys are at most 128 bytes: the table builds them in a 128-byte work area and the index
// keeps 128 key bytes in its work entry, so a longer definition is refused when it is made.
TEST_F(KeyDefinition, KeysLongerThan128BytesAreRefused) {
  QVTKey key;
  key.Alloc(1, 0);
  key.SetFieldNumber(0, kName);
  EXPECT_NO_THROW(key.SetKeyLength(128));
  try {
    key.SetKeyLength(129);
    ADD_FAILURE() << "a 129-byte key was accepted";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.what(), "QVTKey: key too long (129 bytes, at most 128)");
  }
  EXPECT_EQ(key.KeyLength(), 128);
  EXPECT_THROW(key.AllocKeyBuffers(129, nullptr), QVTError);
  EXPECT_THROW(key.AllocKeyBuffers(-1, nullptr), QVTError);
  EXPECT_EQ(key.AktKey(), nullptr);
  EXPECT_THROW(key.Alloc(129, 0), QVTError);
  EXPECT_THROW(key.Alloc(-1, 0), QVTError);

  // Thirteen ten-byte fields need 130 bytes: linking them to a 128-byte key fails.
  QVTKey wide;
  wide.Alloc(13, 0);
  for (int j = 0; j < 13; ++j) wide.SetFieldNumber(j, kName);
  wide.AllocKeyBuffers(128, nullptr);
  EXPECT_THROW(wide.LinkFields(fields, fieldtest::kFieldCount), QVTError);
  EXPECT_FALSE(wide.IsLinked());

  // Stored definitions with a longer key do not load.
  QVTKey loaded;
  EXPECT_THROW(fieldtest::LoadText(loaded, "QVTKey\n1\n200\n0\n1\n0\n0\nEnd QVTKey\n"), QVTError);
  EXPECT_EQ(loaded.KeyLength(), 0);
}

// A field class of the document model: larger than DBField, stepped by its SizeOf.
struct WideField : DBField {
  std::int32_t SizeOf() const override { return static_cast<std::int32_t>(sizeof(WideField)); }
  char extra[40] = {};
};

TEST_F(KeyDefinition, LinksFieldsOfDerivedClasses) {
  WideField wide[4];
  wide[1].SetLaTy(6, kTypeFixedText);
  wide[2].SetLaTy(3, 0);
  wide[3].SetLaTy(10, kTypeDate);
  QVTKey key;
  key.Alloc(2, 0);
  key.SetFieldNumber(0, 3);
  key.SetFieldNumber(1, 2);
  key.AllocKeyBuffers(13, nullptr);
  key.LinkFields(wide, 3);
  EXPECT_EQ(key.Field(0), &wide[3]);
  EXPECT_EQ(key.Field(1), &wide[2]);
}

TEST_F(KeyDefinition, LinkingChecksFieldNumbers) {
  QVTKey key;
  key.Alloc(2, 0);
  key.SetFieldNumber(0, kName);
  key.SetFieldNumber(1, 6);  // the record type has 5 fields
  key.AllocKeyBuffers(20, nullptr);
  EXPECT_THROW(key.LinkFields(fields, fieldtest::kFieldCount), QVTError);
  EXPECT_FALSE(key.IsLinked());
  EXPECT_EQ(key.Field(0), nullptr);

  // A typed key without linked fields cannot compare; a byte-ordered one can.
  QVTDBKey value;
  value.SetDefinition(key.KeyLength(), &key);
  EXPECT_THROW(value.Compare(std::string(21, '\0').data(), 0), QVTError);
  value.PrepareComparisons();
  EXPECT_THROW(value.ComparePrepared(std::string(21, '\0').data(), 0), QVTError);
  key.SetFlags(kKeyByteOrdered);
  EXPECT_EQ(value.Compare(std::string(21, '\0').data(), 0), 0);
}

}  // namespace
