// Builders of the descriptors the context and server tests write: a ".DSC" text from lines
// and a ".DBD" chain from records, each record given as its type and its 16-bit values and
// texts in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dvdb51_test {

// Lines joined with carriage return and line feed, ended by the end-of-file character.
inline std::string DscText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "\x1A";
}

class DbdBuilder {
 public:
  DbdBuilder& Record(int type) {
    Close();
    open_ = bytes_.size();
    Put16(type);
    Put16(0);
    Put16(0);
    return *this;
  }
  DbdBuilder& Values(const std::vector<int>& values) {
    for (const int v : values) Put16(v);
    return *this;
  }
  // A text in a field of `width` bytes (0: zero-terminated, as long as it is).
  DbdBuilder& Text(const std::string& text, std::size_t width = 0) {
    std::string field = text;
    if (width == 0)
      field.push_back('\0');
    else
      field.resize(width, '\0');
    bytes_ += field;
    return *this;
  }
  // A header record.
  DbdBuilder& Header(int flags, int storage, const std::string& name, const std::string& file,
                     int names, int keys, int fields, int record_size = 0, int pairs = 0) {
    return Record(1)
        .Values({flags, storage})
        .Text(name, 30)
        .Text(file, 10)
        .Values({names, keys, fields, record_size, pairs});
  }
  // Type 11 with the page slot size, the exclusive and the inverted flags.
  DbdBuilder& FileType(int page_slot, int exclusive = 0, int inverted = 0) {
    return Record(11).Values({0, 0, 0, 0, 0, 3, 0, 0, exclusive, 0, page_slot, inverted, 0, 0});
  }
  std::string Finish() {
    Record(9999);
    Close();
    return bytes_;
  }
  // The bytes so far without an end record.
  std::string Unfinished() {
    Close();
    return bytes_;
  }

 private:
  void Put16(int v) {
    bytes_.push_back(static_cast<char>(v & 0xFF));
    bytes_.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  void Close() {
    if (open_ == std::string::npos) return;
    const std::size_t length = bytes_.size() - open_;
    bytes_[open_ + 2] = static_cast<char>(length & 0xFF);
    bytes_[open_ + 3] = static_cast<char>((length >> 8) & 0xFF);
    if (length & 1) bytes_.push_back('\0');
    open_ = std::string::npos;
  }

  std::string bytes_;
  std::size_t open_ = std::string::npos;
};

}  // namespace dvdb51_test
