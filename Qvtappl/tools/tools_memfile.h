// CQVTMemFile: the base library's memory file with BLoad, which takes a whole file into
// memory. A memory file is used by one thread at a time.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"

class QVTAPPL_API CQVTMemFile : public QVTMemFile {
 public:
  CQVTMemFile() = default;

  // What a document, a rule or a mask file holds at most, pictures included.
  static constexpr std::int64_t kLongestDocumentFile = std::int64_t{64} << 20;

  // Replaces the content by the whole file at path (a 1252 system path, relative names
  // under the calling thread's folder) and rewinds. The file is opened as a plain file
  // only: a fifo, a device or a folder by the name is refused at once, as is a file
  // longer than limit bytes. Throws QVTFileError with a German sentence naming the file
  // when it cannot be read.
  void BLoad(const char* path, std::int64_t limit = kLongestDocumentFile);
};

// The binary object store over a memory file.
using persistent_CQVTMemFile = persistent_QVTMemFile;
