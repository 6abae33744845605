// Key values of the current record: key bytes at fixed offsets, the previous generation's
// byte-ordered form, change detection, display keys and field lookups by name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Qvtdb/tables/qvtfile.h"

namespace {

// A table definition of one record type with the given fields and one key over the
// fields `keyFields` (flags as given); buffer laid out and keys linked.
struct KeyTable {
  KeyTable(std::initializer_list<DBField> fields, std::initializer_list<int> keyFields,
           std::int32_t flags) {
    table.Definition().SetFileType(QVTFile::kIsam);
    table.Definition().SetAccessMode(QVTFile::kAccessFixed);
    table.Definition().SetIndexNodeLength(512);
    table.Buffer().AllocDBFields(0, static_cast<int>(fields.size()));
    int i = 1;
    std::int32_t length = 1;
    std::int32_t keyLength = 0;
    for (const DBField& field : fields) {
      table.Buffer().GetDBFields()[i++] = field;
      length += field.GetLa() + 1;
    }
    table.Definition().SetBufferLength(length);
    table.Definition().SetRecordLength(length);
    table.Keys().AllocKeys(1);
    table.Keys().Key(1).Alloc(static_cast<std::int32_t>(keyFields.size()), flags);
    int j = 0;
    for (int number : keyFields) {
      table.Keys().Key(1).SetFieldNumber(j++, number);
      keyLength += table.Buffer().GetDBFields()[number].GetLa();
    }
    table.Keys().Key(1).SetKeyLength(keyLength);
    table.AllocRecordBuffer(0);
    table.Keys().LinkKeyFields();
  }
  DBField& operator[](int i) { return table.Buffer().GetDBFields()[i]; }
  std::string Key() { return std::string(table.Keys().BuildKey(1), static_cast<std::size_t>(table.Keys().GetKeylen(1))); }

