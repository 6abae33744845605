// The head of a dBase III/IV table, as the import reads it (kind 6 input); its layout
// and the check every reader makes of it are in Qvtdb/files/dbase_table_head.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/export.h"

namespace qvtserv {

struct DBaseField {
  std::string name;
  char type = 0;
  int length = 0;
  int decimals = 0;
};

struct DBaseHead {
  std::uint32_t recordCount = 0;
  int headerLength = 0;
  int recordLength = 0;
  std::vector<DBaseField> fields;
};

// Decodes the head from the file's first bytes (`head` holds at least the header length,
// or the whole file when it is shorter); fileSize is the file's length. Throws QVTError:
// "Eingabedatei nicht DBASE Version 3/4" for another version, and "DBASE-Kopf der
// Eingabedatei beschädigt: " with the check's reason for a head the check refuses.
QVTSERV_API DBaseHead DecodeDBaseHead(std::string_view head, std::int64_t fileSize);

}  // namespace qvtserv
