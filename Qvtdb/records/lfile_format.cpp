// Encoding and decoding of the record-file header and slot head; the layout table is in
// lfile_format.h. Signed fields are stored as their two's-complement bit patterns.
#include "Qvtdb/records/lfile_format.h"

#include "Qvtcom/base/byte_order.h"

namespace qvtdb::lfile_format {

// The thirteen fields adjoin without gaps from offset 0 to 79, so every byte of dst is overwritten
// and the caller need not clear the buffer first.
void EncodeHeader(const Header& header, unsigned char* dst) {
  qvtcom::PutI32(dst + kHdrSlotSize, header.slot_size);
  qvtcom::PutI32(dst + kHdrRecordLength, header.record_length);
  qvtcom::PutI64(dst + kHdrFreeHead, header.free_head);
  qvtcom::PutI64(dst + kHdrEnd, header.end);
  qvtcom::PutI64(dst + kHdrFreeCount, header.free_count);
  qvtcom::PutI64(dst + kHdrContinuationCount, header.continuation_count);
  qvtcom::PutI64(dst + kHdrDirectoryPosition, header.directory_position);
  qvtcom::PutI32(dst + kHdrPathCount, header.path_count);
  qvtcom::PutI32(dst + kHdrDirectorySize, header.directory_size);
  qvtcom::PutI64(dst + kHdrFirstDataPosition, header.first_data_position);
  qvtcom::PutI64(dst + kHdrUserBlockPosition, header.user_block_position);
  qvtcom::PutI32(dst + kHdrUserBlockLength, header.user_block_length);
  // Written from the model rather than as a constant zero, so a header that is decoded and encoded
  // again keeps the value it was read with.
  qvtcom::PutI32(dst + kHdrReserved, header.reserved);
}

// Takes the numbers as they stand, without any check; HeaderProblem is the step that judges them.
Header DecodeHeader(const unsigned char* src) {
  Header header;
  header.slot_size = qvtcom::GetI32(src + kHdrSlotSize);
  header.record_length = qvtcom::GetI32(src + kHdrRecordLength);
  header.free_head = qvtcom::GetI64(src + kHdrFreeHead);
  header.end = qvtcom::GetI64(src + kHdrEnd);
  header.free_count = qvtcom::GetI64(src + kHdrFreeCount);
  header.continuation_count = qvtcom::GetI64(src + kHdrContinuationCount);
  header.directory_position = qvtcom::GetI64(src + kHdrDirectoryPosition);
  header.path_count = qvtcom::GetI32(src + kHdrPathCount);
  header.directory_size = qvtcom::GetI32(src + kHdrDirectorySize);
  header.first_data_position = qvtcom::GetI64(src + kHdrFirstDataPosition);
  header.user_block_position = qvtcom::GetI64(src + kHdrUserBlockPosition);
  header.user_block_length = qvtcom::GetI32(src + kHdrUserBlockLength);
  header.reserved = qvtcom::GetI32(src + kHdrReserved);
  return header;
}

int HeaderProblem(const Header& header, std::int32_t slot_size) {
  constexpr int kBadRecordLength = 52;    // "Falsche Recordlänge"
  constexpr int kBadFreeManagement = 60;  // "Verwaltung freie Records"
  // Has to come before the divisions below: a damaged length of -200 makes SlotSizeFor yield (-185
  // / 128 + 1) * 128 = 0, and a modulo by that slot size would be undefined.
  if (header.record_length < 1 || header.record_length > kMaxRecordLength) return kBadRecordLength;
  if (header.first_data_position < slot_size || header.first_data_position % slot_size != 0)
    return kBadFreeManagement;
  // An end equal to the first data position passes: that is a file without data slots, as
  // ResetFile leaves it.
  if (header.end < header.first_data_position || header.end % slot_size != 0)
    return kBadFreeManagement;
  if (header.end > kMaxEnd) return kBadFreeManagement;
  // IsDataSlot relies on the first data position and end checked above. With S = 128, first 128
  // and end 512, the heads 128, 256 and 384 pass and 512 does not. Only the head is examined;
  // GetFree checks each further link when it takes a slot.
  if (header.free_head != 0 && !IsDataSlot(header, slot_size, header.free_head))
    return kBadFreeManagement;
  // The counts count data slots, so they lie between 0 and the slots the file has; a
  // count outside that would overflow as GetFree and SetFree change it.
  const std::int64_t slots = (header.end - header.first_data_position) / slot_size;
  // With S = 256, first 256 and end 1024 there are three slots, so counts 0 to 3 pass; three means
  // that every slot is free. The chain itself is not walked to compare.
  if (header.free_count < 0 || header.free_count > slots) return kBadFreeManagement;
  if (header.continuation_count < 0 || header.continuation_count > slots)
    return kBadFreeManagement;
  return 0;
}

std::int32_t SlotMarker(const unsigned char* slot) { return qvtcom::GetI32(slot + kSlotMarker); }
std::int64_t SlotNext(const unsigned char* slot) { return qvtcom::GetI64(slot + kSlotNext); }
// Bytes 4 to 7 of the slot head are touched by neither setter, so the image keeps what it held
// there.
void SetSlotMarker(unsigned char* slot, std::int32_t marker) { qvtcom::PutI32(slot + kSlotMarker, marker); }
void SetSlotNext(unsigned char* slot, std::int64_t next) { qvtcom::PutI64(slot + kSlotNext, next); }

// The 26-byte form has no place for directory size, first data position, user block or reserved;
// those values are dropped here, and DecodeHeader derives the first two again from the record
// length.
void EncodeHeader(const Layout& layout, const Header& header, unsigned char* dst) {
  if (!layout.previous_generation) return EncodeHeader(header, dst);
  qvtcom::PutU16(dst + kOldHdrSlotSize, static_cast<std::uint16_t>(header.slot_size));
  qvtcom::PutU16(dst + kOldHdrRecordLength, static_cast<std::uint16_t>(header.record_length));
  // The casts drop high bits without notice, so positions must already fit. GetFree sees to that
  // for the end: with S = 64 it still grows to 2147483584, and the next extension is refused
  // because it would reach 2^31.
  qvtcom::PutI32(dst + kOldHdrFreeHead, static_cast<std::int32_t>(header.free_head));
  qvtcom::PutI32(dst + kOldHdrEnd, static_cast<std::int32_t>(header.end));
  qvtcom::PutI32(dst + kOldHdrFreeCount, static_cast<std::int32_t>(header.free_count));
  qvtcom::PutI32(dst + kOldHdrContinuationCount,
                 static_cast<std::int32_t>(header.continuation_count));
  qvtcom::PutI32(dst + kOldHdrDirectoryPosition,
                 static_cast<std::int32_t>(header.directory_position));
  qvtcom::PutU16(dst + kOldHdrPathCount, static_cast<std::uint16_t>(header.path_count));
}

Header DecodeHeader(const Layout& layout, const unsigned char* src) {
  if (!layout.previous_generation) return DecodeHeader(src);
  // Sign-extends the 16 bits: a stored 0xFFFF becomes -1, a record length that HeaderProblem
  // answers with 52.
  const auto get16 = [](const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::int16_t>(qvtcom::GetU16(p)));
  };
  Header header;
  header.slot_size = get16(src + kOldHdrSlotSize);
  header.record_length = get16(src + kOldHdrRecordLength);
  // The 32-bit positions and counts widen with their sign, so a damaged negative value stays
  // negative and fails the range checks of HeaderProblem.
  header.free_head = qvtcom::GetI32(src + kOldHdrFreeHead);
  header.end = qvtcom::GetI32(src + kOldHdrEnd);
  header.free_count = qvtcom::GetI32(src + kOldHdrFreeCount);
  header.continuation_count = qvtcom::GetI32(src + kOldHdrContinuationCount);
  header.directory_position = qvtcom::GetI32(src + kOldHdrDirectoryPosition);
  header.path_count = get16(src + kOldHdrPathCount);
  header.directory_size = header.record_length;
  // Computed from the length, not from the stored slot size: L = 100 gives (105 / 64 + 1) * 64 =
  // 128. For a length below 1 the position stays 0, and HeaderProblem refuses the length before it
  // looks at the position.
  header.first_data_position =
      header.record_length > 0 ? SlotSizeFor(layout, header.record_length) : 0;
  return header;
}

