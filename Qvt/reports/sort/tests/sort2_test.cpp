// sort2 over generated data files: in one run and through merged runs, ascending and
// descending, checked against GNU sort; and its faults: damaged data and run files, a
// full disk, an output outside the user's folder.
#include "Qvt/reports/sort/sort2.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "Qvt/reports/sort/run_index.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/file_system_calls.h"
#include "sort_fixture.h"

namespace qvtsort_test {
namespace {

using qvtsort::kDefaultRunBudget;

// Runs whole sorts in a temporary SortFolder and compares the index files, run indexes and error
// texts with expected ones. The run budget decides the path: a large one keeps the data in a
// single run in memory, a small one forces run files and merges. Faults come either from damaged
// input files or from WriteFault, which stands in for the file system calls while a sort runs.
// ErrorOf turns the raised error into text that the tests can search.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Reads fixed-size records back to back; the loop condition leaves out an incomplete record at the
// end.
std::vector<qvtsort::RunRecord> ReadRunIndex(const std::string& path) {
  const std::string bytes = testsupport::ReadWholeFile(path);
  std::vector<qvtsort::RunRecord> records;
  for (std::size_t at = 0; at + qvtsort::kRunRecordSize <= bytes.size();
       at += qvtsort::kRunRecordSize) {
    records.push_back(
        qvtsort::DecodeRunRecord(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
  }
  return records;
}

// The budget that gives runs of `lines` lines of `width` bytes.
std::size_t BudgetFor(int lines, int width) {
  // The width is without CR LF. For runs of 4 lines of 30 bytes this gives 34 * 5 = 170.
  return static_cast<std::size_t>((width + 4) * (lines + 1));
}

std::string ErrorOf(SortFolder& folder, bool descending = false,
                    std::size_t budget = kDefaultRunBudget) {
  try {
    folder.Run(descending, budget);
  } catch (const QVTError& error) {
    return error.ErrorText().GetData();
  }
  // A sort that wrongly succeeds yields this text, which matches none of the expected errors, so
  // the calling test fails.
  return "no error";
}

TEST(Sort2, EmptyDataGivesAnEmptyIndexPerKey) {
  SortFolder folder;
  folder.WriteDescriptor(26, {{4, 1}, {6, 3}});
  folder.WriteData({});
  const auto statistics = folder.Run();
  EXPECT_EQ(statistics.keys, 2);
  // The numbers 1 and 3 leave a gap, which shows that a file is named by its key's number and not
  // by its position.
  for (int key : {1, 3}) {
    EXPECT_TRUE(folder.Exists(folder.OutputBase() + "." + std::to_string(key)));
    EXPECT_EQ(folder.Index(key), "");
  }
}

TEST(Sort2, EachKeyIsSortedIntoItsOwnIndexWithThePrefix) {
  SortFolder folder;
  folder.WriteDescriptor(26, {{4, 1}, {5, -7}, {3, 9}});
  const std::string a = Prefix(1, 1, 0), b = Prefix(1, 2, 5), c = Prefix(2, 3, 0);
  folder.WriteData({a + "BETA" + "00002" + "zzz", b + "ALFA" + "00002" + "aaa",
                    c + "GAMM" + "00001" + "mmm"});
  const auto statistics = folder.Run();
  EXPECT_EQ(statistics.runs, 0);  // one run in memory: no run files
  EXPECT_FALSE(folder.Exists(folder.WorkFile(".$TO")));
  EXPECT_FALSE(folder.Exists(folder.WorkFile(".$DO")));
  // Key 1 orders the lines b, a, c and key 7 orders them c, b, a, so neither index can pass by
  // copying the other. In key 7, lines a and b tie on "00002" and only the chained part, "aaa"
  // before "zzz", decides.
  EXPECT_EQ(folder.Index(1), Lines({b + "ALFA", a + "BETA", c + "GAMM"}));
  // (5, -7) and (3, 9) are one key of 8 characters, named by 7.
  EXPECT_EQ(folder.Index(7), Lines({c + "00001mmm", b + "00002aaa", a + "00002zzz"}));
  EXPECT_FALSE(folder.Exists(folder.OutputBase() + ".9"));
  EXPECT_FALSE(folder.Exists(folder.WorkFile(".$IX")));
}

TEST(Sort2, TwentyOneRunsMergeToTwoAndThenOne) {
  SortFolder folder;
  const int width = 26 + 4;
  folder.WriteDescriptor(26, {{4, 1}});
  const auto data = GeneratedLines(81, 4, 7);  // 20 runs of 4 lines and one of 1
  folder.WriteData(data);
  const auto statistics = folder.Run(false, BudgetFor(4, width));
  EXPECT_EQ(statistics.runs, 21);
  EXPECT_EQ(statistics.mergePasses, 2);
  // Pass 1 and the second merge wrote ".$DO"; the first merge ".$DI".
  const auto first = ReadRunIndex(folder.WorkFile(".$DI"));
  // The first merge joined the 20 full runs into one of 80 lines and left the 21st, with its
  // single line, as a run of its own; the second merge joins these two.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].lines, 80u);
  EXPECT_EQ(first[0].start, 0u);
  EXPECT_EQ(first[1].lines, 1u);
  // A start is a byte offset into the run file, line ends included: 80 * 32 = 2560.
  EXPECT_EQ(first[1].start, 80u * (width + 2));
  const auto last = ReadRunIndex(folder.WorkFile(".$DO"));
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].lines, 81u);
  EXPECT_EQ(folder.Index(1), GnuSorted(data, 26, 4, false));
}

TEST(Sort2, EveryBudgetGivesGnuSortsStableOrderInBothDirections) {
  const auto data = GeneratedLines(3000, 20, 42);
  for (bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "descending" : "ascending");
    const std::string expected = GnuSorted(data, 26, 20, descending);
    // A line is 46 bytes without its end, so by BudgetFor's formula a budget of 100 means one line
    // per run: (46 + 4) * 2. The largest budget far exceeds the 144,000 bytes of data.
    for (std::size_t budget : {std::size_t{100}, kDefaultRunBudget, std::size_t{64} << 20}) {
      SCOPED_TRACE(budget);
      SortFolder folder;
      folder.WriteDescriptor(26, {{20, 1}});
      folder.WriteData(data);
      folder.Run(descending, budget);
      EXPECT_EQ(folder.Index(1), expected);
    }
  }
}

TEST(Sort2, DescendingReversesKeysAndKeepsTiesInDataOrder) {
  SortFolder folder;
  folder.WriteDescriptor(26, {{1, 1}});
  const std::string p1 = Prefix(1, 1, 0), p2 = Prefix(1, 2, 0), p3 = Prefix(1, 3, 0),
                    p4 = Prefix(1, 4, 0);
  folder.WriteData({p1 + "A", p2 + "B", p3 + "A", p4 + "B"});
  folder.Run(true, BudgetFor(1, 27));  // every line a run of its own
  // Equal keys lie in different runs here, so the merge itself must keep their order: p2 before p4
  // and p1 before p3. Reversing an ascending result would swap both pairs.
  EXPECT_EQ(folder.Index(1), Lines({p2 + "B", p4 + "B", p1 + "A", p3 + "A"}));
}

TEST(Sort2, DamagedDataAndDescriptorsAreErrorsNamingTheFile) {
  // This line has 30 characters, so L is 32 with CR LF. The first case has 33 bytes. The second
  // has 64, a multiple of L, so only a look at the line end can find its extra "X". The third has
  // a key of length 0, which the descriptor parser refuses.
  const std::string ok = Prefix(1, 1, 0) + "ABCD";
  const struct {
    const char* name;
    std::string descriptor;
    std::string data;
    std::string expected;  // part of the error text
  } cases[] = {
      {"size not a multiple of L", "1\r\n26\r\n@\r\n4\r\n1\r\n", ok + "\r\n" + "X",
       "kein Vielfaches der Zeilenl\xE4nge 32"},
      {"line of another length", "1\r\n26\r\n@\r\n4\r\n1\r\n", ok + "X\r" + "\n" + ok.substr(1) + "\r\n",
       "Zeile 1 hat nicht die L\xE4nge 32"},
      {"key beyond the data line", "1\r\n26\r\n@\r\n0\r\n1\r\n", ok + "\r\n",
       qvtsort::kDescriptorErrorText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SortFolder folder;
    std::string descriptor = c.descriptor;
    // The '@' stands for the output base, whose folder is known only once the SortFolder exists.
    descriptor.replace(descriptor.find('@'), 1, folder.OutputBase());
    folder.WriteDescriptorText(descriptor);
    std::ofstream(folder.WorkFile(".$TM"), std::ios::binary) << c.data;
    const std::string error = ErrorOf(folder);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // A descriptor fault has one fixed text without a file name, so only the data faults are
    // checked for the path.
    if (c.expected != qvtsort::kDescriptorErrorText) {
      EXPECT_NE(error.find(folder.WorkFile(".$TM")), std::string::npos) << error;
    }
    EXPECT_FALSE(folder.Exists(folder.OutputBase() + ".1"));
  }
}

TEST(Sort2, MissingDataFileIsAnOpenError) {
  SortFolder folder;
  folder.WriteDescriptor(26, {{4, 1}});
  // Searching backwards from position 0 can match only at the very start, so the text must begin
  // with this.
  EXPECT_EQ(ErrorOf(folder).rfind("sort2::r_open ()\n", 0), 0u);
}

TEST(Sort2, OutputOutsideTheUsersFolderIsRefused) {
  SortFolder folder;
  folder.WriteData({});
  // The three bases are a plain foreign folder, a path that leaves the user's folder through "..",
  // and a neighbour whose name merely starts with the folder's name. The last two would pass a
  // simple comparison of leading characters.
  for (const std::string& base : {std::string("/tmp/KUNDEN"), folder.folder() + "/../KUNDEN",
                                  folder.folder() + "x/KUNDEN"}) {
    SCOPED_TRACE(base);
    folder.WriteDescriptorText("1\r\n26\r\n" + base + "\r\n4\r\n1\r\n");
    const std::string error = ErrorOf(folder);
    EXPECT_EQ(error.rfind(qvtsort::kDescriptorErrorText, 0), 0u) << error;
    EXPECT_NE(error.find("Benutzerverzeichnis"), std::string::npos) << error;
  }
}

// Fails or alters the writes to the files whose names end in one of the given extensions.
class WriteFault : public platform::FileSystemCalls {
 public:
  enum class Kind { kDiskFull, kRunPastEnd };
  WriteFault(Kind kind, std::set<std::string> extensions)
      : kind_(kind), extensions_(std::move(extensions)) {}

  // Writes carry only a file number, so the name is matched here and the number remembered. The
  // size test comes first because the unsigned subtraction would wrap for a name shorter than the
  // extension.
  int Open(const char* path, int flags, unsigned mode) override {
    const int file = FileSystemCalls::Open(path, flags, mode);
    const std::string name(path);
    for (const std::string& extension : extensions_) {
      if (file >= 0 && name.size() >= extension.size() &&
          name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
        watched_.insert(file);
      }
    }
    return file;
  }
  int Close(int file) override {
    // The system may give a closed number to the next file opened, which must not inherit the
    // fault.
    watched_.erase(file);
    return FileSystemCalls::Close(file);
  }
  // Expects each watched write of the kRunPastEnd kind to be exactly one run record, since only
  // that many bytes are copied and altered.
  std::int64_t WriteAt(int file, const void* src, std::size_t n, std::int64_t offset) override {
    if (watched_.count(file) == 0) return FileSystemCalls::WriteAt(file, src, n, offset);
    if (kind_ == Kind::kDiskFull) return -ENOSPC;
    // A run index record whose run starts far behind the run file's end.
    unsigned char record[qvtsort::kRunRecordSize];
    std::memcpy(record, src, sizeof record);
    // The start is little-endian, so its byte 4 counts in units of 2^32; 0x7f there puts the run
    // more than 500 GB into the file.
    record[qvtsort::kRunStartOffset + 4] = 0x7f;
    return FileSystemCalls::WriteAt(file, record, n, offset);
  }

 private:
  Kind kind_;
  std::set<std::string> extensions_;
  std::set<int> watched_;
};

TEST(Sort2, FullDiskLeavesNoPartialIndexAndKeepsTheOldOne) {
  for (const char* extension : {".$TO", ".$IX", ".$DO"}) {
    SCOPED_TRACE(extension);
    SortFolder folder;
    folder.WriteDescriptor(26, {{20, 1}});
    folder.WriteData(GeneratedLines(500, 20, 3));
    const std::string old = folder.OutputBase() + ".1";
    // An index from an earlier sort, which must survive the failed one unchanged.
    std::ofstream(old, std::ios::binary) << "bisher\r\n";
    WriteFault fault(WriteFault::Kind::kDiskFull, {extension});
    std::string error;
    {
      platform::ScopedFileSystemCalls installed(&fault);
      // By BudgetFor's formula 2000 bytes hold 39 of these 46-byte lines, so 500 lines need
      // several runs and all three watched files get written.
      error = ErrorOf(folder, false, 2000);
    }
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    EXPECT_EQ(folder.Index(1), "bisher\r\n");
    EXPECT_FALSE(folder.Exists(folder.WorkFile(".$IX")));
  }
}

TEST(Sort2, RunIndexPointingPastItsRunFileIsAnError) {
  SortFolder folder;
  folder.WriteDescriptor(26, {{20, 1}});
  folder.WriteData(GeneratedLines(100, 20, 5));
  WriteFault fault(WriteFault::Kind::kRunPastEnd, {".$DO"});
  std::string error;
  {
    platform::ScopedFileSystemCalls installed(&fault);
    // The 100 lines make more than one run, so the altered records are read back for a merge.
    error = ErrorOf(folder, false, 2000);
  }
  EXPECT_NE(error.find("zeigt hinter das Ende von " + folder.WorkFile(".$TO")),
            std::string::npos)
      << error;
  EXPECT_FALSE(folder.Exists(folder.OutputBase() + ".1"));
}

TEST(Sort2, RemoveSortFilesDeletesTheWorkFilesOnly) {
  SortFolder folder;
  folder.WriteDescriptor(26, {{20, 1}});
  folder.WriteData(GeneratedLines(100, 20, 5));
  // The small budget makes the sort leave run files and run indexes behind, so there is something
  // to delete.
  folder.Run(false, 2000);
  qvtsort::RemoveSortFiles(folder.Base());
  for (const char* extension : {".$TM", ".$DS", ".$TI", ".$TO", ".$DI", ".$DO", ".$IX"}) {
    EXPECT_FALSE(folder.Exists(folder.WorkFile(extension))) << extension;
  }
  EXPECT_TRUE(folder.Exists(folder.OutputBase() + ".1"));
}

}  // namespace
}  // namespace qvtsort_test
