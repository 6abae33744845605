// Byte layout of a record file (".REL"): the banner and 80-byte header in slot 0, an
// optional user block in whole slots, then data slots of S bytes with a 16-byte head.
// Encode/decode of the header and the slot head live here and nowhere else; every
// field goes through the little-endian helpers of Qvtcom/base/byte_order.h.
#pragma once

#include <cstdint>
#include <string_view>


namespace qvtdb::lfile_format {

// File (positions are signed 64-bit byte offsets from the start of the file)
//   OFFSET   SIZE     DESCRIPTION
//   0        28       banner: "Q.V.T.-Software GmbH 1995", LF, 0x1A, 0x00
//   28       4        zero
//   32       80       header (below)
//   112      S-112    zero
//   S        n*S      user block (when there is one), n = length / S + 1
//   first    S each   data slots up to the end; first = S without a user block
//
// Header (offsets within the header; file offset = 32 + offset)
//   OFFSET   SIZE  DESCRIPTION
//   0        4     slot size S (written at creation; opening computes S from L instead)
//   4        4     record length L
//   8        8     free-list head: position of the first free slot, 0 = list empty
//   16       8     end: position of the first slot never used (logical file size)
//   24       8     number of slots on the free list
//   32       8     number of continuation slots of variable-length records
//   40       8     directory position (index files only; 0 in a plain record file)
//   48       4     key-path count (index files only)
//   52       4     directory size in bytes (index files only)
//   56       8     first data position
//   64       8     user block position, 0 = none
//   72       4     user block length
//   76       4     zero
//
// Data slot
//   OFFSET   SIZE  DESCRIPTION
//   0        4     marker: 0 free slot; L fixed-length record; a variable-length
//                  record's total length in its first slot, the remaining length
//                  (from this slot on) | 0x8000 in each continuation slot
//   4        4     not used
//   8        8     next: the next free slot (free slot) or the next slot of the
//                  variable-length record; 0 at the end of either chain
//   16       S-16  record bytes; a slot carries at most L of them

inline constexpr std::int32_t kSlotUnit = 128;  // slot sizes are multiples of this

inline constexpr std::int64_t kBannerOffset = 0;
inline constexpr std::string_view kBanner{"Q.V.T.-Software GmbH 1995\n\x1A\0", 28};
static_assert(kBanner.size() == 28);

inline constexpr std::int64_t kHeaderOffset = 32;
inline constexpr int kHeaderSize = 80;

inline constexpr int kHdrSlotSize = 0;
inline constexpr int kHdrRecordLength = 4;
inline constexpr int kHdrFreeHead = 8;
inline constexpr int kHdrEnd = 16;
inline constexpr int kHdrFreeCount = 24;
inline constexpr int kHdrContinuationCount = 32;
inline constexpr int kHdrDirectoryPosition = 40;
inline constexpr int kHdrPathCount = 48;
inline constexpr int kHdrDirectorySize = 52;
inline constexpr int kHdrFirstDataPosition = 56;
inline constexpr int kHdrUserBlockPosition = 64;
inline constexpr int kHdrUserBlockLength = 72;
inline constexpr int kHdrReserved = 76;

inline constexpr int kSlotMarker = 0;
inline constexpr int kSlotUnused = 4;
inline constexpr int kSlotNext = 8;
inline constexpr int kSlotData = 16;
inline constexpr int kSlotHeadSize = 16;

// Marker bit of a continuation slot; it is why record lengths stay below 32768.
inline constexpr std::int32_t kContinuationFlag = 0x8000;
inline constexpr std::int32_t kMaxRecordLength = kContinuationFlag - 1;

// The largest end a header may give (2^62 bytes): far beyond any real file, and far enough
// below the 64-bit limit that growing the end by a slot never overflows.
inline constexpr std::int64_t kMaxEnd = std::int64_t{1} << 62;

// The smallest multiple of 128 that holds L + 16 bytes: 112 -> 128, 113 -> 256.
constexpr std::int32_t SlotSizeFor(std::int32_t record_length) {
  return ((record_length + 15) / kSlotUnit + 1) * kSlotUnit;
}

// The slots a user block of `length` bytes takes behind slot 0, in bytes. Always at
// least one slot, and one more when the length is a multiple of S (as files have it).
constexpr std::int64_t UserBlockSpan(std::int32_t slot_size, std::int32_t length) {
  return std::int64_t{slot_size} * (length / slot_size + 1);
}

// The header as numbers. Encode/Decode move it to and from its 80 stored bytes.
struct Header {
  std::int32_t slot_size = 0;
  std::int32_t record_length = 0;
  std::int64_t free_head = 0;
  std::int64_t end = 0;
  std::int64_t free_count = 0;
  std::int64_t continuation_count = 0;
  std::int64_t directory_position = 0;
  std::int32_t path_count = 0;
  std::int32_t directory_size = 0;
  std::int64_t first_data_position = 0;
  std::int64_t user_block_position = 0;
  std::int32_t user_block_length = 0;
  std::int32_t reserved = 0;

