// Store helpers of the print support for the values the base library's operators do not
// cover (persistent_stream.h has 32- and 64-bit integers and strings):
//   value        binary mode                       text mode
//   uint32_t     4 bytes, little-endian            one line "%u"
//   byte         1 byte                            one line "%d"
//   double       8 bytes, IEEE, little-endian      one line "%lf"
//   yes/no       1 byte, 0 or 1                    one line "Y" or "N"; any other
//                                                  character reads as no
// Reading throws the store's QVTError on missing or malformed data.
#pragma once

#include <cstdint>

#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/persistent_store.h"

namespace qvtprint {

void StoreUnsigned(persistent_store& store, std::uint32_t value);
std::uint32_t LoadUnsigned(persistent_store& store);
void StoreByte(persistent_store& store, std::uint8_t value);
std::uint8_t LoadByte(persistent_store& store);
void StoreDouble(persistent_store& store, double value);
double LoadDouble(persistent_store& store);
void StoreYesNo(persistent_store& store, bool value);
bool LoadYesNo(persistent_store& store);

// Throws QVTError for a stored item value length outside 0 to kMaxItemValueLength
// (print_data.h), before anything is allocated for it.
void CheckStoredValueLength(std::int32_t length);

}  // namespace qvtprint
