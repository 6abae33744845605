// Stored forms of DBFieldBase and DBField: golden bytes in binary mode, golden lines in
// text mode, round trips, and damaged input refused with the store's errors.
#include <gtest/gtest.h>

#include <string>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/tests/store_util.h"

namespace {

using fieldtest::Bytes;

// Integers take four bytes, lowest byte first. A string's count leaves out its closing zero: KUNDE
// has count 5 but takes 6 bytes after it. The whole form is 4 + 4 + 10 + 9 = 27 bytes, with no
// class name or end mark, unlike the text form.
const Bytes kStoredFieldBinary = {
    0x0A, 0x00, 0x00, 0x00,                                // length 10
    0x08, 0x00, 0x00, 0x00,                                // type code 8
    0x05, 0x00, 0x00, 0x00, 'K', 'U', 'N', 'D', 'E', 0x00,  // symbol
    0x04, 0x00, 0x00, 0x00, 'N', 'a', 'm', 'e', 0x00,      // default type
};
// The base's section is closed before the DBField section opens, so the two follow one another and
// are not nested. The line *eot* ends a string.
const std::string kStoredFieldText =
    "DBFieldBase\n10\n8\nEnd DBFieldBase\nDBField\nKUNDE\n*eot*\nName\n*eot*\nEnd DBField\n";

DBField MakeField() {
  DBField field("KUNDE", 10, kTypeFixedText);
  field.SetDefaultType("Name");
  return field;
}

void ExpectSameField(const DBField& loaded) {
  EXPECT_EQ(loaded.GetLa(), 10);
  EXPECT_EQ(loaded.GetTy(), kTypeFixedText);
  EXPECT_EQ(loaded.Symbol(), "KUNDE");
  EXPECT_EQ(loaded.DefaultType(), "Name");
  EXPECT_EQ(loaded.GetData(), nullptr);  // the value is neither stored nor allocated
}

TEST(DBFieldStore, BinaryGoldenBytes) {
  DBField field = MakeField();
  EXPECT_EQ(fieldtest::StoreBinary(field), kStoredFieldBinary);
  DBField loaded;
  EXPECT_EQ(fieldtest::LoadBinary(loaded, kStoredFieldBinary), 0u);
  ExpectSameField(loaded);
}

TEST(DBFieldStore, TextGoldenLines) {
  DBField field = MakeField();
  EXPECT_EQ(fieldtest::StoreText(field), kStoredFieldText);
  DBField loaded;
  fieldtest::LoadText(loaded, kStoredFieldText);
  ExpectSameField(loaded);
}

TEST(DBFieldStore, BaseAloneAndAValueLeftInPlace) {
  DBFieldBase base(4, 2);
  base.Alloc();
  base.Copy("1.25");
  // The eight bytes are length and type code; the value 1.25 set above does not appear in either
  // form.
  EXPECT_EQ(fieldtest::StoreBinary(base), (Bytes{4, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(fieldtest::StoreText(base), "DBFieldBase\n4\n2\nEnd DBFieldBase\n");
  // Loading takes length and code only; the buffer and its value stay.
  char* buffer = base.GetData();
  // The new length 3 is smaller than the text still in the buffer, so after a load GetLa need not
  // describe the value that GetData points to.
  fieldtest::LoadText(base, "DBFieldBase\n3\n1\nEnd DBFieldBase\n");
  EXPECT_EQ(base.GetLa(), 3);
  EXPECT_EQ(base.GetTy(), 1);
  EXPECT_EQ(base.GetData(), buffer);
  EXPECT_STREQ(base.GetData(), "1.25");
  // The buffer from Alloc is released by hand here. The checks above are EXPECT, not ASSERT, so a
  // failed one does not skip this call.
  base.Delete();
}

TEST(DBFieldStore, ThroughTheObjectStoreByClassName) {
  DBField field = MakeField();
  QVTMemFile file;
  {
    // The writing store ends with this block, before a second store is opened on the same file.
    persistent_QVTMemFile store(file);
    field.flush(store);
  }
  persistent_QVTMemFile store(file);
  std::unique_ptr<persistent> loaded = persistent::load(store);
  // load answers a pointer to the base class, so the cast checks that a DBField was really made;
  // another class would give null and stop at the ASSERT.
  const auto* loadedField = dynamic_cast<const DBField*>(loaded.get());
  ASSERT_NE(loadedField, nullptr);
  ExpectSameField(*loadedField);
}

TEST(DBFieldStore, DamagedFormsAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  // The first case holds length -1, the second ends where the type code should start, and the
  // third announces 50 bytes of symbol but supplies 2.
  const Case cases[] = {
      {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "Load - File Corrupt Error"},
      {"cut after the length", {10, 0, 0, 0}, "persistent - read beyond EOF"},
      {"symbol longer than the data", {10, 0, 0, 0, 8, 0, 0, 0, 50, 0, 0, 0, 'A', 0},
       "persistent - read beyond EOF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DBField loaded;
    try {
      fieldtest::LoadBinary(loaded, c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const QVTError& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
    // A refused load must not leave the -1 of the first case behind as the field's length.
    EXPECT_GE(loaded.GetLa(), 0);
  }
}

}  // namespace
