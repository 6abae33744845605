// Encoding and decoding of the record-file header and slot head; the layout table is in
// lfile_format.h. Signed fields are stored as their two's-complement bit patterns.
#include "Qvtdb/records/lfile_format.h"

#include "Qvtcom/byte_order.h"

namespace qvtdb::lfile_format {

namespace {

void Put32(unsigned char* dst, std::int32_t value) {
  qvtcom::PutFixed32LE(dst, static_cast<std::uint32_t>(value));
}
void Put64(unsigned char* dst, std::int64_t value) {
  qvtcom::PutFixed64LE(dst, static_cast<std::uint64_t>(value));
}
std::int32_t Get32(const unsigned char* src) {
  return static_cast<std::int32_t>(qvtcom::GetFixed32LE(src));
}
std::int64_t Get64(const unsigned char* src) {
  return static_cast<std::int64_t>(qvtcom::GetFixed64LE(src));
}

}  // namespace

void EncodeHeader(const Header& header, unsigned char* dst) {
  Put32(dst + kHdrSlotSize, header.slot_size);
  Put32(dst + kHdrRecordLength, header.record_length);
  Put64(dst + kHdrFreeHead, header.free_head);
  Put64(dst + kHdrEnd, header.end);
  Put64(dst + kHdrFreeCount, header.free_count);
  Put64(dst + kHdrContinuationCount, header.continuation_count);
  Put64(dst + kHdrDirectoryPosition, header.directory_position);
  Put32(dst + kHdrPathCount, header.path_count);
  Put32(dst + kHdrDirectorySize, header.directory_size);
  Put64(dst + kHdrFirstDataPosition, header.first_data_position);
  Put64(dst + kHdrUserBlockPosition, header.user_block_position);
  Put32(dst + kHdrUserBlockLength, header.user_block_length);
  Put32(dst + kHdrReserved, header.reserved);
}

Header DecodeHeader(const unsigned char* src) {
  Header header;
  header.slot_size = Get32(src + kHdrSlotSize);
  header.record_length = Get32(src + kHdrRecordLength);
  header.free_head = Get64(src + kHdrFreeHead);
  header.end = Get64(src + kHdrEnd);
  header.free_count = Get64(src + kHdrFreeCount);
  header.continuation_count = Get64(src + kHdrContinuationCount);
  header.directory_position = Get64(src + kHdrDirectoryPosition);
  header.path_count = Get32(src + kHdrPathCount);
  header.directory_size = Get32(src + kHdrDirectorySize);
  header.first_data_position = Get64(src + kHdrFirstDataPosition);
  header.user_block_position = Get64(src + kHdrUserBlockPosition);
  header.user_block_length = Get32(src + kHdrUserBlockLength);
  header.reserved = Get32(src + kHdrReserved);
  return header;
}

int HeaderProblem(const Header& header, std::int32_t slot_size) {
  constexpr int kBadRecordLength = 52;    // "Falsche Recordlänge"
  constexpr int kBadFreeManagement = 60;  // "Verwaltung freie Records"
  if (header.record_length < 1 || header.record_length > kMaxRecordLength) return kBadRecordLength;
  if (header.first_data_position < slot_size || header.first_data_position % slot_size != 0)
    return kBadFreeManagement;
  if (header.end < header.first_data_position || header.end % slot_size != 0)
    return kBadFreeManagement;
  if (header.free_head != 0 && !IsDataSlot(header, slot_size, header.free_head))
    return kBadFreeManagement;
  return 0;
}

std::int32_t SlotMarker(const unsigned char* slot) { return Get32(slot + kSlotMarker); }
std::int64_t SlotNext(const unsigned char* slot) { return Get64(slot + kSlotNext); }
void SetSlotMarker(unsigned char* slot, std::int32_t marker) { Put32(slot + kSlotMarker, marker); }
void SetSlotNext(unsigned char* slot, std::int64_t next) { Put64(slot + kSlotNext, next); }

}  // namespace qvtdb::lfile_format
