/*
 * Builds the fixed-width fields of a booking and writes them through a memory buffer to a
 * temporary file. Create must come first; PutField collects fields, and Close writes the rest and
 * keeps the file. An error while writing goes through Fail, which deletes the file before it
 * throws.
 */
#include "Qvt/rules/booking_text_file.h"

#include <cstdio>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "platform/files/file_operations.h"

namespace {

constexpr std::size_t kBufferBytes = 4096;

}  // namespace

BookingTextFile::~BookingTextFile() {
  if (open_) Discard();
}

std::string BookingTextFile::FormatField(int number, int length, int type, std::string_view value) {
  if (number == 0) return {};
  char head[16];
  // Number 12, length 5, type 1 and value AB give nine places of head, " 12  5  1", then AB and
  // three blanks.
  std::snprintf(head, sizeof head, "%3d%3d%3d", number, length, type);
  std::string field(head);
  const std::size_t width = length > 0 ? static_cast<std::size_t>(length) : 0;
  std::string text(value.substr(0, width));
  text.resize(width, ' ');
  field += text;
  if (number == kLineEndField) field += "\r\n";
  return field;
}

void BookingTextFile::Create() {
  name_ = MakeTemp(".$TM");
  platform::OpenOptions options;
  options.write = true;
  options.truncate = true;
  const platform::FileStatus status = file_.Open(name_, options);
  if (!status.ok()) {
    const std::string why = status.text();
    (void)platform::DeleteFile(name_);
    name_.clear();
    throw QVTError(("Kann Buchungsdatei nicht anlegen: " + why).c_str());
  }
  open_ = true;
  written_ = 0;
  buffer_.clear();
  buffer_.reserve(kBufferBytes);
}

void BookingTextFile::PutField(int number, int length, int type, std::string_view value) {
  if (!open_) throw QVTError("Buchungsdatei ist nicht offen");
  buffer_ += FormatField(number, length, type, value);
  // Tested after the whole field is added, so the buffer can pass 4096 bytes and a write ends on a
  // field boundary.
  if (buffer_.size() >= kBufferBytes) Flush();
}

void BookingTextFile::Flush() {
  if (buffer_.empty()) return;
  const platform::FileStatus status = file_.WriteAt(written_, buffer_.data(), buffer_.size());
  if (!status.ok()) Fail(status.text());
  written_ += static_cast<std::int64_t>(buffer_.size());
  buffer_.clear();
}

void BookingTextFile::Close() {
  if (!open_) return;
  Flush();
  const platform::FileStatus status = file_.Close();
  if (!status.ok()) Fail(status.text());
  // Cleared last, because Fail relies on open_ to close the file before deleting it.
  open_ = false;
}

// name_ outlives Close, so a call after a successful Close still deletes the finished file.
void BookingTextFile::Discard() {
  if (open_) (void)file_.Close();
  open_ = false;
  buffer_.clear();
  if (!name_.empty()) (void)platform::DeleteFile(name_);
}

void BookingTextFile::Fail(const std::string& why) {
  const std::string name = name_;
  Discard();
  throw QVTError(("Fehler beim Schreiben der Buchungsdatei " + name + ": " + why).c_str());
}
