// The fields an open application knows by their job: the system fields of the mask "__"
// and the fields bound by job code.
#include "Qvtappl/app/app_job_fields.h"

#include <cstdlib>
#include <cstring>

#include "Qvtappl/app/app_text.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/store/qvterror.h"

using baseapp::Before;

namespace {

// length is the number of characters without the terminating zero; CreateSystemFields adds that
// byte.
struct SystemFieldSpec {
  const char* label;
  std::int32_t length;
  std::int32_t type;  // 0 number, 8 text, 10 date
  const char* symbol;
};

// A row's position is its field number in the mask "__" and the index SystemField takes: "__datum"
// is 1, "__zeit" is 2. A row inserted in the middle renumbers all rows after it.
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
// kSystemFieldCount leaves out row 0, hence the added 1.
static_assert(std::size(kSystemFields) == AppJobFields::kSystemFieldCount + 1);

// The job codes whose fields the base keeps, ascending.
constexpr std::int32_t kKnownJobCodes[] = {
    1,   5,   12,  14,  15,  16,  20,  21,  22,  25,  26,  30,  31,  38,  40,  42,  43,  44,  45,  48,
    51,  52,  53,  55,  101, 102, 103, 104, 106, 107, 109, 110, 111, 113, 117, 118, 119, 120, 122, 132,
    136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 150, 156, 157, 161, 162, 166, 167, 168,
    169, 172, 173, 175, 177, 201, 202, 206, 301, 302, 801, 802, 803, 804, 805, 806, 807, 900, 901, 902};

// Reads the last entry as the highest, so a new code has to be inserted in order; one put out of
// order could index past the table built below.
constexpr std::int32_t kHighestJobCode = kKnownJobCodes[std::size(kKnownJobCodes) - 1];

// The index of each job code up to the highest known one, -1 for an unknown one: runs look
// job fields up with every record they read.
constexpr auto kJobIndexOfCode = [] {
  // Every entry must become -1 first, because the initial 0 is a valid index, that of code 1. Code
  // 12 is the third entry and gets index 2; code 13 is not listed and keeps -1.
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

}  // namespace

// One slot for each known code, in the order of kKnownJobCodes, so a JobIndex result fits both;
// Clear relies on the same order.
AppJobFields::AppJobFields(QVTBaseApp& app) : app_(app), jobFields_(std::size(kKnownJobCodes), nullptr) {}

// Does not delete the mask "__", which is held only by a plain pointer in AppFiles;
// DestroySystemFields does that.
AppJobFields::~AppJobFields() = default;

// The old mask goes first because its fields may point into the value buffer that is replaced
// here.
void AppJobFields::CreateSystemFields() {
  DestroySystemFields();
  auto mask = std::make_unique<QVTMask>(AppFiles::kPlaceSystemFields, nullptr);
  mask->SetTableName("__");
  mask->SetShortName("__");
  mask->Setup().SetFileType(1);
  mask->AllocFields(0, kSystemFieldCount);
  // The sum covers rows 1 to the last, each with its terminating zero, so "__datum" takes 11 bytes
  // and "__zeit" 9. The 2 extra bytes keep the last byte of the block beyond the reach of these
  // fields, and field 0 uses it as its empty text.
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
        // next does not advance here, so the bytes counted for this row are not handed out; the
        // block is sized as if no program field matched.
        data = global->GetData();
      } else {
        data = next;
        next += spec.length + 1;
      }
    }
    DField& field = mask->Field(i);
    field.SetAll(data, spec.label, nullptr, nullptr, nullptr, spec.length, spec.type, 0, 1, i, nullptr, 0,
                 spec.symbol);
    // These pointers lead into the mask, so they hold only as long as the mask at place -1 lives.
    systemFields_[static_cast<std::size_t>(i)] = &field;
  }
  // AppFiles stores the pointer but does not free it, and its Close leaves the places below 1
  // alone.
  app_.Files().SetOwnMask(AppFiles::kPlaceSystemFields, mask.release());
  // Hooks set before this call are lost, so they have to be set after the system fields are
  // created.
  clearHook_ = nullptr;
  bindHook_ = nullptr;
}

