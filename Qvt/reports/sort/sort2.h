// sort2: the external merge sort of the sorted list run. Given the base name of the work
// files, it reads the key descriptor (".$DS") and the data file (".$TM") of fixed-length
// lines and writes, for every key, the sorted index file "<output base>.<key number>":
// each line the carried prefix followed by that key, ordered by the key (byte-wise,
// reversed when descending). Data beyond one run's budget is sorted in runs that are
// merged twenty at a time through the run files.
//
// Every sort keeps its state in its own object, so sorts on different loop threads run
// side by side. One object is used by one thread at a time.
//
// Failures raise QVTError: descriptor faults kDescriptorErrorText; failing opens and reads
// "sort2::r_open ()\n", "sort2::w_open ()\n", "sort2::ERead ()\n" followed by the cause;
// damaged data and run files a text naming the file. An index file is written under
// the pending name ".$IX" and renamed onto its final name only when complete, so a
// failure (a full disk) leaves no partial index behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/reports/sort/export.h"
#include "Qvt/reports/sort/sort_descriptor.h"
#include "Qvt/reports/sort/sort_files.h"

class FileHandle;

namespace qvtsort {

// The bytes of sort lines held per in-memory run, as the sorted list run has always
// sorted. The in-memory sort is stable (equal keys keep their data-file order) and the
// merge lets the earlier run win ties, so every budget gives the same index files; the
// budget decides only how much is held and how many runs are merged.
inline constexpr std::size_t kDefaultRunBudget = 32000;
inline constexpr int kRunsPerMerge = 20;

struct SortOptions {
  bool descending = false;
  std::size_t runBudget = kDefaultRunBudget;
  // The user's folder: the descriptor's output base must name a file inside it, else the
  // descriptor is refused.
  std::string outputFolder;
};

// What the last Sort did, for tests and the bench.
struct SortStatistics {
  int keys = 0;
  int runs = 0;          // runs of pass 1, summed over the keys (0 when none was needed)
  int mergePasses = 0;   // summed over the keys
};

class QVT_SORT_API sort2 {
 public:
  sort2(const std::string& base, SortOptions options);
  ~sort2();
  sort2(const sort2&) = delete;
  sort2& operator=(const sort2&) = delete;

  // The whole sort: descriptor, data file, one sorted index file per key.
  void Sort();
  const SortStatistics& Statistics() const { return statistics_; }
  const SortDescriptor& Descriptor() const { return descriptor_; }
  // The name of the sorted index file of a key: "<output base>.<number>".
  std::string IndexFileName(const SortKeySpec& key) const;

  // Opens an existing file for reading and writing (share code 64, 4096-byte buffer,
  // CR LF lines).
  static void r_open(FileHandle& file, const std::string& name);
  // Deletes the file when it exists, creates it and opens it for writing (share code 16).
  static void w_open(FileHandle& file, const std::string& name);
  // Reads `count` bytes at `position`: the count when all came, -1 at the end of the
  // file, else the number read.
  static int ERead(FileHandle& file, void* buffer, int count, std::int64_t position);

 private:
  void ReadDescriptor();
  void CheckOutputBase() const;
  void SortKey(const SortKeySpec& key);
  // Reads up to `count` sort lines from record `first` on into the line buffers; returns
  // the number read.
  std::size_t ReadRun(std::int64_t first, std::size_t count);
  void SortRun(std::size_t count);
  void WriteRun(FileHandle& file, std::int64_t position, std::size_t count);
  void SortRuns(FileHandle& index);
  // Merges the runs of one run file in groups of kRunsPerMerge into the other; returns
  // the number of groups, the runs of the next pass.
  int MergeRuns(int runs, const std::string& runsIn, const std::string& indexIn,
                const std::string& runsOut, const std::string& indexOut);
  void WriteIndex(FileHandle& index, const std::string& runs);
  int Compare(const char* a, const char* b) const;

  SortFiles files_;
  SortOptions options_;
  SortDescriptor descriptor_;
  SortStatistics statistics_;
  std::unique_ptr<FileHandle> data_;  // open during Sort
  std::int64_t recordCount_ = 0;
  // Per key: the sort line length S (prefix and key), the key's column in a data line,
  // the run capacity N, and N line buffers with their order.
  int lineLength_ = 0;
  int keyLength_ = 0;
  int keyStart_ = 0;
  std::size_t runCapacity_ = 0;
  std::vector<char> lines_;
  std::vector<std::uint32_t> order_;
  std::vector<char> block_;  // data lines read in one go
};

}  // namespace qvtsort
