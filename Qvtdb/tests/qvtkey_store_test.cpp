// Stored forms of key requests, key values and key definitions: golden bytes and lines,
// raw key bytes that begin with blanks in text mode, key values that come back with an
// owned definition, and damaged forms refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/qvtkey.h"
#include "Qvtdb/tests/key_fixture.h"
#include "Qvtdb/tests/store_util.h"

namespace {

using fieldtest::Bytes;
using fieldtest::KeyFixture;

// Key "  7A" (a right-aligned number leaves leading blanks) at position 0x0102030405.
const Bytes kRequestBinary = {
    0x04, 0x00, 0x00, 0x00,                          // key length
    ' ', ' ', '7', 'A',                              // key bytes
    0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00,  // position
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // two reserved integers
};
// The key bytes carry no line end of their own, so the position follows them directly: "  7A" and
// then 4328719365, which is 0x0102030405 in decimal. Only the length line tells a reader where the
// key stops, and the two leading blanks must survive.
const std::string kRequestText = "DBKeyRequest\n4\n  7A4328719365\n0\n0\nEnd DBKeyRequest\n";

// Flags 3 is kKeyIgnoreCase (1) together with kKeyDescending (2). The field numbers stand between
// the flags and the reserved integers, one for each field counted at the start.
const Bytes kKeyBinary = {
    0x02, 0x00, 0x00, 0x00,  // fields
    0x0F, 0x00, 0x00, 0x00,  // key length
    0x03, 0x00, 0x00, 0x00,  // flags
    0x01, 0x00, 0x00, 0x00,  // field numbers
    0x02, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00,  // two reserved integers
    0x00, 0x00, 0x00, 0x00,
};
const std::string kKeyText = "QVTKey\n2\n15\n3\n1\n2\n0\n0\nEnd QVTKey\n";

DBKeyRequest MakeRequest() {
  DBKeyRequest request(4);
  std::memcpy(request.KeyBytes(), "  7A", 4);
  request.SetPosition(0x0102030405);
  return request;
}

void ExpectSameRequest(const DBKeyRequest& loaded) {
  EXPECT_EQ(loaded.KeyLength(), 4);
  // Five bytes are compared for a four-byte key, so the zero byte behind the key is checked too.
  EXPECT_EQ(std::string(loaded.KeyBytes(), 5), std::string("  7A\0", 5));
  EXPECT_EQ(loaded.Position(), 0x0102030405);
}

TEST(KeyStore, RequestGoldenForms) {
  DBKeyRequest request = MakeRequest();
  EXPECT_EQ(fieldtest::StoreBinary(request), kRequestBinary);
  EXPECT_EQ(fieldtest::StoreText(request), kRequestText);
  DBKeyRequest fromBinary;
  EXPECT_EQ(fieldtest::LoadBinary(fromBinary, kRequestBinary), 0u);
  ExpectSameRequest(fromBinary);
  DBKeyRequest fromText;
  fieldtest::LoadText(fromText, kRequestText);
  ExpectSameRequest(fromText);
}

TEST(KeyStore, DefinitionGoldenForms) {
  QVTKey key;
  key.Alloc(2, kKeyIgnoreCase | kKeyDescending);
  key.SetFieldNumber(0, 1);
  key.SetFieldNumber(1, 2);
  // The length is set by hand because no fields are linked here that it could be checked against.
  // No key buffers are allocated either.
  key.SetKeyLength(15);
  EXPECT_EQ(fieldtest::StoreBinary(key), kKeyBinary);
  EXPECT_EQ(fieldtest::StoreText(key), kKeyText);

  for (int textMode = 0; textMode < 2; ++textMode) {
    SCOPED_TRACE(textMode);
    QVTKey loaded;
    if (textMode != 0) {
      fieldtest::LoadText(loaded, kKeyText);
    } else {
      fieldtest::LoadBinary(loaded, kKeyBinary);
    }
    // Equality looks at field count, flags and key length but not at which fields are used, so the
    // field numbers need checks of their own.
    EXPECT_TRUE(loaded == key);
    EXPECT_EQ(loaded.FieldNumber(0), 1);
    EXPECT_EQ(loaded.FieldNumber(1), 2);
    EXPECT_FALSE(loaded.IsLinked());
    EXPECT_EQ(loaded.AktKey(), nullptr);
  }
}

class KeyValueStore : public ::testing::Test, protected KeyFixture {};

TEST_F(KeyValueStore, KeyValueComesBackWithItsOwnDefinition) {
  auto key = Define({fieldtest::kName, fieldtest::kNumber}, kKeyIgnoreCase);
  QVTDBKey value;
  value.SetDefinition(key->KeyLength(), key.get());
  value.Set(Typed(*key, {"Meier", "   12"}).data(), 77);

  const Bytes binary = fieldtest::StoreBinary(value);
  // The head is 4 length bytes, 15 key bytes and 8 position bytes, 27 in all. The name is filled
  // with zeros to ten bytes, the number keeps its leading blanks in five.
  const Bytes expectedHead = {15, 0, 0, 0, 'M', 'e', 'i', 'e', 'r', 0, 0, 0, 0, 0,
                              ' ', ' ', ' ', '1', '2', 77, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_GE(binary.size(), expectedHead.size());
  EXPECT_EQ(Bytes(binary.begin(), binary.begin() + 27), expectedHead);
  // The 28 bytes are seven four-byte integers: count, length, flags, two field numbers and two
  // reserved ones.
  EXPECT_EQ(binary.size(), 27u + 8 + 28 + 8);  // request, reserved, key (2 fields), reserved

  const std::string text = fieldtest::StoreText(value);
  // The name's zero bytes are part of the text, so its length has to come from sizeof, less the
  // closing zero. In "1277" the key ends after 12 and position 77 begins.
  static const char kValueText[] =
      "DBKeyRequest\n15\nMeier\0\0\0\0\0   1277\n0\n0\nEnd DBKeyRequest\n"
      "QVTDBKey\nQVTKey\n2\n15\n1\n1\n2\n0\n0\nEnd QVTKey\n0\n0\nEnd QVTDBKey\n";
  EXPECT_EQ(text, std::string(kValueText, sizeof kValueText - 1));

  QVTDBKey fromBinary;
  EXPECT_EQ(fieldtest::LoadBinary(fromBinary, binary), 0u);
  QVTDBKey fromText;
  fieldtest::LoadText(fromText, text);
  for (QVTDBKey* loaded : {&fromBinary, &fromText}) {
    ASSERT_TRUE(loaded->OwnsDefinition());
    QVTKey& definition = *loaded->Definition();
    EXPECT_TRUE(definition == *key);
    EXPECT_EQ(loaded->Position(), 77);
    // Once its fields are linked, the loaded key orders entries as the original does.
    definition.LinkFields(fields, fieldtest::kFieldCount);
    // Differs from the stored key only in case, which kKeyIgnoreCase disregards, so the position
    // decides: 77 compares equal, while 78 lies behind the request and gives 1.
    const std::string entry = Typed(*key, {"MEIER", "   12"});
    EXPECT_EQ(loaded->Compare(entry.data(), 77), value.Compare(entry.data(), 77));
    EXPECT_EQ(loaded->Compare(entry.data(), 78), 1);
    EXPECT_EQ(loaded->GetKeyString(), "Meier        12");
  }
}

TEST(KeyStore, DamagedFormsAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  // The first form is complete, so nothing but its length of 129 can be the reason for refusal.
  // The last announces three field numbers and brings one.
  const Case cases[] = {
      {"key longer than 128", {1, 0, 0, 0, 129, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0},
       "QVTKey: key too long (129 bytes, at most 128)"},
      {"negative field count", {0xFF, 0xFF, 0xFF, 0xFF, 10, 0, 0, 0, 0, 0, 0, 0},
       "QVTKey: invalid number of key fields -1 (at most 128)"},
      {"field numbers cut off", {3, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
       "persistent - read beyond EOF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVTKey loaded;
    try {
      fieldtest::LoadBinary(loaded, c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const QVTError& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
    // A refused load leaves the definition empty, even when count 3 and length 10 had been
    // readable before the data ran out.
    EXPECT_EQ(loaded.FieldCount(), 0);
    EXPECT_EQ(loaded.KeyLength(), 0);
  }

  // The lengths are 2147483647, -2 and 3. The third key is complete, but no position follows it.
  const Bytes requests[] = {
      {0xFF, 0xFF, 0xFF, 0x7F, 'A'},  // a length far beyond the data
      {0xFE, 0xFF, 0xFF, 0xFF},        // a negative length
      {3, 0, 0, 0, 'A', 'B', 'C'},     // the position missing
  };
  for (const Bytes& bytes : requests) {
    DBKeyRequest loaded;
    EXPECT_THROW(fieldtest::LoadBinary(loaded, bytes), QVTError);
  }
}

}  // namespace