  friend bool operator==(const Header&, const Header&) = default;
};

// REQUIRES: dst holds kHeaderSize bytes.
void EncodeHeader(const Header& header, unsigned char* dst);
// REQUIRES: src holds kHeaderSize bytes.
Header DecodeHeader(const unsigned char* src);

// What is wrong with a header read from a file, for a slot size S computed from its
// record length: 0 when nothing is; else the message code to report (52 for a record
// length outside 1..32767, 60 when first data position, end or free-list head are not
// slot positions in their order, the end lies beyond kMaxEnd, or the free or continuation
// count is negative or above the number of data slots). Index-file fields are not
// examined.
int HeaderProblem(const Header& header, std::int32_t slot_size);

// True when `position` is a data slot position of the file: on a slot boundary,
// at or behind the first data position and before the end.
inline bool IsDataSlot(const Header& header, std::int32_t slot_size, std::int64_t position) {
  return position % slot_size == 0 && position >= header.first_data_position &&
         position < header.end;
}

// Slot head fields in a slot image. REQUIRES: slot holds kSlotHeadSize bytes.
std::int32_t SlotMarker(const unsigned char* slot);
std::int64_t SlotNext(const unsigned char* slot);
void SetSlotMarker(unsigned char* slot, std::int32_t marker);
void SetSlotNext(unsigned char* slot, std::int64_t next);

// A marker names a record's first or fixed slot: not free, no continuation bit.
inline bool IsRecordMarker(std::int32_t marker) {
  return marker != 0 && (marker & kContinuationFlag) == 0;
}

// ---- The previous generation's record files -----------------------------------------
// File
//   OFFSET   SIZE     DESCRIPTION
//   0        28       banner: "Q.V.T.-Software GmbH 1992", LF, 0x1A, 0x00
//   28       4        zero
//   32       26       header (below)
//   58       S-58     zero
//   S        S each   data slots up to the end (no user block; first data slot = S)
//
// Header (file offset = 32 + offset); positions are 32-bit
//   OFFSET   SIZE  DESCRIPTION
//   0        2     slot size S
//   2        2     record length L
//   4        4     free-list head
//   8        4     end
//   12       4     number of slots on the free list
//   16       4     number of continuation slots
//   20       4     directory position (index files)
//   24       2     key-path count (index files)
//
// Data slot: 2-byte marker (meaning as above), 4-byte next at offset 2, record bytes
// from offset 6. Slot sizes are the smallest multiple of 64 that holds L + 6 bytes.
inline constexpr std::string_view kBanner1992{"Q.V.T.-Software GmbH 1992\n\x1A\0", 28};
static_assert(kBanner1992.size() == 28);
inline constexpr int kOldHeaderSize = 26;
inline constexpr int kOldHdrSlotSize = 0;
inline constexpr int kOldHdrRecordLength = 2;
inline constexpr int kOldHdrFreeHead = 4;
inline constexpr int kOldHdrEnd = 8;
inline constexpr int kOldHdrFreeCount = 12;
inline constexpr int kOldHdrContinuationCount = 16;
inline constexpr int kOldHdrDirectoryPosition = 20;
inline constexpr int kOldHdrPathCount = 24;
inline constexpr int kOldSlotNext = 2;
inline constexpr int kOldSlotData = 6;

// What tells the two generations' record files apart. LFile works through one of these;
// the functions below take it where the generations differ.
struct Layout {
  bool previous_generation = false;
  std::int32_t slot_unit = kSlotUnit;
  int slot_head_size = kSlotHeadSize;  // = offset of the record bytes
  int header_size = kHeaderSize;
  std::string_view banner = kBanner;
  std::int64_t max_end = kMaxEnd;  // positions must stay below this
};
inline constexpr Layout kCurrentLayout{};
inline constexpr Layout kPreviousLayout{true, 64, kOldSlotData, kOldHeaderSize, kBanner1992,
                                        std::int64_t{0x7FFFFFFF}};

constexpr std::int32_t SlotSizeFor(const Layout& layout, std::int32_t record_length) {
  return ((record_length + layout.slot_head_size - 1) / layout.slot_unit + 1) * layout.slot_unit;
}
static_assert(SlotSizeFor(kPreviousLayout, 58) == 64 && SlotSizeFor(kPreviousLayout, 59) == 128);
static_assert(SlotSizeFor(kCurrentLayout, 112) == SlotSizeFor(112));

// The header in the layout's stored form. A previous-generation header fills the model as
// the current one would read: first data position S (from its record length), directory
// size = record length, no user block. REQUIRES: the buffer holds header_size bytes.
void EncodeHeader(const Layout& layout, const Header& header, unsigned char* dst);
Header DecodeHeader(const Layout& layout, const unsigned char* src);
// Slot head fields in the layout's form; a 2-byte marker reads unsigned.
std::int32_t SlotMarker(const Layout& layout, const unsigned char* slot);
std::int64_t SlotNext(const Layout& layout, const unsigned char* slot);
void SetSlotMarker(const Layout& layout, unsigned char* slot, std::int32_t marker);
void SetSlotNext(const Layout& layout, unsigned char* slot, std::int64_t next);

}  // namespace qvtdb::lfile_format
