// Result of reading, checking or writing a compiled program image: ok, or what is wrong
// and where. Readers never assert on image bytes; every fault comes back as a DxStatus.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace dvcommon {

enum class DxStatusCode {
  kOk,
  kNotDxImage,      // too short for a header, or the first record is no 9001 header
  kCorrupt,         // a length, offset, count or reference does not fit the image
  kInvalidProgram,  // the in-memory program cannot be written (a name too long ...)
};

class [[nodiscard]] DxStatus {
 public:
  DxStatus() = default;  // ok

  static DxStatus NotDxImage(std::string message) {
    return DxStatus(DxStatusCode::kNotDxImage, 0, std::move(message));
  }
  // `offset`: byte offset in the image of the record or field at fault, or -1 when the
  // fault lies in the relation between records (the message names them).
  static DxStatus Corrupt(std::int64_t offset, std::string message) {
    return DxStatus(DxStatusCode::kCorrupt, offset, std::move(message));
  }
  static DxStatus InvalidProgram(std::string message) {
    return DxStatus(DxStatusCode::kInvalidProgram, -1, std::move(message));
  }

  bool ok() const { return code_ == DxStatusCode::kOk; }
  DxStatusCode code() const { return code_; }
  std::int64_t offset() const { return offset_; }
  const std::string& message() const { return message_; }

 private:
  DxStatus(DxStatusCode code, std::int64_t offset, std::string message)
      : code_(code), offset_(offset), message_(std::move(message)) {}

  DxStatusCode code_ = DxStatusCode::kOk;
  std::int64_t offset_ = -1;
  std::string message_;
};

// Builds a status message from texts and numbers; numbers are formatted without regard
// to the process locale.
class MessageText {
 public:
  MessageText& operator<<(std::string_view text) {
    text_.append(text);
    return *this;
  }
  template <typename Int, typename = std::enable_if_t<std::is_integral_v<Int>>>
  MessageText& operator<<(Int value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, result.ptr);
    return *this;
  }
  operator std::string() const { return text_; }

 private:
  std::string text_;
};

}  // namespace dvcommon
