// The program globals: a table of definitions, the cells in the script arena and the
// field objects behind the DBFIELD cells, all made on first use and released when the
// library unloads. The cells and fields never move, so references stay valid for the
// life of the process.
#include "Qvtappl/program/program_globals.h"

#include <array>
#include <cstring>
#include <string_view>

#include "Dvrun/host/cell.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/dbfield.h"

// The exported identity buffers, written and read under ExportedTextLock.
char g_UserNr[12] = {};
char g_UserName[32] = {};
char g_levelgroup[12] = {};
char da[12] = {};

namespace {

constexpr char kGlobalTypeField[] = "DBFIELD";
constexpr char kGlobalTypeInt[] = "INT";
constexpr char kGlobalTypeString[] = "STRING";

// Row i defines the global with index i, so the rows must keep the order of ProgramGlobals::Index.
// The store reads length and typeCode for DBFIELD rows only, and initial for DBFIELD and STRING
// rows only, so the INT row can carry nullptr.
struct GlobalDefinition {
  const char* name;
  const char* type;
  std::int32_t length;
  std::int32_t typeCode;
  const char* initial;
};

// "__mandant" is 40 characters of fixed text, so that it keeps the client firm's id.
constexpr std::array<GlobalDefinition, ProgramGlobals::kCount> kGlobalDefinitions{{
    {"__datum", kGlobalTypeField, 10, 10, ""},
    {"__user", kGlobalTypeField, 3, 8, ""},
    {"__username", kGlobalTypeField, 20, 8, ""},
    {"__usernr", kGlobalTypeField, 3, 0, ""},
    {"__mandant", kGlobalTypeField, 40, 8, ""},
    {"__mandantname", kGlobalTypeField, 20, 8, ""},
    {"__listdate", kGlobalTypeField, 10, 10, ""},
    {"__posmax", kGlobalTypeField, 4, 0, ""},
    {"__temp", kGlobalTypeField, 100, 8, ""},
    {"__zeichen", kGlobalTypeField, 15, 8, ""},
    {"__sachbearb", kGlobalTypeField, 25, 8, ""},
    {"__durchwahl", kGlobalTypeField, 5, 8, ""},
    {"__mailident", kGlobalTypeField, 40, 8, ""},
    {"__abteilung", kGlobalTypeField, 15, 8, ""},
    {"__HWEURO", kGlobalTypeInt, 0, 0, nullptr},
    {"__homedir", kGlobalTypeField, 40, 8, ""},
}};

// Compares the type's text. The index is not checked here: it must lie in 0 to kCount - 1, and a
// -1 would turn into a huge array index through the cast.
bool GlobalIsType(int index, const char* type) {
  return std::strcmp(kGlobalDefinitions[static_cast<std::size_t>(index)].type, type) == 0;
}

// "__user" gives 1, "__USER" gives -1. Only the constant table is read, so callers may search
// without the lock and before the store exists.
int GlobalIndexOf(std::string_view name) {
  for (int i = 0; i < ProgramGlobals::kCount; ++i) {
    if (name == kGlobalDefinitions[static_cast<std::size_t>(i)].name) return i;
  }
  return -1;
}

class GlobalsStore {
 public:
  GlobalsStore() : cells_(ArenaAlloc(sizeof(StackVal) * ProgramGlobals::kCount)) {
    for (int i = 0; i < ProgramGlobals::kCount; ++i) {
      const GlobalDefinition& def = kGlobalDefinitions[static_cast<std::size_t>(i)];
      StackVal* cell = Cell(i);
      if (GlobalIsType(i, kGlobalTypeString)) {
        cell->MakeString() = def.initial;
      } else if (GlobalIsType(i, kGlobalTypeField)) {
        DBFieldBase& field = fields_[static_cast<std::size_t>(i)];
        field.SetLaTy(def.length, def.typeCode);
        field.Assign(def.initial);
        // The proxy names the field by its address, which holds because fields_ lies inside the
        // one static store. The proxy's cell is copied into the global's cell, so scripts meet it
        // in place; the proxy itself is remembered for the destructor.
        const SAddr proxy = dvrun::NewFieldProxy(&field);
        std::memcpy(cell, ArenaPtr(proxy), sizeof(StackVal));
        proxies_[static_cast<std::size_t>(i)] = proxy;
      }
    }
  }

  // Undoes the constructor in dependency order: each proxy goes before the field it names, and the
  // arena block goes last because the strings cleared in the loop live in its cells.
  ~GlobalsStore() {
    for (int i = 0; i < ProgramGlobals::kCount; ++i) {
      if (GlobalIsType(i, kGlobalTypeString)) Cell(i)->string().Clear();
      if (GlobalIsType(i, kGlobalTypeField)) {
        dvrun::FreeFieldProxy(proxies_[static_cast<std::size_t>(i)]);
        fields_[static_cast<std::size_t>(i)].Delete();
      }
    }
    ArenaFree(cells_);
  }

  // A copy would hold proxies that point at the first store's fields, and both destructors would
  // free the same cells and proxies.
  GlobalsStore(const GlobalsStore&) = delete;
  GlobalsStore& operator=(const GlobalsStore&) = delete;

  StackVal* Cell(int index) {
    return reinterpret_cast<StackVal*>(ArenaPtr(cells_)) + index;
  }
  DBFieldBase& Field(int index) { return fields_[static_cast<std::size_t>(index)]; }
  // Recursive, so a caller that holds Lock() for a reference can still call GetText or
  // SetGlobalVarList on the same thread.
  std::recursive_mutex& mutex() { return mutex_; }

