// Test helpers that build ".DBD" descriptor bytes: 32-bit words in file byte order,
// zero-ended texts, and a descriptor put together block by block.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "Qvtcom/base/byte_order.h"

namespace dbdtest {

inline std::string DbdInts(std::initializer_list<std::int32_t> values) {
  std::string bytes;
  for (const std::int32_t value : values) {
    unsigned char word[4];
    qvtcom::PutI32(word, value);
    bytes.append(reinterpret_cast<const char*>(word), 4);
  }
  return bytes;
}

inline std::string DbdTexts(std::initializer_list<const char*> texts) {
  std::string bytes;
  for (const char* text : texts) bytes.append(text, std::strlen(text) + 1);
  return bytes;
}

// A descriptor: the file header block, then the blocks added, each padded to an even
// length (the length in its header stays odd).
class DbdBuilder {
 public:
  DbdBuilder() { Block(0, ""); }
  DbdBuilder& Block(std::int32_t tag, const std::string& payload, std::int32_t entries = 0) {
    bytes_ += DbdInts({tag, 0, static_cast<std::int32_t>(16 + payload.size()), entries});
    bytes_ += payload;
    if (bytes_.size() % 2 != 0) bytes_ += '\x55';
    return *this;
  }
  std::string Finish() {
    Block(9999, "");
    return bytes_;
  }

 private:
  std::string bytes_;
};

}  // namespace dbdtest
