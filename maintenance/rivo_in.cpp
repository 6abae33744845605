// RivoIn and RivoInEx: a Rivo file into a table and its extended table, matched by
// key path 1. Each record group (a main record and the position records after it) is
// read and checked whole before anything of it is stored, and stored in an order that
// leaves the table sound when a step fails: the new position chain first, then the main
// record that links it, and only then the old chain goes back to the free list. A group
// whose key values are all empty changes nothing.
//
// A reorganisation imports its work file into tables it has just emptied: there every
// group is new, and the records are written without their keys, which are loaded into
// the index at the end (IndexLoader). Should key path 1 then hold equal keys, which the
// lookups would have merged, the new tables are deleted again and the file is imported
// the ordinary way.
#include <array>
#include <atomic>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/tables/index_loader.h"
#include "Qvtdb/tables/statistics.h"
#include "maintenance/progress.h"
#include "maintenance/qvtserv.h"
#include "maintenance/rivo_in.h"
#include "maintenance/serv_rivo_file.h"
#include "maintenance/serv_state.h"

namespace qvtserv {
namespace {

struct PositionValues {
  int kind;
  std::vector<SString> values;
};

// One main record with its position records, as read from the file. The value lists
// are kept from group to group (the first `count` positions are the group's), and so is
// the list of positions its new chain takes, so that a group costs no allocation.
struct RivoGroup {
  std::vector<SString> values;
  std::vector<PositionValues> positions;
  std::size_t count = 0;
  std::vector<std::int64_t> chain;
};

struct ImportCounters {
  int records = 0;
  int created = 0;
  int changed = 0;
  int positions = 0;
  std::vector<int> AsList() const { return {records, created, changed, positions}; }
  // The same into a list kept from record to record.
  void Fill(std::vector<int>& list) const { list.assign({records, created, changed, positions}); }
};

// The upper-case hexadecimal digits, as a binary value's pairs are written.
constexpr std::array<bool, 256> kHexDigit = [] {
  std::array<bool, 256> digits{};
  for (int c = '0'; c <= '9'; ++c) digits[static_cast<std::size_t>(c)] = true;
  for (int c = 'A'; c <= 'F'; ++c) digits[static_cast<std::size_t>(c)] = true;
  return digits;
}();

// A binary value as RivoOut writes it: "*bin*", a count, ";", then that many pairs of
// hexadecimal digits, each followed by at most one blank, and nothing else.
bool IsSoundBinaryValue(std::string_view value) {
  value.remove_prefix(5);  // "*bin*"
  std::size_t at = 0;
  long long count = 0;
  while (at < value.size() && value[at] >= '0' && value[at] <= '9' && count <= 1000000000)
    count = count * 10 + (value[at++] - '0');
  if (at == 0 || at >= value.size() || value[at] != ';') return false;
  ++at;
  // Each pair takes at least two characters: a count that the rest cannot hold fails at once.
  const std::size_t rest = value.size() - at;
  if (static_cast<unsigned long long>(count) > rest / 2) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(value.data()) + at;
  const auto* const end = reinterpret_cast<const unsigned char*>(value.data()) + value.size();
  long long i = 0;
  // As RivoOut writes it, every pair is followed by its blank (the last one's may have
  // been trimmed): all pairs but the last are then tested without a branch each. Text
  // of another form is tested pair by pair below.
  if (count > 0 && rest + 1 >= static_cast<std::size_t>(count) * 3) {
    bool sound = true;
    for (long long k = 0; k < count - 1; ++k)
      sound &= static_cast<unsigned>(kHexDigit[p[3 * k]]) & static_cast<unsigned>(kHexDigit[p[3 * k + 1]]) &
               static_cast<unsigned>(p[3 * k + 2] == ' ');
    if (sound) {
      i = count - 1;
      p += 3 * (count - 1);
    }
  }
  for (; i < count; ++i) {
    if (end - p < 2 || !kHexDigit[p[0]] || !kHexDigit[p[1]]) return false;
    p += 2;
    if (p < end && *p == ' ') ++p;
  }
  return p == end;
}

[[noreturn]] void ThrowDamaged(ServRivoFile& rivo, const char* what) {
  throw QVTError(sformat("Rivo-Datei %s, Zeile %d: %s", rivo.Name().GetData(), rivo.LineNumber(), what)
                     .GetData());
}

void CheckValues(ServRivoFile& rivo, int kind) {
  const std::vector<SString>& values = rivo.KindValues(kind);
  for (const SString& value : values) {
    if (value.Len() < 5 || value.GetData()[0] != '*') continue;  // the usual value: no test
    const std::string_view text(value.View());
    if (text.substr(0, 5) == "*bin*" && !IsSoundBinaryValue(text))
      ThrowDamaged(rivo, "fehlerhafter Binaerwert");
  }
}

bool StoresPositions(const ServRivoFile& rivo) {
  return rivo.Extended() != nullptr && !rivo.KeepPositions();
}

// Reads the next group; false at the end of the file (a main record that the file ends
// without a marker is not imported).
bool ReadGroup(ServRivoFile& rivo, RivoGroup& group) {
  int marker = rivo.ReadRecord(0);
  if (marker == RivoFile::kEnd) return false;
  CheckValues(rivo, 0);
  rivo.TakeValues(0, group.values);
  group.count = 0;
  while (marker >= 1) {
    const int kind = marker;
    marker = rivo.ReadRecord(kind);
    CheckValues(rivo, kind);
    if (!StoresPositions(rivo)) continue;
    if (rivo.Extended()->Buffer().FieldTable(kind - 1) == nullptr)
      ThrowDamaged(rivo, "Positionssatz einer nicht definierten Satzart");
    if (group.count == group.positions.size()) group.positions.emplace_back();
    PositionValues& record = group.positions[group.count++];
    record.kind = kind;
    rivo.TakeValues(kind, record.values);
  }
  return true;
}

// The positions of a stored chain, in chain order; ends at an unreadable record or one
// already seen.
std::vector<std::int64_t> ChainPositions(QVTFile& extended, std::int64_t link) {
  std::vector<std::int64_t> chain;
  std::unordered_set<std::int64_t> seen;
  while (link != 0 && seen.insert(link).second) {
    try {
      extended.DRead(&link, 0);
    } catch (const QVTFileError&) {
      break;
    }
    chain.push_back(link);
    link = extended.Buffer().GetRecordLink();
  }
  return chain;
}

// Writes the group's position records at new free positions; the main record's buffer
// gets the chain's start. The positions taken are left in group.chain (empty when the
// positions are not stored).
void WriteNewChain(ServRivoFile& rivo, RivoGroup& group) {
  std::vector<std::int64_t>& taken = group.chain;
  taken.clear();
  if (!StoresPositions(rivo)) return;
  QVTFile& extended = *rivo.Extended();
  try {
    for (std::size_t i = 0; i < group.count; ++i) {
      std::int64_t position = 0;
      extended.Locks().GetFree(&position);
      taken.push_back(position);
    }
    for (std::size_t i = 0; i < group.count; ++i) {
      PositionValues& record = group.positions[i];
      extended.SetRecType(record.kind - 1);
      extended.clearbuf();
      extended.Buffer().SetRecordLink(i + 1 < taken.size() ? taken[i + 1] : 0);
      rivo.PutValues(record.kind, record.values);
      rivo.CopyFields(record.kind);
      std::int64_t at = taken[i];
      extended.DWrite(&at);
    }
  } catch (...) {
    for (std::int64_t position : taken) extended.Locks().SetFree(position);
    taken.clear();
    throw;
  }
  rivo.Main()->Buffer().SetRecordLink(taken.empty() ? 0 : taken.front());
}

void ImportGroup(ServRivoFile& rivo, RivoGroup& group, ImportCounters& counters) {
  QVTFile& table = *rivo.Main();
  table.SetRecType(0);
  rivo.PutValues(0, group.values);
  const bool allKeysEmpty = rivo.CopyKeyFields(0) != 0;
  const int found = table.Definition().FileType() < QVTFile::kByPosition
                        ? table.Read(1, nullptr, 0)
                        : table.ReadNet(1, nullptr, 0, nullptr);
  if (found != 0) {
    ++counters.created;
    table.clearbuf();
    rivo.CopyKeyFields(0);
  } else {
    ++counters.changed;
  }
  ++counters.records;
  if (allKeysEmpty) {
    if (found == 0) table.Locks().UnLockCurrent();
    return;
  }
  std::vector<std::int64_t> oldChain;
  if (found == 0 && StoresPositions(rivo))
    oldChain = ChainPositions(*rivo.Extended(), table.Buffer().GetRecordLink());
  rivo.CopyFields(0);
  WriteNewChain(rivo, group);
  const std::vector<std::int64_t>& newChain = group.chain;
  try {
    table.Write();
  } catch (...) {
    for (std::int64_t position : newChain) rivo.Extended()->Locks().SetFree(position);
    table.Buffer().SetRecordLink(0);
    throw;
  }
  table.Buffer().SetRecordLink(0);
  counters.positions += static_cast<int>(newChain.size());
  for (std::int64_t position : oldChain) rivo.Extended()->Locks().SetFree(position);
}

// A group into tables that held no record when the import began: the group is new; its
// record's keys go to the loader.
void ImportNewGroup(ServRivoFile& rivo, RivoGroup& group, ImportCounters& counters,
                    IndexLoader& loader) {
  QVTFile& table = *rivo.Main();
  table.SetRecType(0);
  table.clearbuf();
  rivo.PutValues(0, group.values);
  ++counters.created;
  ++counters.records;
  if (rivo.CopyKeyFields(0) != 0) return;
  rivo.CopyFields(0);
  WriteNewChain(rivo, group);
  const std::vector<std::int64_t>& newChain = group.chain;
  std::int64_t position = 0;
  try {
    table.Locks().GetFree(&position);
    table.DWrite(&position);
  } catch (...) {
    for (std::int64_t taken : newChain) rivo.Extended()->Locks().SetFree(taken);
    table.Buffer().SetRecordLink(0);
    throw;
  }
  loader.Add(position);
  table.Buffer().SetRecordLink(0);
  counters.positions += static_cast<int>(newChain.size());
}

bool HoldsNoRecord(QVTFile* table) {
  if (table == nullptr) return true;
  QVTFileInfo info;
  table->Locks().FileInfo(info);
  return info.record_file.slot_count == info.record_file.free_count;
}

// Imports the groups; with a loader, into tables that held no record (ImportNewGroup)
// until the loader is full: its keys are then loaded, and the rest is imported group by
// group. True when the loaded keys repeated on key path 1: the run stopped there.
bool ImportRecords(ServRivoFile& rivo, Progress& progress,
                   std::optional<IndexLoader>* loader = nullptr) {
  std::int64_t size = 0;
  FileGetSize(rivo.Name().GetData(), size);
  ImportCounters counters;
  std::vector<int> shown = counters.AsList();
  progress.Initialise(shown, static_cast<double>(size));
  RivoGroup group;
  while (!rivo.Cancel().load() && ReadGroup(rivo, group)) {
    try {
      if (loader != nullptr && loader->has_value()) {
        ImportNewGroup(rivo, group, counters, **loader);
        if ((*loader)->Full()) {
          if ((*loader)->FirstPathRepeats()) return true;
          (*loader)->Load();
          loader->reset();
        }
      } else {
        ImportGroup(rivo, group, counters);
      }
    } catch (const QVTError& error) {
      SString text = sformat("Rivo-Datei %s, Zeile %d: ", rivo.Name().GetData(), rivo.LineNumber());
      text += error.ErrorText();
      throw QVTError(text.GetData(), error.ErrorClass(), error.ErrorCode());
    }
    counters.Fill(shown);
    progress.Update(shown, static_cast<double>(rivo.FilePos()));
  }
  return false;
}

}  // namespace

int ImportIntoEmptiedTables(const SString& table, const SString& input) {
  bool repeats = false;
  try {
    ServRivoFile rivo;
    rivo.OpenForInput(table, input, SString(), SString(), SString(), true, false, false);
    std::optional<IndexLoader> loader;
    if (IndexLoader::Usable(*rivo.Main()) && HoldsNoRecord(rivo.Main()) &&
        HoldsNoRecord(rivo.Extended()))
      loader.emplace(*rivo.Main(), ReorgKeyMemory());
    Progress progress(ProgressKind::kRivoIn);
    progress.Start({table.GetData(), input.GetData()}, &rivo.Cancel(), !ReorganisationRunning());
    repeats = ImportRecords(rivo, progress, &loader) || (loader && loader->FirstPathRepeats());
    if (loader && !repeats) loader->Load();
    progress.Close();
    // Tables whose keys repeat are deleted: they are imported again from the start.
    rivo.Finish(repeats, true);
  } catch (const QVTError& error) {
    ReportError(error.ErrorText().GetData());
    return 1;
  }
  if (!repeats) return 0;
  return RivoIn(SString(table).Release(), SString(input).Release(), SString().Release(),
                SString().Release(), 1, 0, 0);
}

}  // namespace qvtserv

