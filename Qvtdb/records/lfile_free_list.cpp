// The free list of a record file: free slots (marker 0) chained through their next
// field from the header's free-list head. Every change runs inside a header transaction,
// and every position taken from the file is checked before it is used, so a damaged list
// raises an error instead of handing out slot 0 or a slot in use.
#include <cassert>

#include "Qvtdb/records/lfile.h"

namespace fmt = qvtdb::lfile_format;

void LFile::GetFree(std::int64_t* position) {
  InTransaction([&] {
    if (header_.free_head != 0) {
      const std::int64_t head = header_.free_head;
      ReadSlotForChange(head);
      const unsigned char* slot = RecordBuffer();
      if (MarkerOf(slot) != 0) RaiseError(qvtdb::kOpLdGetFree, qvtdb::kMsgWrongBlockType);
      const std::int64_t next = NextOf(slot);
      if (next != 0 && !fmt::IsDataSlot(header_, slot_size_, next))
        RaiseError(qvtdb::kOpLdGetFree, qvtdb::kMsgFreeRecords);
      *position = head;
      header_.free_head = next;
      // The count is only a statistic; a header that undercounts must not go negative.
      if (header_.free_count > 0) --header_.free_count;
    } else {
      // The previous generation keeps positions in 32 bits: its files end below 2 GiB.
      if (header_.end > layout_->max_end - slot_size_)
        RaiseError(qvtdb::kOpLdGetFree, qvtdb::kMsgCannotExtend);
      *position = header_.end;
      assert(*position >= header_.first_data_position && *position % slot_size_ == 0);  // a checked header
      header_.end += slot_size_;
      GrowBeforeAppend();
    }
    header_changed_ = 1;
  });
}

void LFile::SetFree(std::int64_t position) {
  InTransaction([&] {
    // Freeing slot 0 or a slot of the user block would destroy the header or the
    // stored definition at the next GetFree.
    if (!fmt::IsDataSlot(header_, slot_size_, position))
      RaiseError(qvtdb::kOpLdSetFree, qvtdb::kMsgWrongPosition);
    unsigned char* slot = RecordBuffer();
    SetNext(slot, header_.free_head);
    SetMarker(slot, 0);
    WriteSlot(position);  // before the header changes, so a failed write frees nothing
    header_.free_head = position;
    ++header_.free_count;
    header_changed_ = 1;
  });
}

void LFile::ClearFreeRecs() {
  // As a transaction level rather than a bare header read and write: inside a caller's
  // transaction a fresh read would throw away the header changes made so far.
  InTransaction([&] {
    header_.free_head = 0;
    header_.free_count = 0;
    header_changed_ = 1;
  });
}

void LFile::ResetFile() {
  InTransaction([&] {
    header_.free_head = 0;
    // The first data position, not S: a user block (a table's stored definition) lies
    // between slot 0 and the first data slot and must not be handed out by GetFree.
    header_.end = header_.first_data_position;
    header_.free_count = 0;
    header_.continuation_count = 0;
    header_changed_ = 1;
  });
}
