// A record type of test fields and key definitions over it, with key bytes laid out as
// the table object builds typed keys: each field's value as zero-terminated text at its
// fixed offset, zero bytes after a short value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/fields/qvtkey.h"

namespace fieldtest {

// Field numbers of the test record type.
enum : std::int32_t { kName = 1, kNumber = 2, kDate = 3, kFlag = 4, kBlob = 5, kFieldCount = 5 };

class KeyFixture {
 public:
  KeyFixture();

  // A definition over the given fields, prepared with their total length and linked.
  std::unique_ptr<QVTKey> Define(std::initializer_list<std::int32_t> numbers,
                                 std::int32_t flags = 0);
  // Typed key bytes (key length + 1) of one value per key field.
  static std::string Typed(const QVTKey& key, std::initializer_list<std::string> values);
  // The order of an entry relative to a request bound to key: -1, 0 or 1.
  static int Compare(QVTKey& key, const std::string& entry, std::int64_t entryPosition,
                     const std::string& request, std::int64_t requestPosition);

  DBField fields[kFieldCount + 1];  // field 0 unused, as in a table's field table
};

}  // namespace fieldtest
