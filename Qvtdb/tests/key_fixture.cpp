// The test record type and typed key layout of the key tests.
#include "Qvtdb/tests/key_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace fieldtest {

KeyFixture::KeyFixture() {
  fields[kName] = DBField("NAME", 10, kTypeFixedText);
  fields[kNumber] = DBField("NUMMER", 5, 0);
  fields[kDate] = DBField("DATUM", 10, kTypeDate);
  fields[kFlag] = DBField("AKTIV", 1, kTypeYesNo);
  fields[kBlob] = DBField("BLOB", 4, kTypeBinary);
}

std::unique_ptr<QVTKey> KeyFixture::Define(std::initializer_list<std::int32_t> numbers,
                                           std::int32_t flags) {
  auto key = std::make_unique<QVTKey>();
  key->Alloc(static_cast<std::int32_t>(numbers.size()), flags);
  std::int32_t j = 0;
  std::int32_t length = 0;
  for (const std::int32_t number : numbers) {
    key->SetFieldNumber(j++, number);
    length += fields[number].GetLa();
  }
  key->AllocKeyBuffers(length, nullptr);
  key->LinkFields(fields, kFieldCount);
  return key;
}

std::string KeyFixture::Typed(const QVTKey& key, std::initializer_list<std::string> values) {
  std::string bytes(static_cast<std::size_t>(key.KeyLength()) + 1, '\0');
  std::size_t offset = 0;
  std::int32_t j = 0;
  for (const std::string& value : values) {
    const auto length = static_cast<std::size_t>(key.Field(j++)->GetLa());
    std::memcpy(bytes.data() + offset, value.data(), std::min(value.size(), length));
    offset += length;
  }
  return bytes;
}

int KeyFixture::Compare(QVTKey& key, const std::string& entry, std::int64_t entryPosition,
                        const std::string& request, std::int64_t requestPosition) {
  QVTDBKey value;
  value.SetDefinition(key.KeyLength(), &key);
  value.Set(request.data(), requestPosition);
  // The index compares a request prepared for its operation: the same order.
  value.PrepareComparisons();
  const int order = value.Compare(entry.data(), entryPosition);
  EXPECT_EQ(value.ComparePrepared(entry.data(), entryPosition), order);
  return order;
}

}  // namespace fieldtest
