// TransactionUndo (see the header). Every byte is kept at most once, at its first write in
// the transaction, so the kept runs never overlap and rolling back may write them in any
// order. The record file of a served table has no slot cache, and the index file writes
// its pages at the latest when the transaction ends, so once the transaction has ended
// every change is in the files and every earlier byte it overwrote is kept.
#include "table_server/transaction_undo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/files/file_operations.h"
#include "platform/files/opens_below.h"

namespace tblserver {

namespace {

// The details (a path of the server's temporary folder) go to the log, not to the client.
[[noreturn]] void UndoFailed(const std::string& why) {
  std::fprintf(stderr, "table server: transaction undo: %s\n", why.c_str());
  throw QVTError("Transaktion: alte Daten nicht zu sichern");
}

}  // namespace

TransactionUndo::TransactionUndo(QVTFile& table, std::int64_t memoryBytes)
    : memory_bytes_(memoryBytes) {
  files_[0] = table.Files().RecordFile();
  files_[1] = table.Files().IndexFile();
  for (LFile* file : files_)
    if (file != nullptr) file->Handle().SetWriteObserver(this);
}

TransactionUndo::~TransactionUndo() { Detach(); }

void TransactionUndo::Detach() {
  for (LFile*& file : files_) {
    if (file != nullptr) file->Handle().SetWriteObserver(nullptr);
    file = nullptr;
  }
}

void TransactionUndo::NoteTransactionBegun() {
  for (int which = 0; which < kFiles; ++which)
    if (files_[which] != nullptr) begin_end_[which] = files_[which]->HeaderCopy().end;
}

int TransactionUndo::Which(const FileHandle& file) const {
  return files_[0] != nullptr && &file == &files_[0]->Handle() ? 0 : 1;
}

void TransactionUndo::BeforeWrite(FileHandle& file, std::int64_t position, const void* /*src*/,
                                  int n) {
  const int which = Which(file);
  std::int64_t to = position + n;
  if (begin_end_[which] >= 0) to = std::min(to, begin_end_[which]);
  if (position < to) Keep(which, position, to);
}

void TransactionUndo::Keep(int which, std::int64_t from, std::int64_t to) {
  auto& covered = covered_[which];
  // The ranges that touch or overlap [from, to) merge into one; the gaps between them are
  // what this write overwrites for the first time.
  auto it = covered.upper_bound(from);
  if (it != covered.begin() && std::prev(it)->second >= from) --it;
  std::int64_t low = from;
  std::int64_t high = to;
  std::int64_t gap = from;
  std::vector<unsigned char> bytes;
  auto keepGap = [&](std::int64_t end) {
    if (gap >= end) return;
    bytes.resize(static_cast<std::size_t>(end - gap));
    const int got = std::max(
        files_[which]->Handle().FRead(bytes.data(), static_cast<int>(bytes.size()), gap), 0);
    // Bytes behind the file's physical end were never there: nothing to put back.
    if (got > 0) runs_.push_back({which, gap, got, Store(bytes.data(), got)});
  };
  while (it != covered.end() && it->first <= to) {
    keepGap(it->first);
    gap = std::max(gap, it->second);
    low = std::min(low, it->first);
    high = std::max(high, it->second);
    it = covered.erase(it);
  }
  keepGap(to);
  covered.emplace(low, high);
}

std::int64_t TransactionUndo::Store(const unsigned char* bytes, int n) {
  const std::int64_t at = kept_;
  if (at + n <= memory_bytes_) {
    memory_.insert(memory_.end(), bytes, bytes + n);
  } else {
    if (!spill_.is_open()) {
      const std::string pattern =
          (std::filesystem::temp_directory_path() / "qvtundo######.tmp").string();
      std::string path;
      const platform::OpensAnywhere own;  // the server's own file, outside the data root
      platform::FileStatus status = platform::CreateTempFile(
          pattern, 0, platform::ShareMode::kDenyReadWrite, &spill_, &path);
      if (!status.ok()) UndoFailed(status.text());
      std::error_code ignored;
      std::filesystem::remove(path, ignored);  // the open file stays; nothing is left behind
    }
    const platform::FileStatus status = spill_.WriteAt(at, bytes, static_cast<std::size_t>(n));
    if (!status.ok()) UndoFailed(status.text());
  }
  kept_ += n;
  return at;
}

void TransactionUndo::Load(std::int64_t at, unsigned char* bytes, int n) {
  if (at + n <= memory_bytes_) {
    std::copy_n(memory_.data() + at, n, bytes);
    return;
  }
  std::size_t got = 0;
  const platform::FileStatus status = spill_.ReadAt(at, bytes, static_cast<std::size_t>(n), &got);
  if (!status.ok() || got != static_cast<std::size_t>(n))
    throw QVTError("Transaktion: gesicherte alte Daten nicht lesbar");
}

void TransactionUndo::RollBack() {
  LFile* files[kFiles] = {files_[0], files_[1]};
  Detach();  // the writes back are no change of the transaction
  std::int64_t sizes[kFiles] = {0, 0};
  for (int which = 0; which < kFiles; ++which)
    if (files[which] != nullptr) sizes[which] = files[which]->Handle().FileSize();
  std::vector<unsigned char> bytes;
  for (const KeptRun& run : runs_) {
    // A file never shrinks under the server; should another program have cut it, what
    // lies behind its end now is not written back (that would lengthen it again).
    const std::int64_t inside = std::min<std::int64_t>(run.n, sizes[run.file] - run.offset);
    if (inside <= 0) continue;
    bytes.resize(static_cast<std::size_t>(run.n));
    Load(run.at, bytes.data(), run.n);
    files[run.file]->Handle().FRestore(bytes.data(), static_cast<int>(inside), run.offset);
  }
  if (qvtdb::DurableWrites()) {
    for (LFile* file : files)
      if (file != nullptr) (void)file->Handle().SyncNow();
  }
  for (LFile* file : files)
    if (file != nullptr) file->ForgetCachedState();
  runs_.clear();
}

}  // namespace tblserver