int RivoInEx(DVStrArg tableArg, DVStrArg inputArg, DVStrArg symbolArg, DVStrArg extendedArg,
             DVStrArg textArg, int oneTransaction, int keepPositions, int convertCharacterSet) {
  using namespace qvtserv;
  const SString table = SString::Adopt(tableArg);
  const SString input = SString::Adopt(inputArg);
  const SString symbols = SString::Adopt(symbolArg);
  const SString extendedSymbols = SString::Adopt(extendedArg);
  const SString textSymbols = SString::Adopt(textArg);
  try {
    ServRivoFile rivo;
    rivo.OpenForInput(table, input, symbols, extendedSymbols, textSymbols, oneTransaction != 0,
                      keepPositions != 0, convertCharacterSet != 0);
    Progress progress(ProgressKind::kRivoIn);
    progress.Start({table.GetData(), input.GetData()}, &rivo.Cancel(), !ReorganisationRunning());
    ImportRecords(rivo, progress);
    progress.Close();
    rivo.Finish(false, true);
    return 0;
  } catch (const QVTError& error) {
    ReportError(error.ErrorText().GetData());
    return 1;
  }
}

int RivoIn(DVStrArg table, DVStrArg input, DVStrArg symbols, DVStrArg extendedSymbols,
           int oneTransaction, int keepPositions, int convertCharacterSet) {
  return RivoInEx(table, input, symbols, extendedSymbols, SString().Release(), oneTransaction,
                  keepPositions, convertCharacterSet);
}
