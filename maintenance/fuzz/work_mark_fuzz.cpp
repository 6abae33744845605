// Fuzz target of the maintenance mark "WARTUNG.LCK" as a start reads it back: the input is
// the mark's line. Whatever it holds, a table it names is a plain short name, the files and
// folders it names are plain names of the main folder, and every other line is a damaged
// mark: a name that leads elsewhere (the finish deletes and reads in the table) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "maintenance/interrupted_work.h"

namespace {

bool Plain(const std::string& name, bool tableName) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (tableName ? !alnum : (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const qvtserv::WorkMark mark = qvtserv::ParseWorkMark(line);
  using Step = qvtserv::WorkMark::Step;
  const bool namesTable = mark.step == Step::kReorg || mark.step == Step::kIndex;
  if (namesTable && !Plain(mark.table, true)) std::abort();
  if (mark.step == Step::kUpdateTables && !mark.table.empty()) {
    if (mark.tableStep.size() != 5 || mark.tableStep[1] != mark.table || !Plain(mark.table, true)) std::abort();
    for (const std::string& name : mark.tableStep)
      if (!Plain(name, false)) std::abort();
  }
  if (!namesTable && mark.step != Step::kUpdateTables && !mark.table.empty()) std::abort();
  return 0;
}
