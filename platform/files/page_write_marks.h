// Page write marks: a seqlock over the pages of files, shared by every process of the
// machine, so that a reader that copies bytes of a file without a lock (through a mapping
// or a read) can tell a copy made while another process wrote them (a mix of two
// versions) and copy again. Writers mark each 4 KiB page they write as busy before the
// write and as changed after it; a reader takes a stamp of the pages before its copy and
// checks it after. Pages are counted in a fixed table of words (hashed by file and page),
// so two pages may share a word: that only makes a reader copy once more, or a writer of
// another process wait for the other's write to end. A mark names the process inside, so
// that one left by a process killed inside its write can be told and cleared.
// Readers take no lock; safe from any thread and process. Without the shared table (the
// system refused it) every copy counts as whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/export.h"

namespace platform::page_marks {

// A reader's stamp of the pages of one range.
struct Stamp {
  std::uint64_t sum = 0;
  bool busy = false;  // a writer was inside one of the pages
  // The word of a range within one page (the usual read of a record or a slot), which the
  // check after the copy reads again without finding it anew; null for longer ranges.
  std::uint64_t* word = nullptr;
};

// REQUIRES: n > 0 for the range [offset, offset + n) of the file `file_id` (File::Id()).
PLATFORM_API Stamp Take(std::uint64_t file_id, std::int64_t offset, std::size_t n);
// Whether a copy made since `before` was taken is whole: no writer was inside the
// pages then, nor has one touched them since.
PLATFORM_API bool Unchanged(std::uint64_t file_id, std::int64_t offset, std::size_t n,
                            const Stamp& before);

// Asks the processor for the words that Take will read for the range, so that a reader
// who knows its next ranges ahead (a scan) does not wait for each word in turn. Reads
// and changes nothing.
PLATFORM_API void Prefetch(std::uint64_t file_id, std::int64_t offset, std::size_t n);

// Clears the marks of the range's pages that a writer left when it died inside its write
// (the reader's way out when a stamp stays busy). False while a live writer is inside.
PLATFORM_API bool ClearDeadWriters(std::uint64_t file_id, std::int64_t offset, std::size_t n);

// Marks the pages of the range busy for the life of the object (a writer's).
class PLATFORM_API Writing {
 public:
  Writing(std::uint64_t file_id, std::int64_t offset, std::size_t n);
  ~Writing();
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;

 private:
  std::uint64_t file_id_;
  std::int64_t offset_;
  std::size_t n_;
};

}  // namespace platform::page_marks
