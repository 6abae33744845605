// QVTBaseApp: construction, the system fields, opening and closing the file set, roles
// and the fields bound by job code.
#include "Qvtappl/app/base_app.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "Qvtappl/app/base_app_flags.h"
#include "Qvtappl/app/running_apps.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"

extern "C" {
// Exported as ints: the atomic must keep an int's size and need no lock.
static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
QVTAPPL_API std::atomic<int> maxcachepos{1000};
QVTAPPL_API std::atomic<int> cacheposbuffers{30};
}

namespace {

struct SystemFieldSpec {
  const char* label;
  std::int32_t length;
  std::int32_t type;  // 0 number, 8 text, 10 date
  const char* symbol;
};

constexpr SystemFieldSpec kSystemFields[] = {
    {"Zero : ", 0, 8, "__zero"},
    {"Datum : ", 10, 10, "__datum"},
    {"Zeit : ", 8, 8, "__zeit"},
    {"Benutzer : ", 3, 8, "__user"},
    {"Position : ", 6, 0, "__positionen"},
    {"Job      : ", 3, 0, "__job"},
    {"Datum    : ", 10, 10, "__listdate"},
    {"Pakusoko : ", 2, 0, "__pakusoko"},
    {"Patermin : ", 2, 0, "__patermin"},
    {"Paterminb: ", 2, 0, "__paterminb"},
    {"Paserienkz: ", 2, 0, "__paserienkz"},
    {"Paopos : ", 2, 0, "__paopos"},
    {"Palagerort : ", 2, 0, "__palagerort"},
    {"Tag-Sel. : ", 10, 10, "__selecttag"},
    {"Mon.-Sel. : ", 7, 8, "__selectmon"},
    {"von.-Sel. : ", 8, 8, "__selectvon"},
    {"bis.-Sel. : ", 8, 8, "__selectbis"},
    {"readerror : ", 2, 0, "__readerror"},
    {"printcount : ", 2, 0, "__printcount"},
    {"Benutzername : ", 20, 8, "__username"},
    {"Belegnummer : ", 10, 0, "__beleg"},
    {"PaChargenkz: ", 2, 0, "__pachargenkz"},
    {"PaStatistik: ", 2, 0, "__pastatistik"},
    {"Benutzernummer: ", 3, 0, "__usernr"},
    {"QuellBelegnummer :", 10, 0, "__quellbeleg"},
    {"BelegName : ", 20, 8, "__belegname"},
    {"QuellBelegname : ", 20, 8, "__qbelegname"},
    {"Positionszeile : ", 4, 0, "__poszeile"},
    {"Max.Positionen : ", 4, 0, "__posmax"},
    {"Seite : ", 4, 0, "__posseite"},
    {"Silent : ", 4, 0, "__silent"},
    {"Anzahl Pos. : ", 4, 0, "__posnpos"},
    {"Stornoflag  : ", 1, 0, "__storno"},
    {"Loeschflage : ", 1, 0, "__loeschen"},
};
static_assert(std::size(kSystemFields) == QVTBaseApp::kSystemFieldCount + 1);

// The job codes whose fields the base keeps, ascending.
constexpr std::int32_t kKnownJobCodes[] = {
    1,   5,   12,  14,  15,  16,  20,  21,  22,  25,  26,  30,  31,  38,  40,  42,  43,  44,  45,  48,
    51,  52,  53,  55,  101, 102, 103, 104, 106, 107, 109, 110, 111, 113, 117, 118, 119, 120, 122, 132,
    136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 150, 156, 157, 161, 162, 166, 167, 168,
    169, 172, 173, 175, 177, 201, 202, 206, 301, 302, 801, 802, 803, 804, 805, 806, 807, 900, 901, 902};

constexpr std::int32_t kHighestJobCode = kKnownJobCodes[std::size(kKnownJobCodes) - 1];

// The index of each job code up to the highest known one, -1 for an unknown one: runs look
// job fields up with every record they read.
constexpr auto kJobIndexOfCode = [] {
  std::array<std::int8_t, kHighestJobCode + 1> indexes{};
  for (auto& index : indexes) index = -1;
  for (std::size_t i = 0; i < std::size(kKnownJobCodes); ++i)
    indexes[static_cast<std::size_t>(kKnownJobCodes[i])] = static_cast<std::int8_t>(i);
  return indexes;
}();
static_assert(std::size(kKnownJobCodes) <= 127, "job indexes are kept in a signed byte");

// Index of a known job code, -1 for another code.
int JobIndex(std::int32_t code) {
  return code >= 0 && code <= kHighestJobCode ? kJobIndexOfCode[static_cast<std::size_t>(code)] : -1;
}

// Job codes cleared only after the clear hook ran.
bool ClearedAfterHook(std::int32_t code) { return code == 900 || code == 901 || code == 902; }

CString Lower(CString text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The part of text before the first occurrence of c (all of it when there is none).
CString Before(const CString& text, char c) { return text.substr(0, text.find(c)); }

}  // namespace

QVTBaseApp::QVTBaseApp() : jobFields_(std::size(kKnownJobCodes), nullptr) {}

QVTBaseApp::~QVTBaseApp() {
  running_apps::Ended(*this);
  SetCalledApp(nullptr);
  if (caller_ != nullptr) caller_->calledApp_ = nullptr;
  try {
    CloseAll();
    if (valid_ != 0) {
      delete masks_[static_cast<std::size_t>(kPlaceSystemFields + 3)];
      masks_[static_cast<std::size_t>(kPlaceSystemFields + 3)] = nullptr;
      parameters_.Destroy();
    }
  } catch (const QVTError& error) {
    try {
      FatalError(error);
    } catch (...) {
      // A test's handler throws; a destructor cannot pass that on.
    }
  }
}

QVTMask*& QVTBaseApp::Slot(std::int32_t place) { return masks_[static_cast<std::size_t>(place + 3)]; }

QVTMask* QVTBaseApp::MaskAt(std::int32_t place) const {
  if (place < kPlaceFileParameters || place > kMaxPlaces) return nullptr;
  return masks_[static_cast<std::size_t>(place + 3)];
}

QVTMask* QVTBaseApp::RoleMask(std::int32_t role) const {
  if (role < 1 || role > kRoleCount) return nullptr;
  return roles_[static_cast<std::size_t>(role)];
}

const CString& QVTBaseApp::PlaceName(std::int32_t place) const {
  static const CString kNone;
  return place >= 0 && place <= kMaxPlaces ? placeNames_[static_cast<std::size_t>(place)] : kNone;
}

const CString& QVTBaseApp::Alias(std::int32_t place) const {
  static const CString kNone;
  return place >= 0 && place <= kMaxPlaces ? aliases_[static_cast<std::size_t>(place)] : kNone;
}

std::int32_t QVTBaseApp::GlobalOffset(std::int32_t place) const {
  return place >= 0 && place <= kMaxPlaces ? offsets_[static_cast<std::size_t>(place)] : 0;
}

DField* QVTBaseApp::JobField(std::int32_t code) const {
  const int index = JobIndex(code);
  return index >= 0 ? jobFields_[static_cast<std::size_t>(index)] : nullptr;
}

DField* QVTBaseApp::SystemField(std::int32_t index) const {
  if (index < 0 || index > kSystemFieldCount) return nullptr;
  return systemFields_[static_cast<std::size_t>(index)];
}

void QVTBaseApp::SetBaseShortName(const char* name) { shortName_ = Lower(name != nullptr ? name : ""); }

void QVTBaseApp::SetMainMaskValues(std::int32_t first, std::int32_t second) {
  mainValues_[0] = first;
  mainValues_[1] = second;
}

int QVTBaseApp::Create(int level, bool design) {
  valid_ = 1;
  mode_ = kModePlain;
  level_ = level;
  try {
    CreateSystemFields();
    clearHook_ = nullptr;
    bindHook_ = nullptr;
    parameters_.Create(design);
  } catch (const QVTError& error) {
    if (design) throw;
    FatalError(error);
  }
  if (!design) running_apps::Started(*this);
  return valid_;
}

void QVTBaseApp::SetCalledApp(QVTBaseApp* called) {
  if (called == calledApp_) return;
  if (calledApp_ != nullptr) calledApp_->caller_ = nullptr;
  calledApp_ = called;
  if (called == nullptr) return;
  // An application is called by one caller at a time.
  if (called->caller_ != nullptr) called->caller_->calledApp_ = nullptr;
  called->caller_ = this;
}

void QVTBaseApp::CreateSystemFields() {
  delete Slot(kPlaceSystemFields);
  Slot(kPlaceSystemFields) = nullptr;
  auto mask = std::make_unique<QVTMask>(kPlaceSystemFields, nullptr);
  mask->SetTableName("__");
  mask->SetShortName("__");
  mask->SetFileType(1);
  mask->AllocFields(0, kSystemFieldCount);
  std::size_t size = 2;
  for (std::int32_t i = 1; i <= kSystemFieldCount; ++i) size += static_cast<std::size_t>(kSystemFields[i].length) + 1;
  systemBuffer_ = std::make_unique<char[]>(size);
  std::memset(systemBuffer_.get(), 0, size);
  char* next = systemBuffer_.get();
  for (std::int32_t i = 0; i <= kSystemFieldCount; ++i) {
    const SystemFieldSpec& spec = kSystemFields[i];
    char* data = systemBuffer_.get() + size - 1;  // field 0 shows the empty text
    if (i > 0) {
      // A program global of the same symbol shares its value buffer with the field.
      if (DBFieldBase* global = ProgramGlobals::FindDBField(spec.symbol); global != nullptr && global->GetData()) {
        data = global->GetData();
      } else {
        data = next;
        next += spec.length + 1;
      }
    }
    DField& field = mask->Field(i);
    field.SetAll(data, spec.label, nullptr, nullptr, nullptr, spec.length, spec.type, 0, 1, i, nullptr, 0,
                 spec.symbol);
    systemFields_[static_cast<std::size_t>(i)] = &field;
  }
  Slot(kPlaceSystemFields) = mask.release();
}

SString QVTBaseApp::FindUserFormular(SString& name) {
  const std::string text(name.GetData(), static_cast<std::size_t>(name.Len()));
  // A form name comes from scripts and definitions: only a plain name may name a file
  // of the form folder.
  if (text.find_first_of("/\\:") != std::string::npos || text.find("..") != std::string::npos)
    throw QVTError(("Ung\xFCltiger Formularname " + text).c_str());
  const SString main = QVTMainPath();
  const std::string path = std::string(main.GetData(), static_cast<std::size_t>(main.Len())) + "Formular\\" + text;
  return SString(path.c_str());
}

bool QVTBaseApp::OpenApp(const CString& name, bool design) { return OpenSet(name, design) == 0; }

int QVTBaseApp::OpenSet(const CString& name, bool design) {
  shortName_ = Lower(name);
  int result = 0;
  try {
    result = OpenFileSet(name, design);
  } catch (const QVTError& error) {
    if (!design) ShowErrorDialog(error);
    throw;
  }
  QVTMask* main = MaskAt(1);
  if (!design && result == 0 && main != nullptr && main->GetFileType() > 2) {
    const MaskKeyTable& keys = main->KeyFieldTable();
    mainKeyField = keys.KeyCount() >= 1 ? keys.GetKeyField(*main, 1) : nullptr;
    if (mode_ == kModeDocument) {
      if (mainKeyField != nullptr) mainKeyField->SetFlag(baseapp::kFlagMainKey);
      const std::int32_t next = main->GetMainKeys() + 1;
      followUpField = mainValues_[1] == 0 && next <= keys.KeyCount() ? keys.GetKeyField(*main, next) : nullptr;
    }
  }
  return result;
}

int QVTBaseApp::OpenFileSet(const CString& name, bool design) {
  if (name == setName_ && MaskAt(1) != nullptr) {
    if (!design) parameters_.dp_read(MaskAt(1));
    return 0;
  }
  CloseAll();
  roles_.fill(nullptr);
  setName_ = name;
  ClearJobFields();

  OpenFileEntry(name, 1, design);
  QVTMask* main = MaskAt(1);
  offsets_[1] = 0;
  std::int32_t offset = main->FieldCount();
  if (main->GetFileType() == 3) {
    delete main;
    Slot(1) = nullptr;
    throw QVTError("Invalid Filetype", 0, 0);
  }
  CString text = main->GetTablesText();
  CString first = BreakString(text);
  placeNames_[1] = Before(Before(first, ','), ':');
  placeCount_ = main->GetFileCount();
  current_ = main;
  mainValues_[0] = main->GetAppSettingA();
  mainValues_[1] = main->GetAppSettingB();

  std::int32_t place = 1;
  while (!text.empty()) {
    const CString line = BreakString(text);
    ++place;
    // The table has 30 places: a longer set would overwrite what follows it.
    if (place > kMaxPlaces)
      throw QVTError(("Tabellenliste von " + name + " hat mehr als 30 Eintr\xE4ge").c_str());
    if (line.empty() || line == "FREI" || line == "LEER") continue;
    OpenFileEntry(line, place, design);
    QVTMask* mask = MaskAt(place);
    offsets_[static_cast<std::size_t>(place)] = offset;
    offset += mask->FieldCount();
    if (!design) {
      if ((place == 2 && mask->GetChaining() != 0) || (place == 5 && mask->GetFileType() == 3))
        mask->Lines().Init(maxcachepos, cacheposbuffers);
    }
  }
  placeCount_ = std::min(placeCount_, kMaxPlaces);
  if (!design) {
    // Each mask read its own file parameters as it opened; the set's are the main
    // mask's (whether it asks before unsaved data goes, its levels, its default key), not
    // those of the last table opened, which has none of its own as often as not.
    parameters_.dp_read(main);
    BindJobSymbols();
    InitializeDocuments();
  }
  AnalyseChaines();
  InitChainesUseflags();
  return 0;
}

void QVTBaseApp::OpenFileEntry(const CString& entry, std::int32_t place, bool design) {
  const std::size_t colon = entry.find(':');
  std::int32_t role = colon == CString::npos ? 0 : std::atoi(entry.c_str() + colon + 1);
  if (role == 0 && place <= 7) role = place;
  const CString head = entry.substr(0, colon);
  const std::size_t comma = head.find(',');
  const CString maskName = head.substr(0, comma);
  aliases_[static_cast<std::size_t>(place)] = comma == CString::npos ? CString() : Lower(head.substr(comma + 1));
  QVTMask* mask = GetQVTMaskObject(maskName.c_str(), place, this, design);
  SetFileIdent(mask, role);
  Slot(place) = mask;
}

void QVTBaseApp::SetFileIdent(QVTMask* mask, std::int32_t role) {
  if (role < 1 || role > kRoleCount || role == 9 || role == 10) return;
  if (role == kRolePositions && (mask == nullptr || mask->GetChaining() == 0)) return;
  // Roles 8 and 13 share one place in the table.
  if (role == 13) role = 8;
  roles_[static_cast<std::size_t>(role)] = mask;
}

void QVTBaseApp::InitializeDocuments() {
  for (std::int32_t place = 1; place <= placeCount_; ++place) {
    if (QVTMask* mask = MaskAt(place); mask != nullptr) mask->Initialize(this);
  }
}

void QVTBaseApp::ClearJobFields() {
  for (std::size_t i = 0; i < jobFields_.size(); ++i) {
    if (!ClearedAfterHook(kKnownJobCodes[i])) jobFields_[i] = nullptr;
  }
  if (clearHook_ != nullptr) clearHook_(*this);
  for (std::size_t i = 0; i < jobFields_.size(); ++i) {
    if (ClearedAfterHook(kKnownJobCodes[i])) jobFields_[i] = nullptr;
  }
}

void QVTBaseApp::BindJobSymbols() {
  QVTMask* main = MaskAt(1);
  if (main == nullptr) return;
  CString text = main->GetSpecialText();
  while (!text.empty()) {
    const CString line = BreakString(text);
    if (line.empty()) continue;
    const std::size_t comma = line.find(',');
    const std::int32_t code = std::atoi(Before(line, ',').c_str());
    const CString symbol = comma == CString::npos ? CString() : line.substr(comma + 1);
    const std::int32_t recordType = code >= 301 && code <= 309 ? 1 : 0;
    DBFieldBase* found = FindAppSymbol(symbol.c_str(), recordType, nullptr, nullptr);
    if (found == nullptr) found = ProgramGlobals::FindDBField(symbol.c_str());
    if (found == nullptr) throw QVTError(("JobSymbol " + symbol + " nicht gefunden").c_str());
    BindJobField(dynamic_cast<DField*>(found), code);
  }
}

void QVTBaseApp::BindJobField(DField* field, std::int32_t code) {
  const int index = JobIndex(code);
  if (index < 0) {
    if (bindHook_ != nullptr) bindHook_(*this, field, code);
    return;
  }
  jobFields_[static_cast<std::size_t>(index)] = field;
  if (code == 12) jobFields_[static_cast<std::size_t>(JobIndex(16))] = field;
}

void QVTBaseApp::UnlockAll() {
  try {
    for (std::int32_t place = 1; place <= kMaxPlaces; ++place) {
      QVTMask* mask = MaskAt(place);
      if (mask != nullptr && mask->IsOpenFile()) mask->UnLockApplication();
    }
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

int QVTBaseApp::CloseAll() {
  running_apps::MasksClosing(*this);
  UnlockAll();
  for (std::int32_t place = 1; place <= kMaxPlaces; ++place) {
    QVTMask*& slot = Slot(place);
    if (slot != nullptr) DisposeQVTMaskObject(slot);
    slot = nullptr;
    chains_[static_cast<std::size_t>(place)] = ChainInfo{};
  }
  current_ = nullptr;
  currentEditField_ = nullptr;  // its mask went back to the cache
  placeCount_ = 0;
  setName_.clear();
  positions_.SetClosed();
  return 0;
}

std::int32_t QVTBaseApp::PlaceOf(const QVTMask* mask) const {
  if (mask == nullptr) return 0;
  for (std::int32_t place = 1; place <= kMaxPlaces; ++place) {
    if (MaskAt(place) == mask) return place;
  }
  return 0;
}

int QVTBaseApp::DVAppSetBelegParameter(DField* field, SString value) {
  return parameters_.SetBelegParameter(field, std::move(value));
}