 private:
  std::recursive_mutex mutex_;
  SAddr cells_;  // kCount cells of 16 bytes; guarded by mutex_
  std::array<DBFieldBase, ProgramGlobals::kCount> fields_;  // guarded by mutex_
  // The proxy cell made for each DBFIELD global; the global's cell holds a copy of it,
  // the registry entry belongs to this one.
  std::array<SAddr, ProgramGlobals::kCount> proxies_{};
};

// Built by the first caller; the language makes other threads wait until the constructor has
// finished.
GlobalsStore& Globals() {
  static GlobalsStore store;
  return store;
}

// The text without blanks and tabs at the ends.
CString TrimGlobalLine(const CString& line) {
  // For two blanks, "a = 1" and a tab, first is 2 and last is 6, so five characters from position
  // 2 remain.
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == CString::npos) return CString();
  const std::size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1);
}

}  // namespace

// An unknown name is answered from the table alone, without creating the store. The cell is handed
// out without the lock.
StackVal* ProgramGlobals::FindGlobal(const char* name) {
  if (name == nullptr) return nullptr;
  const int index = GlobalIndexOf(name);
  return index < 0 ? nullptr : Globals().Cell(index);
}

// Gives the field object itself, not the proxy cell that scripts see; "__HWEURO" is an INT and
// gives nullptr.
DBFieldBase* ProgramGlobals::FindDBField(const char* name) {
  if (name == nullptr) return nullptr;
  const int index = GlobalIndexOf(name);
  if (index < 0 || !GlobalIsType(index, kGlobalTypeField)) return nullptr;
  return &Globals().Field(index);
}

const char* ProgramGlobals::FindGlobalType(const char* name) {
  if (name == nullptr) return nullptr;
  const int index = GlobalIndexOf(name);
  return index < 0 ? nullptr : kGlobalDefinitions[static_cast<std::size_t>(index)].type;
}

// These accessors neither lock nor compare the index with the table's type: the caller must pick
// the one that fits, since GetInt on a DBFIELD index would read the bytes of its proxy.
DBFieldBase& ProgramGlobals::GetDBField(int index) { return Globals().Field(index); }
SString& ProgramGlobals::GetString(int index) { return Globals().Cell(index)->string(); }
std::int32_t& ProgramGlobals::GetInt(int index) { return Globals().Cell(index)->integer; }
double& ProgramGlobals::GetReal(int index) { return Globals().Cell(index)->real; }
std::int64_t& ProgramGlobals::GetLong(int index) { return Globals().Cell(index)->long_integer; }

// The guard lives until the returned copy is complete, so no other thread holding the lock can
// change the value halfway. A field without data gives an empty text.
CString ProgramGlobals::GetText(int index) {
  const auto guard = Lock();
  if (GlobalIsType(index, kGlobalTypeField)) {
    const char* value = Globals().Field(index).GetData();
    return value != nullptr ? CString(value) : CString();
  }
  if (GlobalIsType(index, kGlobalTypeString)) {
    const SString& value = GetString(index);
    return CString(value.GetData(), static_cast<std::size_t>(value.Len()));
  }
  return std::to_string(GetInt(index));
}

// The lock moves to the caller and is released when the returned object dies, so it has to be kept
// in a named variable.
std::unique_lock<std::recursive_mutex> ProgramGlobals::Lock() {
  return std::unique_lock<std::recursive_mutex>(Globals().mutex());
}

// The name is looked up before locking because the table never changes. False means an unknown
// name only; how well the value suits the type is not reported.
bool ProgramGlobals::SetVar(const CString& name, const CString& value) {
  const int index = GlobalIndexOf(name);
  if (index < 0) return false;
  const auto guard = Lock();
  if (GlobalIsType(index, kGlobalTypeString)) {
    GetString(index).Assign(value.data(), static_cast<int>(value.size()));
  } else if (GlobalIsType(index, kGlobalTypeField)) {
    Globals().Field(index).Assign(value.c_str());
  } else if (GlobalIsType(index, kGlobalTypeInt)) {
    GetInt(index) = qvtcom::ParseCInt(value.c_str());
  }
  return true;
}

// Takes lines off a copy of the text until none are left. The lock is taken anew for each
// assignment, so another thread can read between two lines unless the caller holds Lock() around
// the call.
void ProgramGlobals::SetGlobalVarList(const CString& text) {
  CString rest = text;
  while (!rest.empty()) {
    const CString line = TrimGlobalLine(BreakString(rest));
    // The line is already trimmed, so indented comment lines are skipped too.
    if (line.size() <= 2 || line.starts_with("//") || line.starts_with("*")) continue;
    // The first equals sign divides the line, so a value may contain more of them: "__temp = a=b"
    // stores "a=b".
    const std::size_t equals = line.find('=');
    if (equals == CString::npos) throw QVTError(("Fehlendes = in " + line).c_str());
    CString name = line.substr(0, equals);
    // For a line that starts with "=", the search gives npos, and npos + 1 wraps to 0: the whole
    // name is erased and SetVar then refuses the empty name.
    name.erase(name.find_last_not_of(" \t") + 1);
    CString value = line.substr(equals + 1);
    value.erase(0, value.find_first_not_of(" \t") == CString::npos ? value.size()
                                                                   : value.find_first_not_of(" \t"));
    // A closing quote goes only with an opening one: a text that merely ends in a quote
    // keeps it.
    if (!value.empty() && value.front() == '"') {
      value.erase(0, 1);
      // Tested again because a value of one lone quote is empty by now, and back() needs a
      // character. Blanks inside the quotes survive.
      if (!value.empty() && value.back() == '"') value.pop_back();
    }
    if (!SetVar(name, value)) throw QVTError(("Variable " + name + " nicht gefunden").c_str());
  }
}
