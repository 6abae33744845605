// RivoOut: every record of a table in physical order, each followed by the position
// records of its chain ("*faktu*" for record type 0, "*text*" for type 1) and "*eor*".
// The tables' files are deleted afterwards only when the run was complete: a cancelled
// or failed export leaves the table as it was, since its Rivo file holds only a part, and
// an older Rivo file of the name whole: the new one takes its place only when complete.
#include <algorithm>
#include <atomic>
#include <string>
#include <unordered_set>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/tables/statistics.h"
#include "maintenance/progress.h"
#include "maintenance/qvtserv.h"
#include "maintenance/rivo_values.h"
#include "maintenance/serv_rivo_file.h"
#include "maintenance/serv_state.h"

namespace qvtserv {
namespace {

constexpr const char* kRivoOutMarkers[] = {"*faktu*", "*text*"};

// The links of one chain met so far, kept from chain to chain so that the usual short
// chain costs no allocation: a list looked through while it is short, a hash set beyond.
class ChainVisits {
 public:
  void Clear() {
    short_.clear();
    long_.clear();
  }
  // True when the link was not met before in this chain.
  bool Insert(std::int64_t link) {
    if (short_.size() < kShortChain) {
      if (std::find(short_.begin(), short_.end(), link) != short_.end()) return false;
      short_.push_back(link);
      return true;
    }
    if (std::find(short_.begin(), short_.end(), link) != short_.end()) return false;
    return long_.insert(link).second;
  }

 private:
  static constexpr std::size_t kShortChain = 32;
  std::vector<std::int64_t> short_;
  std::unordered_set<std::int64_t> long_;
};

// Writes the position records chained from `link`; counts them. A chain that leads to a
// record that cannot be read, or back to a record already written, ends there.
void PutPositionChain(ServRivoFile& rivo, std::int64_t link, int& positions, std::string& text,
                      ChainVisits& seen) {
  QVTFile& extended = *rivo.Extended();
  seen.Clear();
  while (link != 0 && seen.Insert(link)) {
    try {
      extended.DRead(&link, 0);
    } catch (const QVTFileError&) {
      return;
    }
    ++positions;
    const int type = extended.Buffer().RecType();
    if (type != 0 && type != 1) throw QVTError("Invalid Record Type");
    link = extended.Buffer().GetRecordLink();
    rivo.Put(kRivoOutMarkers[type]);
    PutRecordValues(rivo, extended, text);
  }
}

// The export itself; true when every record was written, false when cancelled.
bool ExportRecords(ServRivoFile& rivo, Progress& progress) {
  QVTFile& table = *rivo.Main();
  QVTFileInfo info;
  table.Locks().FileInfo(info);
  int records = 0;
  int positions = 0;
  progress.Initialise({0, 0}, static_cast<double>(info.record_file.end));
  std::vector<int> counts(2);  // kept: a record costs no list for the progress
  std::string text;  // a record's lines, kept for its capacity
  ChainVisits seen;
  std::int64_t position = 0;
  for (;;) {
    const int next = table.NextDataRecord(&position);
    if (next == -1 || (next == 1 && position == 0)) return true;
    // A slot that cannot be read must not end the export as if it were complete.
    if (next != 0) {
      throw QVTError(sformat("Satz an Position %lld in %s nicht lesbar",
                             static_cast<long long>(position), table.Definition().GetShortName().GetData())
                         .GetData());
    }
    table.DRead(&position, 0);
    PutRecordValues(rivo, table, text);
    std::int64_t link = rivo.Extended() != nullptr ? table.Buffer().GetRecordLink() : 0;
    ++records;
    if (link != 0) PutPositionChain(rivo, link, positions, text, seen);
    rivo.Put("*eor*");
    counts[0] = records;
    counts[1] = positions;
    progress.Update(counts, static_cast<double>(position));
    if (rivo.Cancel().load()) return false;
  }
}

}  // namespace
}  // namespace qvtserv

int RivoOut(DVStrArg tableArg, DVStrArg outputArg, int removeTable) {
  using namespace qvtserv;
  const SString table = SString::Adopt(tableArg);
  const SString output = SString::Adopt(outputArg);
  try {
    Progress progress(ProgressKind::kRivoOut);
    ServRivoFile rivo;
    rivo.OpenForOutput(table, output);
    progress.Start({table.GetData(), output.GetData()}, &rivo.Cancel(), !ReorganisationRunning());
    const bool complete = ExportRecords(rivo, progress);
    progress.Close();
    // A cancelled export keeps an older file of the name: the new one holds only a part.
    rivo.Finish(removeTable != 0 && complete, complete);
    return 0;
  } catch (const QVTError& error) {
    ReportError(error.ErrorText().GetData());
    return 1;
  }
}
