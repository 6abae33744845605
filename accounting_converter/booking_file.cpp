// Whole-file reading through the platform layer, and the CR LF line walk.
#include "accounting_converter/booking_file.h"

#include "platform/files/file.h"

namespace zorb {

bool ReadWholeFile(const std::string& native_path, std::string* bytes) {
  platform::File file;
  if (!file.Open(native_path, platform::OpenOptions{}).ok()) return false;
  std::int64_t size = 0;
  if (!file.Size(&size).ok()) return false;
  bytes->resize(static_cast<std::size_t>(size));
  std::size_t read = 0;
  if (size > 0 && !file.ReadAt(0, bytes->data(), bytes->size(), &read).ok()) return false;
  bytes->resize(read);
  return true;
}

bool BookingFile::Open(const std::string& native_path) {
  Rewind();
  return ReadWholeFile(native_path, &bytes_);
}

bool BookingFile::NextLine(std::string_view* line) {
  if (position_ >= bytes_.size()) return false;
  const std::string_view rest = std::string_view(bytes_).substr(position_);
  const std::size_t end = rest.find("\r\n");
  if (end == std::string_view::npos) {
    *line = rest;
    position_ = bytes_.size();
  } else {
    *line = rest.substr(0, end);
    position_ += end + 2;
  }
  ++lines_read_;
  return true;
}

}  // namespace zorb
