// The six byte images of a compile (STACK, GLOBAL, EXTERN, CODE, DATA, CONST), each with
// the tables it collects for the compiled program: its objects, its relocations and its
// variable table. Buffers are allocated once at full capacity and never move, so objects
// may keep pointers into them; growth past the capacity is the fatal 1018. A buffer is
// pages of the system's that read as zero until written: a compile touches a few pages
// of the 800 KiB its segments hold, and needs no pass that clears them all.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Dvclib/export.h"
#include "dvcommon/dx_program.h"
#include "dvcommon/script_types.h"

namespace dvclib {

class MacObject;

// n rounded up to a whole number of 32-bit words: 1-4 give 4, 5-8 give 8, 0 gives 0.
// Computed in 64 bits, so a size near the top of the int range cannot wrap negative.
constexpr std::int64_t RoundToWord(std::int64_t n) { return ((n - 1) & ~std::int64_t{3}) + 4; }

// "STACK" .. "CONST", and "UNKNOWN" for 0 and any other number.
DVCLIB_API std::string_view SegmentLabel(std::int32_t number);

class DVCLIB_API MacSegment {
 public:
  // Throws std::bad_alloc when the system gives no memory for the buffer.
  MacSegment(dvcommon::Segment number, std::int32_t capacity);
  ~MacSegment();
  MacSegment(const MacSegment&) = delete;
  MacSegment& operator=(const MacSegment&) = delete;

  dvcommon::Segment Number() const { return number_; }
  std::string_view Name() const { return SegmentLabel(static_cast<std::int32_t>(number_)); }
  std::int32_t Length() const { return length_; }
  std::int32_t Capacity() const { return capacity_; }
  std::uint8_t* Bytes() { return buffer_; }
  const std::uint8_t* Bytes() const { return buffer_; }

  // True when n more bytes (rounded to words) fit.
  bool Fits(std::int32_t n) const;
  // Grows the length by n rounded up to words; fatal 1018 naming the segment when that
  // passes the capacity. REQUIRES: n >= 0.
  void Grow(std::int32_t n);
  // Takes back the bytes from `length` on (zeroed again), for code emitted anew in
  // another order. REQUIRES: length <= Length(), and no relocation site lies there.
  void CutTo(std::int32_t length);

  void AddRelocation(std::int32_t site, dvcommon::Segment target, std::int32_t target_offset);
  // Relocations newest first, as the compiled program stores them.
  std::vector<dvcommon::DxRelocation> Relocations() const;
  std::size_t RelocationCount() const { return relocations_.size(); }

  void AddVariable(const dvcommon::DxVariable& entry) { variables_.push_back(entry); }
  const std::vector<dvcommon::DxVariable>& Variables() const { return variables_; }

  // The objects of this segment in creation order (owned by the symbol space).
  void AddObject(MacObject* object) { objects_.push_back(object); }
  void RemoveObject(const MacObject* object);
  const std::vector<MacObject*>& Objects() const { return objects_; }

 private:
  dvcommon::Segment number_;
  std::int32_t length_ = 0;
  std::int32_t capacity_;
  std::uint8_t* buffer_;  // capacity_ bytes, zero where not written
  std::vector<dvcommon::DxRelocation> relocations_;  // creation order
  std::vector<dvcommon::DxVariable> variables_;
  std::vector<MacObject*> objects_;
};

// The six segments of a compile with their fixed capacities (nominal size plus 4096):
// STACK, GLOBAL and EXTERN 8192, CODE and CONST 135168, DATA 528384 bytes.
class DVCLIB_API SegmentSet {
 public:
  static constexpr std::int32_t kCapacities[dvcommon::kSegmentCount] = {8192, 8192, 8192, 135168, 528384, 135168};

  SegmentSet();
  // REQUIRES: dvcommon::IsValidSegment(number).
  MacSegment& operator[](dvcommon::Segment number);
  const MacSegment& operator[](dvcommon::Segment number) const;

 private:
  std::array<MacSegment, dvcommon::kSegmentCount> segments_;
};

}  // namespace dvclib
