// Field chains and key bytes of a mask: a key built from a start field takes the fields
// that follow it in the record layout as long as their chain flags say so; mountkey and
// mount_vkey lay the chain's values end to end into a 128-byte key buffer, unmountkey
// hands the bytes back to the fields. Tables of the previous generation keep key text in
// the OEM code page with dates in sortable order (MaskKeyFieldText).
//
// Chain rules: a mask's key paths continue while the field before carries flag K (16);
// mount_vkey continues while the next field itself carries flag Y (4096).
#pragma once

#include <cstdint>
#include <vector>

#include "Qvtappl/export.h"

class DField;
class KeyMask;

inline constexpr std::uint32_t kFieldFlagKeyChain = 0x10;     // K
inline constexpr std::uint32_t kFieldFlagVKeyChain = 0x1000;  // Y

// The key buffers of mountkey and mount_vkey, and the most bytes a key path holds.
inline constexpr std::int32_t kMaskKeyBufferSize = 128;

enum class KeyChainRule {
  kWhilePreviousCarries,  // the next field is taken when the one before it has a flag bit
  kWhileNextCarries,      // the next field is taken when it has a flag bit itself
};

// The chain from start through the mask's selected record type by the flag bits. A start
// that is not one of those fields is a chain of itself alone. Throws QVTError when the
// chain has more than maxFields fields. REQUIRES: start is not null.
QVTAPPL_API std::vector<DField*> FieldChain(const KeyMask& mask, DField* start,
                                            std::uint32_t flagMask, KeyChainRule rule,
                                            std::int32_t maxFields);

// The sum of the fields' lengths.
QVTAPPL_API std::int32_t ChainLength(const std::vector<DField*>& chain);

// The previous generation's key text of one field, in the OEM code page: an empty number
// or yes/no value is first set to 0 in the field; a date is rewritten as "%Y.%m.%d"
// (length 10) or "%y.%m.%d"; other values as they are, padded with blanks to the field's
// length when pad is set. Valid in the calling thread until its next call.
QVTAPPL_API const char* MaskKeyFieldText(DField* field, bool pad);

// Places the key part of one field at `at` (the field's length bytes, which the caller
// has zeroed): its value up to its zero, or in the previous generation's form its key
// text (MaskKeyFieldText).
QVTAPPL_API void PutKeyPart(DField* field, char* at, bool previousGeneration, bool pad);

// Hands a field its part of key bytes (its length bytes at `part`, up to a zero) with
// DField::Copy; in the previous generation's form without trailing blanks and converted
// from the OEM code page.
QVTAPPL_API void TakeKeyPart(DField* field, const char* part, bool previousGeneration);

// Clears kMaskKeyBufferSize bytes of buffer and writes the key bytes of the K-chain from
// start (mount_vkey: the Y-chain). Throws QVTError, writing nothing, when the chain's
// bytes and a terminating zero do not fit the buffer. Returns buffer.
// REQUIRES: buffer holds kMaskKeyBufferSize bytes.
QVTAPPL_API char* mountkey(const KeyMask& mask, DField* start, char* buffer);
QVTAPPL_API char* mount_vkey(const KeyMask& mask, DField* start, char* buffer);

// The reverse of mountkey: each field of the K-chain from start takes its part of key.
// Returns the field after the chain in the record layout, null when the chain ends the
// layout. Throws QVTError as mountkey does for a chain too long for a key.
QVTAPPL_API DField* unmountkey(const KeyMask& mask, DField* start, const char* key);
