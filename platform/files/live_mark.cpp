// LiveMark over a lock on the mark file's first byte, which the system drops when the
// holding process ends however it ends.
#include "platform/files/live_mark.h"

#include "platform/files/file_operations.h"

namespace platform {
namespace {

// A mark names a step and a table or two; nothing longer is read.
constexpr std::size_t kMaxMarkBytes = 4096;

}  // namespace

LiveMark::~LiveMark() { Leave(); }

void LiveMark::Leave() { (void)file_.Close(); }

FileStatus LiveMark::Take(std::string_view path, std::string_view text, bool fresh) {
  if (file_.is_open()) (void)file_.Close();
  OpenOptions options;
  options.write = true;
  options.create = true;
  options.exclusive = fresh;
  options.plain_only = true;
  FileStatus status = file_.Open(path, options);
  if (status.ok()) status = file_.LockBytes(0, 1);
  if (status.ok()) status = Note(text);
  if (!status.ok()) (void)file_.Close();
  return status;
}

// Written over the old text, then cut: a kill in between leaves the new text first, up to
// its line end, which is all a reader takes.
FileStatus LiveMark::Note(std::string_view text) {
  FileStatus status = file_.WriteAt(0, text.data(), text.size());
  if (status.ok()) status = file_.Truncate(static_cast<std::int64_t>(text.size()));
  if (status.ok()) status = file_.Sync();
  return status;
}

FileStatus LiveMark::Clear() {
  if (!file_.is_open()) return FileStatus::Ok();
  // Emptied first: killed before the delete, the mark names no work. A process that took
  // the mark over between the close and the delete holds it open, which the delete
  // respects.
  const std::string path = file_.path();
  FileStatus status = file_.Truncate(0);
  const FileStatus closed = file_.Close();
  if (status.ok()) status = closed;
  const FileStatus deleted = DeleteFile(path);
  if (status.ok() && deleted.code() != FileCode::kShareRefused) status = deleted;
  return status;
}

MarkState ReadMark(std::string_view path, std::string* text) {
  text->clear();
  File file;
  OpenOptions options;
  options.write = true;
  options.plain_only = true;
  const FileStatus opened = file.Open(path, options);
  if (opened.code() == FileCode::kNotFound) return MarkState::kNone;
  if (!opened.ok()) return MarkState::kLive;  // what cannot be looked at is left alone
  const bool live = !file.TestBytes(0, 1).ok();
  text->resize(kMaxMarkBytes);
  std::size_t got = 0;
  if (!file.ReadAt(0, text->data(), text->size(), &got).ok()) got = 0;
  text->resize(got);
  const std::size_t end = text->find('\n');
  text->resize(end == std::string::npos ? 0 : end);
  (void)file.Close();
  return live ? MarkState::kLive : MarkState::kLeft;
}

}  // namespace platform
