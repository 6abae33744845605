// The key descriptor of a sort (".$DS"): text lines ended by CR LF.
//   1  K, the number of key pairs that follow
//   2  P, the prefix length (characters carried along, never compared)
//   3  the output base name of the sorted index files (without extension)
//   4… K pairs of two lines: key length, key number
// A negative key number chains its pair with the next one: their lengths add up to one
// key, named by the absolute number of the chain's first pair. Data lines are
// L = P + all key lengths + 2 (CR LF) characters long.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Qvt/reports/sort/export.h"

namespace qvtsort {

// "SORT 2 - Fehler beim Verarbeiten .DSC - Datei": every descriptor fault.
inline constexpr const char* kDescriptorErrorText =
    "SORT 2 - Fehler beim Verarbeiten .DSC - Datei";

// The key table holds 49 keys; the sorted list run hands over at most 41 pairs.
inline constexpr int kMaxKeyPairs = 49;
// No data line this system writes comes near this; it bounds what a damaged descriptor
// can make the sort allocate.
inline constexpr int kMaxLineLength = 1 << 20;

struct SortKeySpec {
  int number = 0;  // names the sorted index file ("%s.%d")
  int length = 0;  // characters compared, > 0
  int start = 0;   // column of the key in a data line (from 0)
};

struct SortDescriptor {
  int prefixLength = 0;
  std::string outputBase;
  std::vector<SortKeySpec> keys;  // composite keys, chains already joined
  int lineLength = 0;             // L, with the line end
};

// Parses the descriptor's text. Raises QVTError kDescriptorErrorText when a line is
// missing or not a number, K or P is negative, K exceeds kMaxKeyPairs, a chain runs past
// the K-th pair, a key length is negative, a joined key is empty, or L exceeds
// kMaxLineLength.
QVT_SORT_API SortDescriptor ParseSortDescriptor(std::string_view text);

// Reads and parses the descriptor file; a file that cannot be read is the same error.
QVT_SORT_API SortDescriptor ReadSortDescriptor(const char* path);

}  // namespace qvtsort
