// persistent_file over a C stream. BytesLeft measures the file's end with fseek only when
// the store wrote since, or the position passed the end last measured (seeking drops the
// stream's read buffer, so measuring on every call would cost a refill each time).
#include "Qvtcom/store/persistent_file.h"

#include <string>

#include "Qvtcom/base/native_command.h"
#include "platform/files/c_stream.h"

namespace {

class StreamSource final : public qvtcom::CharSource {
 public:
  explicit StreamSource(std::FILE* stream) : stream_(stream) {}
  int Get() override { return std::getc(stream_); }
  void Unget(int c) override { std::ungetc(c, stream_); }

 private:
  std::FILE* stream_;
};

}  // namespace

persistent_file::persistent_file() : stream_(stdin) {}

persistent_file::persistent_file(std::FILE* stream) : stream_(stream) {}

persistent_file::~persistent_file() {
  if (ownsStream_ && stream_ != nullptr) std::fclose(stream_);
}

std::FILE* persistent_file::open(const char* path, const char* mode) {
  if (ownsStream_ && stream_ != nullptr) std::fclose(stream_);
  SetBinary(false);
  // Stored documents name their files Windows-style; the system wants native UTF-8 paths.
  stream_ = platform::OpenNativeStream(NativeFileName(path), mode);
  ownsStream_ = stream_ != nullptr;
  knownEnd_ = -1;
  return stream_;
}

void persistent_file::close() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  ownsStream_ = false;
  knownEnd_ = -1;
}

std::size_t persistent_file::write(const void* data, std::size_t itemSize,
                                   std::size_t itemCount) {
  if (stream_ == nullptr) return 0;
  knownEnd_ = -1;
  return std::fwrite(data, itemSize, itemCount, stream_);
}

std::size_t persistent_file::read(void* buffer, std::size_t itemSize, std::size_t itemCount) {
  if (stream_ == nullptr) return 0;
  return std::fread(buffer, itemSize, itemCount, stream_);
}

std::size_t persistent_file::readint(void* buffer) { return read(buffer, 4, 1); }

char* persistent_file::gets(char* buffer, int size) {
  if (stream_ == nullptr || size < 1) return nullptr;
  int len = 0;
  int c = 0;
  while (len < size - 1 && (c = std::getc(stream_)) != EOF) {
    buffer[len++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (len == 0 && size > 1) return nullptr;  // end of file
  if (len > 0 && buffer[len - 1] == '\n') --len;
  if (len > 0 && buffer[len - 1] == '\r') --len;
  buffer[len] = 0;
  return buffer;
}

std::int64_t persistent_file::BytesLeft() {
  if (stream_ == nullptr) return 0;
  const long position = std::ftell(stream_);
  if (position < 0) return -1;
  if (knownEnd_ < position) {
    if (std::fseek(stream_, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(stream_);
    if (std::fseek(stream_, position, SEEK_SET) != 0 || end < 0) return -1;
    knownEnd_ = end;
  }
  return knownEnd_ - position;
}

int persistent_file::FormatOut(const char* format, std::span<const qvtcom::FormatArg> args) {
  if (stream_ == nullptr) return -1;
  const std::string text = qvtcom::FormatText(format, args);
  knownEnd_ = -1;
  return std::fwrite(text.data(), 1, text.size(), stream_) == text.size() ? 0 : -1;
}

int persistent_file::ScanIn(const char* format, std::span<const qvtcom::ScanArg> targets) {
  if (stream_ == nullptr) return -1;
  StreamSource source(stream_);
  return qvtcom::ScanText(source, format, targets);
}
