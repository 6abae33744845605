// Test helpers that build previous-generation list files byte by byte: records with
// their 16-byte little-endian headers, padded to even lengths, ended by record 9999.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Qvtappl/tests/dbd_bytes.h"

namespace gfltest {

using dbdtest::DbdInts;
using dbdtest::DbdTexts;

// The defaults describe a one-field layout entry, so tests can write {{}} when the content does
// not matter. The texts must not be null, because Layout measures them with strlen.
struct Field {
  std::int32_t type = 8, length = 0, column = 1, line = 1;
  std::uint32_t flags = 0;
  std::int32_t job = 0;
  const char* label = "";
  const char* formula = "";
  const char* symbol = "";
  const char* source = "";
};

class GflBuilder {
 public:
  // The length counts the header and payload but not the padding: 3 bytes of payload give length
  // 19 and 20 bytes written.
  GflBuilder& Record(std::int32_t code, const std::string& payload, std::int32_t count = 0) {
    bytes_ += DbdInts({code, 0, static_cast<std::int32_t>(16 + payload.size()), count});
    bytes_ += payload;
    if (bytes_.size() % 2 != 0) bytes_ += '\0';
    return *this;
  }
  GflBuilder& Names(std::initializer_list<const char*> names) {
    return Record(2, DbdTexts(names), static_cast<std::int32_t>(names.size()));
  }
  // Records 200 to 203, 219 and 220 for the fields.
  GflBuilder& Layout(std::int32_t kind, const std::vector<Field>& fields, const char* formName = "KUNDEN",
                     std::int32_t queryKind = 0, std::int32_t sortField = 0) {
    // The fixed part has 92 bytes: field count and kind at 0, the form name at 42, six numbers
    // from 68 to the end. A name may have up to 25 characters, which leaves its closing zero
    // before byte 68.
    std::string head(92, '\0');
    const auto n = static_cast<std::int32_t>(fields.size());
    std::memcpy(head.data(), DbdInts({n, kind}).data(), 8);
    std::memcpy(head.data() + 42, formName, std::strlen(formName));
    std::memcpy(head.data() + 68, DbdInts({0, 0, 80, 0, queryKind, sortField}).data(), 24);
    head += DbdTexts({"", ""});
    Record(200, head);
    std::string entries;
    for (const Field& f : fields) {
      entries += DbdInts({f.type, f.length, f.column, f.line, 0, 0, static_cast<std::int32_t>(f.flags), f.job});
    }
    Record(201, entries, n);
    auto texts = [&](std::int32_t code, const char* Field::*member) {
      std::string payload;
      // The added 1 copies the closing zero, so an empty text still takes one byte and later texts
      // keep their places.
      for (const Field& f : fields) payload.append(f.*member, std::strlen(f.*member) + 1);
      Record(code, payload);
    };
    texts(202, &Field::label);
    texts(203, &Field::formula);
    texts(219, &Field::symbol);
    texts(220, &Field::source);
    return *this;
  }
  // Field numbers count from 1, and both ends belong to the range.
  GflBuilder& Range(std::int32_t code, std::int32_t first, std::int32_t last, std::int32_t lines = 1) {
    return Record(code, DbdInts({first, last, lines}));
  }
  // Appends the end record to the builder itself, so it is called once, as the last step.
  std::string Finish() {
    Record(9999, "");
    return bytes_;
  }
  // The records so far without an end record, for cut-off files and for computing offsets.
  std::string Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace gfltest
