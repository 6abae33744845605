// Builds previous-generation list-framed files byte by byte for the tests: records of a
// 16-byte head (code, unused, length, count) and a payload, padded to even lengths, ended
// by code 9999.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Qvtcom/base/byte_order.h"

namespace convertest {

inline std::string Ints(std::initializer_list<std::int32_t> values) {
  std::string bytes;
  for (std::int32_t value : values) {
    unsigned char four[4];
    qvtcom::PutI32(four, value);
    bytes.append(reinterpret_cast<const char*>(four), 4);
  }
  return bytes;
}

inline std::string Texts(std::initializer_list<const char*> texts) {
  std::string bytes;
  for (const char* text : texts) {
    bytes += text;
    bytes.push_back('\0');
  }
  return bytes;
}

class ListFile {
 public:
  ListFile& Record(std::int32_t code, const std::string& payload, std::int32_t count = 0) {
    const auto length = static_cast<std::int32_t>(16 + payload.size());
    bytes_ += Ints({code, 0, length, count}) + payload;
    if (bytes_.size() % 2 != 0) bytes_.push_back('\0');
    return *this;
  }
  std::string End() const { return bytes_ + Ints({9999, 0, 16, 0}); }

 private:
  std::string bytes_;
};

}  // namespace convertest
