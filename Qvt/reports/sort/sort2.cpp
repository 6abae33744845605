// sort2: the descriptor, the data file and the sort of one key, in memory or through
// runs (pass 1 here; the merge passes in sort2_merge.cpp).
//
// A sort line is the record's prefix followed by one key (S = P + key length bytes); the
// N line buffers of a run sit in one block, and a run is sorted by ordering their
// numbers. The sort is stable on purpose: equal keys keep the data file's order, within
// a run and, as the merge prefers the earlier run, across runs.
#include "Qvt/reports/sort/sort2.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

#include "Qvt/reports/sort/run_index.h"
#include "Qvt/reports/sort/sort_fault_internal.h"
#include "Qvt/reports/sort/sort_output.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"
#include "platform/files/path_below.h"
#include "platform/files/replace_file.h"

namespace qvtsort {

namespace {

constexpr int kFileBuffer = 4096;
// Data lines are read in blocks of about this many bytes.
constexpr std::size_t kReadBlock = 1 << 16;

// Puts the operation in front of the cause's text but passes on its class and code, so a handler
// can still tell the causes apart.
[[noreturn]] void RaiseWrapped(const char* operation, const QVTError& cause) {
  const std::string text = std::string(operation) + cause.ErrorText().GetData();
  throw QVTError(text.c_str(), cause.ErrorClass(), cause.ErrorCode());
}

std::string WithBackslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Folds case for bytes below 128 only; higher bytes must match exactly. "C:\Data\" therefore
// matches "c:\DATA\x", while two umlauts differing in case do not match.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(prefix[i]);
    if (a != b && !(a < 128 && b < 128 && std::tolower(a) == std::tolower(b))) return false;
  }
  return true;
}

}  // namespace

sort2::sort2(const std::string& base, SortOptions options)
    : files_(base), options_(std::move(options)) {}

sort2::~sort2() {
  if (data_) {
    try {
      data_->Close();
    } catch (const QVTError&) {
      // Only read: nothing of the data file is lost.
    }
  }
}

void sort2::r_open(FileHandle& file, const std::string& name) {
  try {
    file.Open(name.c_str(), FileHandle::kShareDenyNone, kFileBuffer);
    file.SetCRLF();
  } catch (const QVTError& error) {
    RaiseWrapped("sort2::r_open ()\n", error);
  }
}

void sort2::w_open(FileHandle& file, const std::string& name) {
  try {
    // An old file must go first: WriteIndex copies a run file up to its size, so leftover bytes
    // behind shorter new content would end up in the index.
    if (FileExists(name.c_str()) != 0) (void)FileDelete(name.c_str());
    FileCreate(name.c_str());
    file.Open(name.c_str(), FileHandle::kShareExclusive, kFileBuffer);
    file.SetCRLF();
  } catch (const QVTError& error) {
    RaiseWrapped("sort2::w_open ()\n", error);
  }
}

int sort2::ERead(FileHandle& file, void* buffer, int count, std::int64_t position) {
  int got = 0;
  try {
    got = file.FRead(buffer, count, position);
  } catch (const QVTError& error) {
    RaiseWrapped("sort2::ERead ()\n", error);
  }
  // The full count is tested first, so a request for 0 bytes answers 0 and not -1.
  if (got == count) return count;
  return got == 0 ? -1 : got;
}

std::string sort2::IndexFileName(const SortKeySpec& key) const {
  return descriptor_.outputBase + "." + std::to_string(key.number);
}

void sort2::CheckOutputBase() const {
  std::string folder = WithBackslashes(options_.outputFolder);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  const std::string base = WithBackslashes(descriptor_.outputBase);
  // The order matters: substr may run only once the prefix has matched, because a shorter base
  // would make it throw.
  const bool inside = !folder.empty() && StartsWithIgnoringCase(base, folder) &&
                      platform::StaysBelow(folder, base.substr(folder.size()));
  if (!inside) {
    RaiseSortFault(std::string(kDescriptorErrorText) + "\n" + descriptor_.outputBase +
          " liegt nicht im Benutzerverzeichnis " + options_.outputFolder);
  }
}

void sort2::ReadDescriptor() {
  descriptor_ = ReadSortDescriptor(files_.descriptor.c_str());
  // Checked before Sort opens or creates any file, so a refused output base leaves the disk
  // untouched.
  CheckOutputBase();
}

