// The pages of a page file that a form is still writing, as the preview reads them: the
// header and every page whose record and bytes are whole. A page cut off at the end is
// simply not there yet; a record whose back link or size cannot be right, or an end
// record whose page count differs from the header's, is damage: the pages before it
// stay readable and Error() says what is wrong.
//
// Threads: one thread (the preview's GUI thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Qvt/printview/export.h"
#include "Qvt/print/paged_metafile.h"

class QVT_PRINTVIEW_API PreviewPages {
 public:
  // Reads the file again when it has grown; false when it cannot be read at all.
  bool Refresh(const std::string& path);
  // Reads from memory (the fuzz target and tests).
  void Parse(std::vector<unsigned char> data);

  const qvtprint::PageFileHeader& Header() const { return header_; }
  bool HasHeader() const { return hasHeader_; }
  std::size_t Count() const { return pages_.size(); }
  const qvtprint::PageFileEntry& Page(std::size_t index) const { return pages_[index]; }
  // The bytes of a whole page (false for an index beyond them).
  bool ReadPage(std::size_t index, std::vector<unsigned char>* bytes) const;
  // The end record was read: no more pages will come.
  bool Complete() const { return complete_; }
  // Empty unless the file is damaged.
  const std::string& Error() const { return errorUtf8_; }

 private:
  std::vector<unsigned char> data_;
  qvtprint::PageFileHeader header_;
  std::vector<qvtprint::PageFileEntry> pages_;
  bool hasHeader_ = false;
  bool complete_ = false;
  std::string errorUtf8_;
};
