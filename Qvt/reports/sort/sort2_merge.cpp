// sort2's merge passes and the copy of the final run into the index file. Each group of
// up to kRunsPerMerge runs is merged by taking, line by line, the smallest current line
// of its readers; on equal keys the earliest reader wins, which keeps the merge stable.
// Every run record is checked against the run file before a reader trusts it.
#include <algorithm>
#include <string>
#include <vector>

#include "Qvt/reports/sort/run_index.h"
#include "Qvt/reports/sort/sort2.h"
#include "Qvt/reports/sort/sort_fault_internal.h"
#include "Qvt/reports/sort/sort_output.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"

namespace qvtsort {

namespace {

constexpr int kReaderBuffer = 4096;

// Hands out the lines of one run, a buffer full at a time; null when the run is done.
class RunReader {
 public:
  // Loads the first lines at once, so Current is valid right after construction. A run of 0 lines
  // gives null from the start.
  RunReader(FileHandle& file, const std::string& name, RunRecord run, int lineBytes)
      : file_(file), name_(name), next_(static_cast<std::int64_t>(run.start)),
        left_(run.lines), lineBytes_(static_cast<std::size_t>(lineBytes)) {
    // Lines of 28 bytes give 146 to a buffer; a line longer than kReaderBuffer still gets room for
    // one.
    const std::size_t perBuffer = std::max<std::size_t>(1, kReaderBuffer / lineBytes_);
    buffer_.resize(perBuffer * lineBytes_);
    Fill();
  }

  // The pointer holds until the next Advance, which may refill the buffer.
  const char* Current() const { return held_ > 0 ? buffer_.data() + at_ * lineBytes_ : nullptr; }

  // Must not be called once Current is null: at_ would move past held_ and never meet it again.
  void Advance() {
    ++at_;
    if (at_ == held_) Fill();
  }

 private:
  void Fill() {
    at_ = 0;
    // With 200 lines and room for 146, the first fill takes 146, the second 54, and the third 0,
    // which makes Current answer null.
    held_ = std::min<std::size_t>(left_, buffer_.size() / lineBytes_);
    if (held_ == 0) return;
    const auto bytes = static_cast<int>(held_ * lineBytes_);
    if (sort2::ERead(file_, buffer_.data(), bytes, next_) != bytes) {
      RaiseSortFault("sort2::ERead ()\nLauf-Datei " + name_ + ": ein Lauf endet hinter dem Dateiende");
    }
    next_ += bytes;
    left_ -= held_;
  }

  // Shared by all readers of a group; this works because every read names its own position.
  FileHandle& file_;
  // A reference, so the caller's string must outlive the reader.
  const std::string& name_;
  std::int64_t next_;
  std::size_t left_;
  std::size_t lineBytes_;
  std::vector<char> buffer_;
  std::size_t at_ = 0;
  std::size_t held_ = 0;
};

}  // namespace

// Needs the line length and key length that SortKey set, and input files that are already closed.
// A leftover group of one run is simply copied.
int sort2::MergeRuns(int runs, const std::string& runsIn, const std::string& indexIn,
                     const std::string& runsOut, const std::string& indexOut) {
  FileHandle inRuns;
  FileHandle inIndex;
  FileHandle outRuns;
  FileHandle outIndex;
  r_open(inRuns, runsIn);
  r_open(inIndex, indexIn);
  w_open(outRuns, runsOut);
  w_open(outIndex, indexOut);
  const std::int64_t runFileSize = inRuns.FileSize();
  const int lineBytes = lineLength_ + 2;
  // A longer index is accepted; only the first runs records are read.
  if (inIndex.FileSize() < static_cast<std::int64_t>(runs) * kRunRecordSize) {
    RaiseSortFault("Laufindex " + indexIn + ": " + std::to_string(runs) + " L\xE4ufe erwartet");
  }
  BufferedOutput out(outRuns);
  int groups = 0;
  for (int first = 0; first < runs; first += kRunsPerMerge) {
    const int count = std::min(kRunsPerMerge, runs - first);
    std::vector<RunReader> readers;
    readers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      unsigned char bytes[kRunRecordSize];
      if (ERead(inIndex, bytes, kRunRecordSize,
                static_cast<std::int64_t>(first + i) * kRunRecordSize) != kRunRecordSize) {
        RaiseSortFault("Laufindex " + indexIn + ": " + std::to_string(runs) + " L\xE4ufe erwartet");
      }
      const RunRecord run = DecodeRunRecord(bytes);
      // The start is tested first so that the unsigned subtraction cannot wrap, and dividing
      // avoids an overflow that lines * lineBytes could cause. In a file of 29820 bytes, a run
      // starting at 28000 may have at most 1820 / 28 = 65 lines.
      const bool fits = run.start <= static_cast<std::uint64_t>(runFileSize) &&
                        run.lines <= (static_cast<std::uint64_t>(runFileSize) - run.start) /
                                         static_cast<std::uint64_t>(lineBytes);
      if (!fits) {
        RaiseSortFault("Laufindex " + indexIn + ": Lauf " + std::to_string(first + i + 1) +
              " zeigt hinter das Ende von " + runsIn);
      }
      readers.emplace_back(inRuns, runsIn, run, lineBytes);
    }
    // Taken before the group's first line is appended: it becomes the start of the merged run.
    const std::int64_t groupStart = out.Position();
    std::uint32_t written = 0;
    for (;;) {
      RunReader* best = nullptr;
      for (RunReader& reader : readers) {
        const char* line = reader.Current();
        if (line == nullptr) continue;
        // The strict comparison leaves a tie with the reader found first, and readers stand in run
        // order.
        if (best == nullptr || Compare(line, best->Current()) < 0) best = &reader;
      }
      if (best == nullptr) break;
      // Append before Advance, since Advance may overwrite the buffer Current points into.
      out.AppendLine(best->Current(), static_cast<std::size_t>(lineLength_));
      best->Advance();
      ++written;
    }
    unsigned char record[kRunRecordSize];
    EncodeRunRecord({written, static_cast<std::uint64_t>(groupStart)}, record);
    outIndex.FWrite(record, kRunRecordSize, static_cast<std::int64_t>(groups) * kRunRecordSize);
    ++groups;
  }
  // The lines went through out while the index records were written directly, so out must be
  // emptied before outRuns is closed.
  out.Flush();
  inRuns.Close();
  inIndex.Close();
  outRuns.Close();
  outIndex.Close();
  return groups;
}

// Copies bytes unchanged: the final run already has its lines in order with their line ends, and
// as the only run it fills the whole file. The caller closes index.
void sort2::WriteIndex(FileHandle& index, const std::string& runs) {
  FileHandle runFile;
  r_open(runFile, runs);
  const std::int64_t size = runFile.FileSize();
  BufferedOutput out(index);
  std::vector<char> block(1 << 16);
  for (std::int64_t position = 0; position < size;) {
    // The last block is cut to what remains: 70000 bytes are read as 65536 and 4464.
    const auto n = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), size - position));
    if (ERead(runFile, block.data(), n, position) != n) {
      RaiseSortFault("sort2::ERead ()\nLauf-Datei " + runs + ": k\xFCrzer als erwartet");
    }
    out.Append(block.data(), static_cast<std::size_t>(n));
    position += n;
  }
  out.Flush();
  runFile.Close();
}

}  // namespace qvtsort