std::int32_t SlotMarker(const Layout& layout, const unsigned char* slot) {
  if (!layout.previous_generation) return SlotMarker(slot);
  // Unsigned, so that both generations yield the same number: a continuation slot with 10 bytes
  // remaining reads as 32778, where a signed read would give -32758.
  return qvtcom::GetU16(slot + kSlotMarker);
}

std::int64_t SlotNext(const Layout& layout, const unsigned char* slot) {
  if (!layout.previous_generation) return SlotNext(slot);
  return qvtcom::GetI32(slot + kOldSlotNext);
}

void SetSlotMarker(const Layout& layout, unsigned char* slot, std::int32_t marker) {
  if (!layout.previous_generation) return SetSlotMarker(slot, marker);
  // Must write just two bytes, since next begins at offset 2 and a four-byte write would destroy
  // its lower half. The largest marker, 32767 | 0x8000 = 65535, still fits.
  qvtcom::PutU16(slot + kSlotMarker, static_cast<std::uint16_t>(marker));
}

void SetSlotNext(const Layout& layout, unsigned char* slot, std::int64_t next) {
  if (!layout.previous_generation) return SetSlotNext(slot, next);
  // Fills bytes 2 to 5, directly before the record bytes at offset 6; an eight-byte write would
  // run into the record.
  qvtcom::PutI32(slot + kOldSlotNext, static_cast<std::int32_t>(next));
}

}  // namespace qvtdb::lfile_format
