// The copies between a mask's record and its table object's record for one record type:
// which mask field takes which table field, in runs of values that lie back to back alike
// in both records (moved as one block, then checked at once for bytes behind a text's
// zero), and which bytes of the mask's record a read clears. Made at a record type's
// first copy: the table's field tables stay where they are while it is open.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Qvtappl/fields/field_text_copy.h"

class DField;
class DBField;

namespace maskcopy {

// Pairs [first, first + count) whose values lie back to back alike in both records, each
// length + 1 bytes, bytes in all. A run without bytes is copied value by value.
struct Run {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::uint32_t bytes = 0;
  fieldcopy::BlockLayout layout;
};

struct Plan {
  bool built = false;
  std::vector<std::pair<DField*, DBField*>> pairs;  // mask field, table field
  std::vector<DField*> maskOnly;                    // fields with flag P: no table field
  std::vector<Run> runs;
  // What a read clears (offset, bytes): the mask's record but for what the runs write
  // whole and the mask-only values; everything when a field lies outside the record.
  bool clearAll = false;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> clears;
};

// Groups the plan's pairs into runs and finds what a read clears of the mask's record
// (record, bytes long). Sets built.
void Arrange(Plan& plan, const char* record, std::uint32_t bytes);

// A read's first step: the mask's record (record, bytes long) cleared as the plan says,
// the mask-only values kept.
void ClearForRead(const Plan& plan, char* record, std::uint32_t bytes);

// The values from the table's record into the mask's cleared one, each as its own copy
// would take it, the bound items refreshed.
void CopyIn(const Plan& plan);

// The mask's values into the table's record, as each table field's Copy would take it.
void CopyOut(const Plan& plan);

}  // namespace maskcopy