void sort2::Sort() {
  statistics_ = SortStatistics();
  ReadDescriptor();
  data_ = std::make_unique<FileHandle>();
  r_open(*data_, files_.data);
  const std::int64_t size = data_->FileSize();
  const int lineLength = descriptor_.lineLength;
  // A remainder means a cut or foreign line: 1050 bytes at a line length of 100 leave 50 over. An
  // empty file passes and gives empty index files.
  if (size % lineLength != 0) {
    RaiseSortFault("Sortierdaten " + files_.data + ": die L\xE4nge " + std::to_string(size) +
          " ist kein Vielfaches der Zeilenl\xE4nge " + std::to_string(lineLength));
  }
  recordCount_ = size / lineLength;
  // Line numbers and the line count in a run record are 32 bits wide, and the last merge puts all
  // records into one run, so the total must fit as well.
  if (recordCount_ > std::numeric_limits<std::uint32_t>::max()) {
    RaiseSortFault("Sortierdaten " + files_.data + ": zu viele Zeilen");
  }
  // A key is finished and renamed before the next one starts, so if a later key fails, the index
  // files of the earlier keys are already in place.
  for (const SortKeySpec& key : descriptor_.keys) {
    SortKey(key);
    ++statistics_.keys;
  }
  data_->Close();
  data_.reset();
}

// Sets the per-key fields that ReadRun, Compare, WriteRun and MergeRuns work with, so none of them
// may run before this has.
void sort2::SortKey(const SortKeySpec& key) {
  keyLength_ = key.length;
  keyStart_ = key.start;
  lineLength_ = descriptor_.prefixLength + key.length;
  // With a prefix of 6 and a key of 20, S is 26 and perLine 30; the default budget of 32000 then
  // gives 1066 lines, and 1065 after the decrement below.
  const std::size_t perLine = static_cast<std::size_t>(lineLength_) + 4;
  // At least one line per run, however small the budget: a run of none never ends.
  runCapacity_ = std::max<std::size_t>(1, options_.runBudget / perLine);
  // The condition keeps the minimum of one line intact.
  if (runCapacity_ > 1) --runCapacity_;
  // Small data takes only the buffers it needs: 10 records with a capacity of 1065 give 10
  // buffers.
  const auto held = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(runCapacity_), recordCount_));
  lines_.assign(held * static_cast<std::size_t>(lineLength_), 0);
  order_.assign(held, 0);

  const std::string finalName = IndexFileName(key);
  FileHandle index;
  w_open(index, files_.pendingIndex);
  try {
    // Everything fits into one run, so it goes straight to the index without run files. Here held
    // equals recordCount_, which may be 0.
    if (recordCount_ <= static_cast<std::int64_t>(runCapacity_)) {
      const std::size_t count = ReadRun(0, held);
      SortRun(count);
      WriteRun(index, 0, count);
    } else {
      SortRuns(index);
    }
    // Closed inside the try, so that an error raised on closing also removes the pending file and
    // never reaches the rename.
    index.Close();
  } catch (...) {
    // An error from this second Close must not replace the one being passed on.
    try {
      index.Close();
    } catch (const QVTError&) {
      // The pending index is deleted below; its state does not matter.
    }
    (void)FileDelete(files_.pendingIndex.c_str());
    throw;
  }
  // Runs after the index has been closed, so the complete content is what gets the final name.
  const platform::FileStatus moved = platform::ReplaceFile(files_.pendingIndex, finalName);
  if (!moved.ok()) {
    (void)FileDelete(files_.pendingIndex.c_str());
    throw QVTError(moved.text().c_str(), 0, moved.sys_error());
  }
  lines_ = {};
  order_ = {};
}

// Copies records into line buffers 0 to count - 1, overwriting the previous run. The caller must
// have sized lines_ for the count that is left after the cut below.
std::size_t sort2::ReadRun(std::int64_t first, std::size_t count) {
  const std::size_t lineLength = static_cast<std::size_t>(descriptor_.lineLength);
  const auto prefix = static_cast<std::size_t>(descriptor_.prefixLength);
  const auto key = static_cast<std::size_t>(keyLength_);
  const std::int64_t left = recordCount_ - first;
  // The last run is usually shorter: 2500 records at a capacity of 1065 give runs of 1065, 1065
  // and 370.
  count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), left));
  // Whole lines only: at 100 bytes a line a block holds 655 lines, 65500 bytes. A line longer than
  // kReadBlock still gets a block of its own size.
  const std::size_t perBlock = std::max<std::size_t>(1, kReadBlock / lineLength);
  block_.resize(perBlock * lineLength);
  std::size_t done = 0;
  while (done < count) {
    const std::size_t n = std::min(perBlock, count - done);
    const auto bytes = static_cast<int>(n * lineLength);
    const std::int64_t position = (first + static_cast<std::int64_t>(done)) *
                                  static_cast<std::int64_t>(lineLength);
    // The size was checked in Sort, so a short read means that the file has shrunk since or could
    // not be read in full.
    if (ERead(*data_, block_.data(), bytes, position) != bytes) {
      RaiseSortFault("sort2::ERead ()\nSortierdaten " + files_.data + ": die Datei endet vor Zeile " +
            std::to_string(first + static_cast<std::int64_t>(done) + 1));
    }
    for (std::size_t i = 0; i < n; ++i) {
      const char* record = block_.data() + i * lineLength;
      // A line that does not end where L says would shift every key behind it.
      if (record[lineLength - 2] != '\r' || record[lineLength - 1] != '\n') {
        RaiseSortFault("Sortierdaten " + files_.data + ": Zeile " +
              std::to_string(first + static_cast<std::int64_t>(done + i) + 1) +
              " hat nicht die L\xE4nge " + std::to_string(lineLength));
      }
      // The key lands right behind the prefix whatever its column in the data line, so Compare
      // needs one fixed offset for all keys. The CR LF is not copied.
      char* line = lines_.data() + (done + i) * static_cast<std::size_t>(lineLength_);
      std::memcpy(line, record, prefix);
      std::memcpy(line + prefix, record + keyStart_, key);
    }
    done += n;
  }
  return count;
}

