// OutputFieldEntry: one entry of a run's field list as the report dialog's field-list
// panes build it. Entry 0 of a list is its header: its field number holds the list's
// leading number and its join flag the list's leading "+"; entries 1..n are the fields.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"

struct OutputFieldEntry {
  std::int32_t fieldNumber = 0;  // global field number of the application's file set
  std::int32_t joinFlag = 0;     // bit 0: joined with the next entry
  std::int32_t column = 0;
  SString text;
  std::int32_t extra1 = 0;
  std::int32_t extra2 = 0;
};
