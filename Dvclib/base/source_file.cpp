// Sources of the compiler. A file source is opened as a plain file only and read up to
// its bound. It keeps the C library's line reading (fgets): up
// to 511 bytes per call, through the first line feed, then cut at the first line feed or
// carriage return, so a zero byte inside a line ends it early and never runs past the
// buffer. It reads blocks itself and cuts them the same way.
#include "Dvclib/base/source_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "platform/files/read_plain_file.h"

namespace dvclib {

namespace {
SourceFile* g_current_source = nullptr;
}  // namespace

SourceFile::SourceFile() = default;

SourceFile::SourceFile(std::string_view path) : SourceFile(path, path) {}

SourceFile::SourceFile(std::string_view name, std::string_view path) : name_(name) {
  const platform::FileStatus status =
      platform::OpenPlainFile(path, platform::OpenOptions{}, &file_, kLongestSourceFile);
  if (status.ok()) return;
  if (status.code() == platform::FileCode::kNotFound) MacFatalError("Can't open : %s", name_);
  // A fifo, a device, a folder, a file too large to be a source: the reason is said.
  MacFatalError("%s", platform::PlainFileMessage(status, path, kLongestSourceFile));
}

SourceFile::~SourceFile() {
  if (g_current_source == this) g_current_source = nullptr;
}

bool SourceFile::FillBlock() {
  constexpr std::size_t kBlockSize = 64 * 1024;
  if (block_ == nullptr) block_ = std::make_unique<char[]>(kBlockSize);
  block_start_ = 0;
  block_end_ = 0;
  // A file that grew behind the open is read up to the bound only.
  const std::int64_t left = kLongestSourceFile - read_offset_;
  if (left <= 0) return false;
  const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(left, kBlockSize));
  if (!file_.ReadAt(read_offset_, block_.get(), wanted, &block_end_).ok()) block_end_ = 0;
  read_offset_ += static_cast<std::int64_t>(block_end_);
  return block_end_ > 0;
}

const char* SourceFile::ReadLine() {
  std::size_t length = 0;
  if (file_.is_open()) {
    constexpr std::size_t kLongest = kLineBufferSize - 1;
    while (length < kLongest) {
      if (block_start_ == block_end_ && !FillBlock()) break;
      const char* from = block_.get() + block_start_;
      const std::size_t available = std::min(block_end_ - block_start_, kLongest - length);
      const auto* line_feed = static_cast<const char*>(std::memchr(from, '\n', available));
      const std::size_t take = line_feed != nullptr ? static_cast<std::size_t>(line_feed - from) + 1 : available;
      std::memcpy(buffer_ + length, from, take);
      length += take;
      block_start_ += take;
      if (line_feed != nullptr) break;
    }
  }
  if (length == 0) {
    at_end_ = true;
    return nullptr;
  }
  buffer_[length] = '\0';
  ++line_number_;
  buffer_[std::strcspn(buffer_, "\r\n")] = '\0';
  return buffer_;
}

void SourceFile::List(std::string_view text) const {
  if (at_end_ || ListFile == nullptr) return;
  const CompilerState& state = Compiler();
  if (state.source_list_switch != kFlagOn && state.opcode_list_switch != kFlagOn &&
      state.prepro_list_switch != kFlagOn) {
    return;
  }
  std::string line;
  if (state.line_number_switch == kFlagOn) line = std::to_string(line_number_) + ": ";
  line.append(text);
  line += '\n';
  WriteListing(line);
}

void SourceFile::SetCurrent() { g_current_source = this; }

void MemSourceFile::SetLineBuffer(std::string text) {
  text_ = std::move(text);
  cursor_ = 0;
  at_end_ = false;
  line_number_ = 0;
  next_ = nullptr;
}

const char* MemSourceFile::ReadLine() {
  ++line_number_;
  std::size_t end = text_.find_first_of("\r\n", cursor_);
  if (at_end_ || end == std::string::npos) {
    at_end_ = true;
    return nullptr;
  }
  std::size_t start = cursor_;
  cursor_ = end + 1;
  if (text_[end] == '\r' && cursor_ < text_.size() && text_[cursor_] == '\n') ++cursor_;
  text_[end] = '\0';
  const char* line = text_.c_str() + start;
  List(line);
  return line;
}

SourceFile* CurrentSource() { return g_current_source; }

void SetCurrentSource(SourceFile* source) { g_current_source = source; }

void ClearSourceFiles(SourceFile* source) {
  if (g_current_source == nullptr && source != nullptr) {
    delete source;
    return;
  }
  SourceFile* next = g_current_source;
  while (next != nullptr) {
    SourceFile* enclosing = next->Next();
    delete next;
    next = enclosing;
  }
  g_current_source = nullptr;
}

}  // namespace dvclib