// Runs in two steps so that the clear hook still finds the fields of codes 900 to 902, while those
// of the other codes are already null.
void AppJobFields::Clear() {
  for (std::size_t i = 0; i < jobFields_.size(); ++i) {
    if (!ClearedAfterHook(kKnownJobCodes[i])) jobFields_[i] = nullptr;
  }
  if (clearHook_ != nullptr) clearHook_(app_);
  for (std::size_t i = 0; i < jobFields_.size(); ++i) {
    if (ClearedAfterHook(kKnownJobCodes[i])) jobFields_[i] = nullptr;
  }
}

// Reads the main mask's special text, one "code,symbol" per line, so the set must be open; without
// a main mask nothing happens. Bindings from before stay unless a line names their code, and for a
// repeated code the last line wins.
void AppJobFields::Bind() {
  QVTMask* main = app_.Files().MaskAt(1);
  if (main == nullptr) return;
  CString text = main->Setup().GetSpecialText();
  while (!text.empty()) {
    const CString line = BreakString(text);
    if (line.empty()) continue;
    const std::size_t comma = line.find(',');
    // Text that is no number gives code 0, which is not a known code and so ends up at the bind
    // hook.
    const std::int32_t code = std::atoi(Before(line, ',').c_str());
    const CString symbol = comma == CString::npos ? CString() : line.substr(comma + 1);
    // Codes 301 to 309 look their symbol up with record type 1: "301,kdname" searches "kdname"
    // that way, while "201,kdname" uses record type 0.
    const std::int32_t recordType = code >= 301 && code <= 309 ? 1 : 0;
    DBFieldBase* found = app_.Files().FindAppSymbol(symbol.c_str(), recordType, nullptr, nullptr);
    if (found == nullptr) found = ProgramGlobals::FindDBField(symbol.c_str());
    // A symbol found nowhere stops the binding even when its code is unknown. The lines before it
    // stay bound.
    if (found == nullptr) throw QVTError(("JobSymbol " + symbol + " nicht gefunden").c_str());
    // The cast gives null for a program field that is not a DField, and JobField then answers as
    // for an unbound code.
    BindField(dynamic_cast<DField*>(found), code);
  }
}

// Codes outside the table go to the bind hook and are dropped when there is none. field may be
// null.
void AppJobFields::BindField(DField* field, std::int32_t code) {
  const int index = JobIndex(code);
  if (index < 0) {
    if (bindHook_ != nullptr) bindHook_(app_, field, code);
    return;
  }
  jobFields_[static_cast<std::size_t>(index)] = field;
  // Code 12 fills the slot of code 16 as well. A line for 16 therefore has to come after the one
  // for 12 to keep a field of its own.
  if (code == 12) jobFields_[static_cast<std::size_t>(JobIndex(16))] = field;
}

// Null means either an unknown code or a known one with nothing bound.
DField* AppJobFields::JobField(std::int32_t code) const {
  const int index = JobIndex(code);
  return index >= 0 ? jobFields_[static_cast<std::size_t>(index)] : nullptr;
}

// Index 0 is valid and stands for "__zero", the field with the empty text.
DField* AppJobFields::SystemField(std::int32_t index) const {
  if (index < 0 || index > kSystemFieldCount) return nullptr;
  return systemFields_[static_cast<std::size_t>(index)];
}

// Clearing the place after the delete makes a second call harmless, since deleting null does
// nothing. The value buffer stays until the next CreateSystemFields or the end of this object.
void AppJobFields::DestroySystemFields() {
  delete app_.Files().MaskAt(AppFiles::kPlaceSystemFields);
  app_.Files().SetOwnMask(AppFiles::kPlaceSystemFields, nullptr);
}
