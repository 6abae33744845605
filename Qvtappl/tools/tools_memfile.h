// CQVTMemFile: the base library's memory file with BLoad, which takes a whole file into
// memory. A memory file is used by one thread at a time.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"

class QVTAPPL_API CQVTMemFile : public QVTMemFile {
 public:
  CQVTMemFile() = default;

  // Replaces the content by the whole file at path (a 1252 system path, relative names
  // under the calling thread's folder) and rewinds. Throws QVTFileError naming the path
  // when the file cannot be read or is larger than a memory file holds.
  void BLoad(const char* path);
};

// The binary object store over a memory file.
using persistent_CQVTMemFile = persistent_QVTMemFile;
