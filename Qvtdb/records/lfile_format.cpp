// Encoding and decoding of the record-file header and slot head; the layout table is in
// lfile_format.h. Signed fields are stored as their two's-complement bit patterns.
#include "Qvtdb/records/lfile_format.h"

#include "Qvtcom/byte_order.h"

namespace qvtdb::lfile_format {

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
  qvtcom::PutI32(dst + kHdrReserved, header.reserved);
}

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
  if (header.record_length < 1 || header.record_length > kMaxRecordLength) return kBadRecordLength;
  if (header.first_data_position < slot_size || header.first_data_position % slot_size != 0)
    return kBadFreeManagement;
  if (header.end < header.first_data_position || header.end % slot_size != 0)
    return kBadFreeManagement;
  if (header.end > kMaxEnd) return kBadFreeManagement;
  if (header.free_head != 0 && !IsDataSlot(header, slot_size, header.free_head))
    return kBadFreeManagement;
  // The counts count data slots, so they lie between 0 and the slots the file has; a
  // count outside that would overflow as GetFree and SetFree change it.
  const std::int64_t slots = (header.end - header.first_data_position) / slot_size;
  if (header.free_count < 0 || header.free_count > slots) return kBadFreeManagement;
  if (header.continuation_count < 0 || header.continuation_count > slots)
    return kBadFreeManagement;
  return 0;
}

std::int32_t SlotMarker(const unsigned char* slot) { return qvtcom::GetI32(slot + kSlotMarker); }
std::int64_t SlotNext(const unsigned char* slot) { return qvtcom::GetI64(slot + kSlotNext); }
void SetSlotMarker(unsigned char* slot, std::int32_t marker) { qvtcom::PutI32(slot + kSlotMarker, marker); }
void SetSlotNext(unsigned char* slot, std::int64_t next) { qvtcom::PutI64(slot + kSlotNext, next); }

}  // namespace qvtdb::lfile_format