// Looks at the key alone; the prefix never decides. Equal keys give 0 in both directions, so a
// descending sort keeps their data file order too.
int sort2::Compare(const char* a, const char* b) const {
  const std::size_t prefix = static_cast<std::size_t>(descriptor_.prefixLength);
  // memcmp, not strncmp: a zero byte inside a key must not end the comparison.
  const int order = std::memcmp(a + prefix, b + prefix, static_cast<std::size_t>(keyLength_));
  return options_.descending ? -order : order;
}

void sort2::SortRun(std::size_t count) {
  // Renumbered for every run, since the previous sort left order_ permuted. Entries from count on
  // are stale in a short last run and must not be used.
  std::iota(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(count), 0u);
  const char* lines = lines_.data();
  const auto width = static_cast<std::size_t>(lineLength_);
  std::stable_sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(count),
                   [&](std::uint32_t a, std::uint32_t b) {
                     return Compare(lines + a * width, lines + b * width) < 0;
                   });
}

// Writes the lines in the sequence of order_, so SortRun must have run on the same buffers with
// the same count.
void sort2::WriteRun(FileHandle& file, std::int64_t position, std::size_t count) {
  BufferedOutput out(file, position);
  const auto width = static_cast<std::size_t>(lineLength_);
  for (std::size_t i = 0; i < count; ++i) out.AppendLine(lines_.data() + order_[i] * width, width);
  out.Flush();
}

// Pass 1 writes the sorted runs and their index, then merge passes swap the two file pairs until
// one run is left. SortKey calls this only with more records than one run holds, so there are at
// least two runs.
void sort2::SortRuns(FileHandle& index) {
  std::string runsIn = files_.runsIn;
  std::string runsOut = files_.runsOut;
  std::string indexIn = files_.indexIn;
  std::string indexOut = files_.indexOut;
  int runs = 0;
  {
    FileHandle runFile;
    FileHandle runIndex;
    w_open(runFile, runsOut);
    w_open(runIndex, indexOut);
    std::int64_t position = 0;
    // Ends because the capacity is at least 1 and records remain, so count is never 0.
    for (std::int64_t first = 0; first < recordCount_;) {
      const std::size_t count = ReadRun(first, runCapacity_);
      SortRun(count);
      WriteRun(runFile, position, count);
      unsigned char record[kRunRecordSize];
      // Records the position before it is advanced, as the start of this run.
      EncodeRunRecord({static_cast<std::uint32_t>(count), static_cast<std::uint64_t>(position)},
                      record);
      runIndex.FWrite(record, kRunRecordSize, static_cast<std::int64_t>(runs) * kRunRecordSize);
      // The 2 stands for the CR LF behind a line: 1065 lines with S = 26 take 1065 * 28 bytes, so
      // the second run starts at 29820.
      position += static_cast<std::int64_t>(count) * (lineLength_ + 2);
      first += static_cast<std::int64_t>(count);
      ++runs;
    }
    // Both must be closed before MergeRuns opens them again, as w_open opened them exclusively.
    runFile.Close();
    runIndex.Close();
  }
  statistics_.runs += runs;
  // The merge needs no line buffers of its own beyond its readers.
  lines_ = {};
  order_ = {};
  // Each pass divides the number of runs by kRunsPerMerge, rounding up: 450 runs become 23, then
  // 2, then 1, which makes three passes.
  while (runs > 1) {
    // The swap turns the last output into the input; the older pair is recreated as the new
    // output. After the loop runsOut therefore names the file with the single final run.
    std::swap(runsIn, runsOut);
    std::swap(indexIn, indexOut);
    runs = MergeRuns(runs, runsIn, indexIn, runsOut, indexOut);
    ++statistics_.mergePasses;
  }
  WriteIndex(index, runsOut);
}

}  // namespace qvtsort