  QVTFile table;
};

TEST(KeyValues, FieldsSitAtFixedOffsets) {
  KeyTable t({DBField("A", 5, 8), DBField("B", 3, 8)}, {1, 2}, 0);
  t[1] = "AB";
  t[2] = "X";
  EXPECT_EQ(t.Key(), std::string("AB\0\0\0X\0\0", 8));
}

TEST(KeyValues, PreviousGenerationForm) {
  KeyTable t({DBField("DATUM", 10, 10), DBField("BETRAG", 4, 2), DBField("NAME", 6, 8)}, {1, 2, 3},
             kKeyByteOrdered);
  t[1] = "31.12.2004";
  t[3] = "M\xFC";  // "Mü": the key holds the OEM byte 0x81
  EXPECT_EQ(t.Key(), std::string("2004.12.31") + std::string("0.00") + "M\x81" + std::string(4, '\0'));
  EXPECT_STREQ(t[2].GetData(), "0.00");  // the empty number was set in the record
}

TEST(KeyValues, ChangeDetectionAndDuplicates) {
  KeyTable t({DBField("A", 5, 8), DBField("B", 3, 8)}, {1}, 0);
  t[1] = "AB";
  EXPECT_NE(t.table.Keys().KeyChange(1), 0);  // nothing read yet: every key counts as changed
  EXPECT_FALSE(t.table.IsDuplicate());  // but without a current record no duplicate
  t.table.Keys().RememberKeys();
  EXPECT_EQ(t.table.Keys().KeyChange(1), 0);
  EXPECT_EQ(t.table.Keys().KeyChange(2), 0);  // no such key path
  t[2] = "Z";
  EXPECT_EQ(t.table.Keys().KeyChange(1), 0);
  t[1] = "AC";
  EXPECT_NE(t.table.Keys().KeyChange(1), 0);
  t.table.Keys().ClearOldKeys();
  EXPECT_EQ(std::string(t.table.Keys().GetOldKey(1), 5), std::string(5, '\0'));

  QVTDBKey* current = t.table.Keys().MakeAktDBKey(1);
  EXPECT_EQ(std::string(current->KeyBytes(), 2), "AB");
  TableKeys::DeleteDBKey(current);
  TableKeys::DeleteDBKey(nullptr);
}

// The change is the typed order of the remembered key against the one built now: numbers
// as numbers, where their text orders the other way (-9 is "    -9", -10 "   -10").
// The keys a read remembers are built when first asked, from the record as it was read:
// neither a change of the fields nor a buffer laid out anew since reaches them, and each
// field is taken up to its first zero (a full field has none).
TEST(KeyValues, RememberedKeysAreTheRecordAsRead) {
  KeyTable t({DBField("A", 5, 8), DBField("B", 3, 8), DBField("C", 4, 8)}, {3, 1}, 0);
  std::memcpy(t[1].GetData(), "AB\0XY", 5);  // bytes behind the zero are no part of the key
  std::memcpy(t[3].GetData(), "WXYZ", 4);      // the whole field
  const std::string asRead("WXYZAB\0\0\0", 9);
  ASSERT_EQ(t.Key(), asRead);
  t.table.Keys().RememberKeys();
  t[1] = "QQ";
  t[3] = "R";
  EXPECT_EQ(std::string(t.table.Keys().GetAktKey(1), 9), asRead);
  EXPECT_NE(t.table.Keys().KeyChange(1), 0);
  t.table.AllocRecordBuffer(0);  // the fields get new places
  EXPECT_EQ(std::string(t.table.Keys().GetOldKey(1), 9), asRead);
  QVTDBKey* old = t.table.Keys().MakeOldDBKey(1);
  EXPECT_EQ(std::string(old->KeyBytes(), 9), asRead);
  TableKeys::DeleteDBKey(old);

  // Dropping the as-read keys leaves the current one as read.
  t.table.Keys().RememberKeys();  // the new, empty buffer
  t[1] = "CC";
  t.table.Keys().ClearOldKeys();
  EXPECT_EQ(std::string(t.table.Keys().GetOldKey(1), 9), std::string(9, '\0'));
  EXPECT_EQ(std::string(t.table.Keys().GetAktKey(1), 9), std::string(9, '\0'));
}

// A keyed read checks the record it read against the key of the entry it came by, while
// the read's key is still to be built: the check says what the built key would say, each
// field up to its first zero and zeros behind, whether asked before the key is built or
// after.
TEST(KeyValues, RecordHasEntryKeyAsItsBuiltKeyWould) {
  KeyTable t({DBField("A", 5, 8), DBField("B", 3, 8), DBField("C", 4, 8)}, {3, 1}, 0);
  struct Case {
    std::string c, a;  // the record's fields C (4 bytes) and A (5)
    std::string entry;  // the key of the entry, 9 bytes
    bool has;
  };
  const Case cases[] = {
      {"WXYZ", std::string("AB\0XY", 5), std::string("WXYZAB\0\0\0", 9), true},
      {"WXYZ", std::string("AB\0XY", 5), std::string("WXYZAB\0XY", 9), false},  // behind the zero
      {"WXYZ", std::string("AB\0XY", 5), std::string("WXYZAC\0\0\0", 9), false},
      {"WXYZ", std::string("AB\0XY", 5), std::string("WXYYAB\0\0\0", 9), false},
      {"WXYZ", std::string("AB\0XY", 5), std::string("WXYZA\0\0\0\0", 9), false},
      {"WXYZ", "ABCDE", "WXYZABCDE", true},
      {std::string("WX\0Q", 4), "ABCDE", std::string("WX\0\0ABCDE", 9), true},
      {std::string("WX\0Q", 4), "ABCDE", std::string("WX\0QABCDE", 9), false},
      {std::string(4, '\0'), std::string(5, '\0'), std::string(9, '\0'), true},
      {std::string(4, '\0'), std::string(5, '\0'), std::string(8, '\0') + "\x01", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.c) + " " + testing::PrintToString(c.a) + " against " +
                 testing::PrintToString(c.entry));
    std::memcpy(t[3].GetData(), c.c.data(), 4);
    std::memcpy(t[1].GetData(), c.a.data(), 5);
    TableKeys& keys = t.table.Keys();
    keys.RememberKeys();
    std::memcpy(keys.Key(1).Request().KeyBytes(), c.entry.data(), 9);
    t[3] = "QQQQ";  // the record as read counts, not the buffer
    EXPECT_EQ(keys.RecordHasEntryKey(1), c.has);
    EXPECT_EQ(std::string(keys.GetAktKey(1), 9) == c.entry, c.has);
    EXPECT_EQ(keys.RecordHasEntryKey(1), c.has);  // the key now built
  }
}

TEST(KeyValues, ChangeFollowsTheTypedOrder) {
  KeyTable t({DBField("NR", 6, 0)}, {1}, 0);
  struct Case {
    int remembered;
    int now;
    int sign;
  };
  for (const Case& c : {Case{-9, -10, 1}, Case{-10, -9, -1}, Case{7, 7, 0}, Case{9, 10, -1}}) {
    t[1] = c.remembered;
    t.table.Keys().RememberKeys();
    t[1] = c.now;
    const int change = t.table.Keys().KeyChange(1);
    EXPECT_EQ((change > 0) - (change < 0), c.sign) << c.remembered << " -> " << c.now;
  }
}

TEST(KeyValues, DisplayKeyAndLookups) {
  KeyTable t({DBField("Nummer", 4, 8), DBField("Name", 3, 8)}, {1, 2}, 0);
  t[1] = "  12";
  t[2] = "AB ";
  EXPECT_STREQ(t.table.Keys().GetDisplayKey(1).GetData(), "12/AB");
  EXPECT_STREQ(t.table.Keys().KeySymbol(1, 1).GetData(), "Name");
  EXPECT_EQ(t.table.FieldLink("Name"), &t[2]);
  EXPECT_EQ(t.table.FieldLink("name"), nullptr);
}

}  // namespace
