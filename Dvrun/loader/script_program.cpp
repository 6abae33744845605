// ScriptProgram, ScriptModule and their list operations.
#include "Dvrun/loader/script_program.h"

#include <algorithm>

#include "Dvrun/loader/loader_internal.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine.h"
#include "Dvrun/machine/run_gate.h"
#include "Qvtdb/tables/qvtfile.h"

namespace dvrun {
namespace {

using dvcommon::Segment;

// Works on ASCII letters alone, whatever the locale; bytes outside a to z, accented letters
// included, stay as they are.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Entry and debug lookups go through CompareNames and so respect letter case, unlike module and
// library names, which go through SameName.
int CompareEntry(const NamedEntry& entry, const std::string_view& key) { return CompareNames(entry.name, key); }
int CompareDebug(const dvcommon::PAKDebug& record, const std::string_view& key) {
  return CompareNames(record.qualified_name, key);
}

// A number outside 0 to kLastSegment, a negative one included, is answered with slot 0 instead of
// being used as an index.
std::size_t SegmentIndex(Segment s) {
  auto n = static_cast<std::int32_t>(s);
  return n >= 0 && n <= dvcommon::kLastSegment ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

// The first differing byte decides; when one name is the start of the other, the shorter sorts
// first, so "AB" comes before "ABC". Comparing as unsigned places byte 0xC4 after 'Z', where a
// signed char would place it before. The search trees depend on this order staying the same
// between insertion and lookup.
int CompareNames(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Lengths must agree first, so "Calc" matches "CALC" but not "CALC " with a trailing space.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

ScriptModule::ScriptModule() : entries(&CompareEntry), debug_names(&CompareDebug) {}
// Segment addresses are plain numbers, so this destructor does not give the segment copies back to
// the arena.
ScriptModule::~ScriptModule() = default;

SAddr ScriptModule::SegmentBase(Segment s) const { return segment_base[SegmentIndex(s)]; }
std::uint32_t ScriptModule::SegmentSize(Segment s) const { return segment_size[SegmentIndex(s)]; }

// The whole range must lie in a single segment copy. With a base of 1000 and a size of 100, four
// bytes at 1096 end at 1100 and are held, while five are not.
bool ScriptModule::Holds(SAddr at, std::uint32_t n) const {
  for (std::size_t i = 0; i < segment_base.size(); ++i) {
    // A slot without a copy has base 0; without this test an empty range at address 0 would count
    // as held.
    if (segment_base[i] == 0) continue;
    // The ends are summed in 64 bits so that a range near the top of a 32-bit address space cannot
    // wrap round and seem to lie inside.
    if (at >= segment_base[i] && std::uint64_t{at} + n <= std::uint64_t{segment_base[i]} + segment_size[i]) {
      return true;
    }
  }
  return false;
}

const NamedEntry* ScriptModule::FindEntry(std::string_view entry_name) const {
  // BinTree::Find remembers the node found; that is no change a caller could see.
  return const_cast<dvcommon::BinTree<NamedEntry, std::string_view>&>(entries).Find(entry_name);
}

const dvcommon::PAKDebug* ScriptModule::FindDebugRecord(std::string_view qualified_name) const {
  return const_cast<dvcommon::BinTree<dvcommon::PAKDebug, std::string_view>&>(debug_names).Find(qualified_name);
}

// The delete runs the whole shutdown in ~ScriptProgram on the thread that gives up the pointer,
// including the wait for synchronous calls.
void OwnedProgramDeleter::operator()(ScriptProgram* program) const { delete program; }

ScriptProgram::ScriptProgram(CallMeBack* host_callback)
    : host_callback_(host_callback), db_server_manager_(QVTFile::GetServerMgr()) {}

ScriptProgram::~ScriptProgram() {
  // Synchronous calls still in progress end first; they keep their libraries loaded.
  sync_call_workers_.reset();
  // Destroying a module unloads the modules it uses, so take them one at a time.
  while (std::unique_ptr<ScriptModule> module = ProgramLists::TakeFirstModule(*this)) {
    // The modules lock is free again here. The call may take further modules off the list, which
    // is why the loop asks for the front each time instead of keeping an iterator.
    internal::DestroyModule(std::move(module));
  }
  // Libraries still listed at this point are dropped whatever their use count.
  std::lock_guard<std::recursive_mutex> guard(libraries_lock_);
  libraries_.clear();
  // While another thread runs, the current program is that of its task (run_gate.h).
  if (const RunGate gate(std::try_to_lock); gate.held() && Machine().program == this) Machine().program = nullptr;
}

// The lock covers the search alone. The pointer returned does not keep the module alive; it is
// good until the module is taken off the list and destroyed.
ScriptModule* ScriptProgram::FindModule(std::string_view name) {
  std::lock_guard<std::recursive_mutex> guard(modules_lock_);
  for (const auto& m : modules_) {
    if (SameName(m->name, name)) return m.get();
  }
  return nullptr;
}

ScriptLibrary* ScriptProgram::FindLibrary(std::string_view name) {
  std::lock_guard<std::recursive_mutex> guard(libraries_lock_);
  for (const auto& l : libraries_) {
    if (SameName(l->name, name)) return l.get();
  }
  return nullptr;
}

// The copy lets a caller walk the modules without holding the lock while the list changes. The
// pointers do not own the modules, so one destroyed in the meantime leaves its pointer dangling.
std::vector<ScriptModule*> ScriptProgram::Modules() {
  std::lock_guard<std::recursive_mutex> guard(modules_lock_);
  std::vector<ScriptModule*> result;
  for (const auto& m : modules_) result.push_back(m.get());
  return result;
}

std::vector<ScriptLibrary*> ScriptProgram::Libraries() {
  std::lock_guard<std::recursive_mutex> guard(libraries_lock_);
  std::vector<ScriptLibrary*> result;
  for (const auto& l : libraries_) result.push_back(l.get());
  return result;
}

// Inserting at the front keeps the list newest first, the order in which Modules() reports and
// TakeFirstModule() tears down.
void ProgramLists::PushModule(ScriptProgram& program, std::unique_ptr<ScriptModule> module) {
  std::lock_guard<std::recursive_mutex> guard(program.modules_lock_);
  program.modules_.push_front(std::move(module));
}

// Matches by address, not by name, and hands ownership to the caller. Null means that the module
// is not in the list, for example because it was already taken.
std::unique_ptr<ScriptModule> ProgramLists::TakeModule(ScriptProgram& program, const ScriptModule* module) {
  std::lock_guard<std::recursive_mutex> guard(program.modules_lock_);
  for (auto it = program.modules_.begin(); it != program.modules_.end(); ++it) {
    if (it->get() == module) {
      // The pointer is moved out before the erase, which would otherwise destroy the module while
      // the lock is held.
      std::unique_ptr<ScriptModule> taken = std::move(*it);
      program.modules_.erase(it);
      return taken;
    }
  }
  return nullptr;
}

// Null means that the list is empty; the loop in ~ScriptProgram ends on it.
std::unique_ptr<ScriptModule> ProgramLists::TakeFirstModule(ScriptProgram& program) {
  std::lock_guard<std::recursive_mutex> guard(program.modules_lock_);
  if (program.modules_.empty()) return nullptr;
  std::unique_ptr<ScriptModule> taken = std::move(program.modules_.front());
  program.modules_.pop_front();
  return taken;
}

void ProgramLists::PushLibrary(ScriptProgram& program, std::unique_ptr<ScriptLibrary> library) {
  std::lock_guard<std::recursive_mutex> guard(program.libraries_lock_);
  program.libraries_.push_front(std::move(library));
}

// Works as TakeModule does. Dropping the result frees the record, but the loaded library stays
// while another shared_ptr holds it.
std::unique_ptr<ScriptLibrary> ProgramLists::TakeLibrary(ScriptProgram& program, const ScriptLibrary* library) {
  std::lock_guard<std::recursive_mutex> guard(program.libraries_lock_);
  for (auto it = program.libraries_.begin(); it != program.libraries_.end(); ++it) {
    if (it->get() == library) {
      std::unique_ptr<ScriptLibrary> taken = std::move(*it);
      program.libraries_.erase(it);
      return taken;
    }
  }
  return nullptr;
}

// The splice relinks the list node, so the record keeps its address and existing pointers to it
// stay good. An unknown library leaves the order unchanged.
void ProgramLists::MoveLibraryToFront(ScriptProgram& program, const ScriptLibrary* library) {
  std::lock_guard<std::recursive_mutex> guard(program.libraries_lock_);
  auto& list = program.libraries_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& l) { return l.get() == library; });
  if (it != list.end() && it != list.begin()) list.splice(list.begin(), list, it);
}

// Test and entry happen under one lock, so two threads cannot both begin the same name. If A uses
// B and B uses "a", the list holds A and B when "a" is asked for, and the answer is false. After
// true, EndLoading must follow even when the load fails, or the name stays refused.
bool ProgramLists::BeginLoading(ScriptProgram& program, std::string_view name) {
  std::lock_guard<std::recursive_mutex> guard(program.modules_lock_);
  for (const std::string& loading : program.loading_) {
    if (SameName(loading, name)) return false;
  }
  program.loading_.emplace_back(name);
  return true;
}

// Call this only after BeginLoading returned true; after false it would remove the mark of the
// load still in progress. A name not in the list is ignored.
void ProgramLists::EndLoading(ScriptProgram& program, std::string_view name) {
  std::lock_guard<std::recursive_mutex> guard(program.modules_lock_);
  auto& loading = program.loading_;
  for (auto it = loading.begin(); it != loading.end(); ++it) {
    if (SameName(*it, name)) {
      // The erase invalidates the iterator, so the loop must be left at once.
      loading.erase(it);
      return;
    }
  }
}

}  // namespace dvrun
