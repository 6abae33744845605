// The head of a dBase III/IV table, as the import reads it (kind 6 input).
//
// File header, 32 bytes, little-endian:
//   offset size meaning
//   0      1    version; the low three bits are 3 for dBase III and IV
//   4      4    record count
//   8      2    header length: this header, the field descriptors and the terminator 13
//   10     2    record length, the deletion mark (byte 1 of a record) included
// Field descriptors, 32 bytes each, from offset 32 up to a byte 13 that begins one:
//   0      11   name, zero-padded
//   11     1    type letter
//   16     1    length
//   17     1    decimals
// Records follow at the header length, each of the record length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/export.h"

namespace qvtserv {

inline constexpr std::size_t kDBaseHeaderSize = 32;
inline constexpr std::size_t kDBaseDescriptorSize = 32;
inline constexpr unsigned char kDBaseTerminator = 13;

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
// "Eingabedatei nicht DBASE Version 3/4" for another version, and a text naming what is
// damaged for a header or descriptors beyond the file or the header length, no
// terminator, a record length of 0 or fields beyond the record.
QVTSERV_API DBaseHead DecodeDBaseHead(std::string_view head, std::int64_t fileSize);

}  // namespace qvtserv
