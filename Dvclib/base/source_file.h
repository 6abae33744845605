// The compiler's input: sources read line by line. A SourceFile reads a file from disk, a
// MemSourceFile a text held in memory (the designer's generated source). Included files
// form a chain through `next`; one source is current, and its name and line number
// prefix every message. Sources are made with new; ClearSourceFiles destroys them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Dvclib/export.h"
#include "platform/files/file.h"

namespace dvclib {

class DVCLIB_API SourceFile {
 public:
  // Longest piece of a file line returned at once; longer lines come in pieces.
  static constexpr int kLineBufferSize = 512;
  // Longest source file read: far beyond any program, and what is read past it is not.
  static constexpr std::int64_t kLongestSourceFile = std::int64_t{64} << 20;

  // An empty source: no name, no stream (the base of MemSourceFile).
  SourceFile();
  // Opens the file (any letter case, Windows form or not) for reading, as a plain file
  // only; fatal "Can't open : <path>" when it is missing or cannot be opened, and the
  // German sentence naming the file when it is a fifo, a device, a folder or longer than
  // kLongestSourceFile.
  explicit SourceFile(std::string_view path);
  // Named `name` (messages, debug information) but read from `path`: the caller's path as
  // typed, which the file system finds without a search for its letter case.
  SourceFile(std::string_view name, std::string_view path);
  virtual ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // The next line without its line end, or null at the end of the source. The text stays
  // valid until the next call. A file line longer than 511 characters is returned in
  // pieces, each counted as a line.
  virtual const char* ReadLine();

  // Writes a listed source line: only while the source is not at its end, a list stream
  // is set and a listing switch is on; "<n>: " in front when Compiler().line_number_switch is on.
  void List(std::string_view text) const;

  // Makes this source the current one.
  void SetCurrent();

  const std::string& Name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  int LineNumber() const { return line_number_; }
  bool AtEnd() const { return at_end_; }
  SourceFile* Next() const { return next_; }
  void SetNext(SourceFile* next) { next_ = next; }

 protected:
  std::string name_;
  int line_number_ = 0;
  bool at_end_ = false;
  SourceFile* next_ = nullptr;

 private:
  // Takes the next block of the file into block_; false at its end (or a read error).
  bool FillBlock();

  platform::File file_;
  std::int64_t read_offset_ = 0;
  char buffer_[kLineBufferSize] = {};
  // The file is read in blocks and cut into lines here, as the C library's line reading
  // would cut it, without a call into the library for every line.
  std::unique_ptr<char[]> block_;
  std::size_t block_start_ = 0;
  std::size_t block_end_ = 0;
};

class DVCLIB_API MemSourceFile : public SourceFile {
 public:
  MemSourceFile() = default;

  // Takes the text to read (any content), resets the line count, the end and the chain.
  // A line ends at CR, CR LF or LF; a last piece without a line end is never returned, so
  // a text to compile ends with a line end.
  void SetLineBuffer(std::string text);

  // The next line (listed through List), or null at the end. Each call counts a line,
  // also the one that finds the end.
  const char* ReadLine() override;

 private:
  std::string text_;
  std::size_t cursor_ = 0;
};

// The source whose name and line prefix messages; null when none.
DVCLIB_API SourceFile* CurrentSource();
DVCLIB_API void SetCurrentSource(SourceFile* source);

// With a current source, or with a null argument: destroys every source from the current
// one along the chain of enclosing sources, and none is current afterwards. Otherwise
// destroys only the given source.
DVCLIB_API void ClearSourceFiles(SourceFile* source);

}  // namespace dvclib
