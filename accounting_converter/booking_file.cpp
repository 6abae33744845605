// Whole-file reading through the platform layer, and the booking file's line reading
// through the engine's FileHandle.
#include "accounting_converter/booking_file.h"

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"
#include "platform/files/read_plain_file.h"

namespace zorb {
namespace {

constexpr int kBookingBufferSize = 16384;
// Configuration, forms and the converter's own outputs read back are small texts.
constexpr std::int64_t kLongestWholeFile = 64 * 1024 * 1024;

}  // namespace

bool ReadWholeFile(const std::string& native_path, std::string* bytes) {
  return platform::ReadPlainFile(native_path, kLongestWholeFile, bytes).ok();
}

BookingFile::BookingFile() = default;

BookingFile::~BookingFile() {
  try {
    Close();
  } catch (const QVTError&) {
    // A read-only use: closing loses nothing.
  }
}

bool BookingFile::Open(const std::string& native_path) {
  Close();
  auto file = std::make_unique<FileHandle>();
  if (file->Open(native_path.c_str(), FileHandle::kShareDenyNone, kBookingBufferSize, true) != FileHandle::kOpened)
    return false;
  file->SetCRLF();
  size_ = file->FileSize();
  file_ = std::move(file);
  lines_read_ = 0;
  return true;
}

void BookingFile::Rewind() {
  file_->Rewind();
  lines_read_ = 0;
}

bool BookingFile::NextLine(std::string_view* line) {
  if (!file_ || size_ == 0 || file_->FEof() != 0) return false;
  file_->Get(line_);
  *line = line_.View();
  ++lines_read_;
  return true;
}

std::int64_t BookingFile::Size() { return file_ ? size_ : 0; }
std::int64_t BookingFile::Position() { return file_ ? file_->FilePos() : 0; }

void BookingFile::Close() {
  if (!file_) return;
  std::unique_ptr<FileHandle> file = std::move(file_);
  file->Close();
  line_ = SString();
}

}  // namespace zorb
