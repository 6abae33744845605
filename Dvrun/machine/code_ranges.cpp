// Code ranges kept by base in one ordered map under a lock. A removed range that the
// machine remembers as the last one checked is forgotten there too, so the fast path never
// accepts a return into code that was unloaded.
#include "Dvrun/machine/code_ranges.h"

#include <map>
#include <mutex>

#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/run_gate.h"

namespace dvrun::internal {
namespace {

struct CodeRangeTable {
  std::mutex mutex;
  std::map<SAddr, std::uint32_t> sizes;  // by base; guarded by mutex
};

// Never destroyed: tasks and modules of static objects may end after it otherwise would.
CodeRangeTable& CodeRanges() {
  static CodeRangeTable* table = new CodeRangeTable;
  return *table;
}

}  // namespace

void AddCodeRange(SAddr base, std::uint32_t size) {
  if (size == 0) return;
  CodeRangeTable& table = CodeRanges();
  std::lock_guard<std::mutex> guard(table.mutex);
  table.sizes[base] = size;
}

void RemoveCodeRange(SAddr base) {
  CodeRangeTable& table = CodeRanges();
  std::lock_guard<std::mutex> guard(table.mutex);
  if (table.sizes.erase(base) == 0) return;
  // The return cache is the gate's holder's. While another thread runs, the cache may stay
  // as it is: it is emptied whenever a task is loaded, so it only ever holds a range of
  // the running task's own program, which is not deleted while the task runs.
  const RunGate gate(std::try_to_lock);
  if (gate.held() && g_machine.code_low == base) {
    g_machine.code_low = 0;
    g_machine.code_word_span = 0;
  }
}

bool FindCodeRange(SAddr at, SAddr* low, std::uint32_t* word_span) {
  CodeRangeTable& table = CodeRanges();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.sizes.upper_bound(at);
  if (it == table.sizes.begin()) return false;
  --it;
  const std::uint32_t size = it->second;
  if (size < 4 || at - it->first > size - 4) return false;
  *low = it->first;
  *word_span = size - 3;
  return true;
}

SAddr CheckedCodeTarget(SAddr target) {
  MachineState& m = g_machine;
  if (target - m.code_low < m.code_word_span) return target;
  SAddr low = 0;
  std::uint32_t span = 0;
  if (!FindCodeRange(target, &low, &span)) ThrowBadAddress(target);
  m.code_low = low;
  m.code_word_span = span;
  return target;
}

}  // namespace dvrun::internal
