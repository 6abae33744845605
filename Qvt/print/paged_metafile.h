// The page file of a form printed for preview or reverse order: a header of our own, then
// per page a record of four little-endian 32-bit values (previous page's byte count, this
// page's byte count, page width, page height) and the page's bytes (a serialised
// QPicture), and an end record (last page's byte count, 0, 0, 0). The back links let a
// reader walk the pages from the end as well.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/print/export.h"

namespace qvtprint {

struct PageFileHeader {
  std::uint32_t pageCount = 0;
  std::string title;       // at most 255 bytes are kept
  std::string outputFile;  // at most 255 bytes are kept
};

struct PageFileEntry {
  std::uint64_t offset = 0;  // of the page's bytes
  std::uint32_t size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class QVT_REPORTS_PRINT_API PagedMetaFile {
 public:
  static constexpr std::size_t kHeaderSize = 8 + 4 + 256 + 256;
  static constexpr std::size_t kRecordSize = 16;

  // Writing: creates the file anew (false when it cannot be created).
  bool Create(const std::string& path);
  // Creates a new file of its own in the temporary folder (mkstemp, prefix "XMF").
  bool CreateTemporary(std::string* path);
  bool WriteHeader(const PageFileHeader& header);
  bool AppendPage(const std::vector<unsigned char>& bytes, std::int32_t width, std::int32_t height);
  // Writes the end record and the final page count into the header, then closes.
  bool Finish(const std::string& title, const std::string& outputFile);

  // Reading: the header and the pages walked forward; false with Error() on any record
  // that does not fit the file.
  bool Open(const std::string& path);
  // Reads from memory (the fuzz target and tests).
  bool Parse(const std::vector<unsigned char>& data);
  // The same pages found from the end record through the back links, last page first.
  bool WalkBackward(std::vector<PageFileEntry>* pages) const;
  bool ReadPage(std::size_t index, std::vector<unsigned char>* bytes) const;

  const PageFileHeader& Header() const { return header_; }
  const std::vector<PageFileEntry>& Pages() const { return pages_; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& utf8);

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
  std::uint32_t previousSize_ = 0;
  std::uint32_t written_ = 0;
  PageFileHeader header_;
  std::vector<PageFileEntry> pages_;
  std::vector<unsigned char> data_;  // the file's bytes when reading
  std::string error_;
};

}  // namespace qvtprint
