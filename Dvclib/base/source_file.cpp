// Sources of the compiler. A file source keeps the C library's line reading: up to 511
// bytes per call, cut at the first line feed and the first carriage return, so a zero
// byte inside a line ends it early and never runs past the buffer.
#include "Dvclib/base/source_file.h"

#include <cstring>
#include <utility>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "platform/files/c_stream.h"

namespace dvclib {

namespace {
SourceFile* g_current_source = nullptr;
}  // namespace

SourceFile::SourceFile() = default;

SourceFile::SourceFile(std::string_view path) : SourceFile(path, path) {}

SourceFile::SourceFile(std::string_view name, std::string_view path) : name_(name) {
  stream_ = platform::OpenStream(path, "rb");
  if (stream_ == nullptr) MacFatalError("Can't open : %s", name_);
}

SourceFile::~SourceFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (g_current_source == this) g_current_source = nullptr;
}

const char* SourceFile::ReadLine() {
  if (stream_ == nullptr || std::fgets(buffer_, kLineBufferSize, stream_) == nullptr) {
    at_end_ = true;
    return nullptr;
  }
  ++line_number_;
  buffer_[std::strcspn(buffer_, "\r\n")] = '\0';
  return buffer_;
}

void SourceFile::List(std::string_view text) const {
  if (at_end_ || ListFile == nullptr) return;
  if (SourceListSwitch != kFlagOn && OpCodeListSwitch != kFlagOn && PreProListSwitch != kFlagOn) {
    return;
  }
  std::string line;
  if (LineNumberSwitch == kFlagOn) line = std::to_string(line_number_) + ": ";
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
