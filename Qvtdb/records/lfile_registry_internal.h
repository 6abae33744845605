// The process-wide list of record files, for LFile's own use: entering a file with its
// record buffer (its own, or the one buffer that serves all record files of the table
// server's process when ld_init asked for it) and leaving the list. The list is guarded
// by its own lock; UseFile, LClose and CountFiles in lfile_registry.cpp read it.
#pragma once

#include <cstddef>
#include <vector>

class LFile;

namespace qvtdb {

// Puts `file` on the list (once) and returns its record buffer of at least `size` bytes:
// `own`, zeroed to `size` bytes, or the shared buffer, grown to `size` when it is smaller.
std::vector<unsigned char>* ListRecordFile(LFile* file, std::vector<unsigned char>* own,
                                           std::size_t size);
void UnlistRecordFile(LFile* file);

}  // namespace qvtdb
