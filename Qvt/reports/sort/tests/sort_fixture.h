// A user's folder with the work files of one sort: writes a descriptor and data lines,
// runs sort2 and reads back what it wrote; and generated data lines for larger sorts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Qvt/reports/sort/sort2.h"
#include "testsupport/child_process.h"

namespace qvtsort_test {

// The prefix the sorted list run writes: mask number, main link, position link.
std::string Prefix(int mask, long long link, long long position);

// `count` lines of a 26-byte prefix (numbered in data-file order) and one key of `width`
// characters drawn from a few values, so that many keys are equal; deterministic.
std::vector<std::string> GeneratedLines(int count, int width, unsigned seed);

class SortFolder {
 public:
  SortFolder();

  const std::string& folder() const { return dir_.path(); }
  std::string Base() const { return dir_.File("S0123456"); }
  std::string OutputBase() const { return dir_.File("KUNDEN"); }
  std::string WorkFile(const char* extension) const { return Base() + extension; }

  // Writes the descriptor: K (pairs.size() unless given), P, output base, the pairs.
  void WriteDescriptor(int prefix, const std::vector<std::pair<int, int>>& pairs);
  void WriteDescriptorText(const std::string& text);
  // Writes the data lines, each followed by CR LF.
  void WriteData(const std::vector<std::string>& lines);

  qvtsort::SortStatistics Run(bool descending = false,
                              std::size_t budget = qvtsort::kDefaultRunBudget);
  std::string Index(int number) const;
  bool Exists(const std::string& path) const;

 private:
  testsupport::TempDir dir_;
};

// The lines of `data` (without line ends) ordered by their characters [start, start + length)
// through `LC_ALL=C sort -s`, each followed by CR LF: what an index of a single key holds.
std::string GnuSorted(const std::vector<std::string>& data, int start, int length, bool descending);

}  // namespace qvtsort_test
