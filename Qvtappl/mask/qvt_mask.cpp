// QVTMask: construction, opening, the record buffer and the copies between the mask's
// fields and the table object's record, fields and state.
#include "Qvtappl/mask/qvt_mask.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/mask_lines.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/base/text_or_empty.h"

namespace {

// Field 0 has no place in the record buffer, so InitFields points it here. The storage is constant
// and shared, so nothing may write through it.
constexpr char kEmptyValue[1] = {0};

// Table and definition names come from set texts and scripts and become file names in
// the form folder: only a plain name may do that.
bool IsPlainFileName(const std::string& name) {
  // Separators and the drive colon are refused because the name is appended to the form folder.
  // The test for two dots applies anywhere in the name, so "A..B" is refused as well.
  if (name.find_first_of("/\\:") != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

[[noreturn]] void ThrowDefinitionError(const std::string& name) {
  throw QVTError(("Fehler beim Laden der Beschreibung " + name).c_str());
}

}  // namespace

QVTMask::QVTMask(std::int32_t tableNumber, MaskApplication* application)
    : application_(application),
      tableNumber_(tableNumber),
      table_(std::make_unique<QVTFile>()),
      lines_(std::make_unique<MaskLineStore>(*this)) {
  Setup().SetKeys(0, 1, Setup().GetKeyText());
  Setup().SetFileCount(0);
  Setup().SetFileType(0);
  Setup().SetRecordLength(0);
  level = application != nullptr ? application->UserLevel() : 0;
}

// The hook runs before the close so that its script still finds the table open.
QVTMask::~QVTMask() {
  try {
    RunHook(DurvoHook::kBeforeClose);
    table_->Close(false);
  } catch (const QVTError& error) {
    // A handler that throws (a test's) cannot leave a destructor: the end it asked for
    // has been reported, the mask goes all the same.
    try {
      FatalError(error);
    } catch (...) {
    }
  }
  // The record buffer is a member and is freed before the base class is destroyed, so the base
  // must not keep a pointer to the type byte inside it.
  SetTypeByte(nullptr);
}

// The order matters: names are checked before a path is built from them, the definition is loaded
// before InitFields counts its fields, and the buffer exists before a record is copied or cleared.
// The hook comes last, with record type 0 selected and the fields filled.
int QVTMask::Open(const char* tableName, const char* definitionName, bool design) {
  const std::string table = platform::TextOrEmpty(tableName);
  if (table.empty()) FatalError("Kein Dateiname OPEN");
  std::string definition = platform::TextOrEmpty(definitionName);
  if (definition.empty()) definition = table;
  if (!IsPlainFileName(table)) ThrowDefinitionError(table);
  if (!IsPlainFileName(definition)) ThrowDefinitionError(definition);

  SetTableName(table);
  const SString formPath = QVTFormPath();
  const std::string path = std::string(formPath.View()) +
                           definition + ".DB";
  LoadDocumentFile(*this, path.c_str());
  fieldFace_.InitKeyfields();
  // The engine names a table's key paths after the name as it was opened ("AB.1"), so
  // every opener must spell it alike: masks use the upper-case name, as the engine does.
  SString upper(table.c_str());
  upper.ToUpper();
  table_->Open(upper.GetData(), design);
  InitFields();
  if (!design) {
    // These file types have their record at hand after the open, so it is copied at once. Other
    // tables start with empty fields and no current record.
    if (Setup().GetFileType() == 1 || Setup().GetFileType() == 2) {
      CopyFieldsIn();
    } else {
      clearbuf();
      table_->Invalidate();
    }
    if (application_ != nullptr) application_->dp_read(*this);
  }
  SetRecType(0);
  RunHook(DurvoHook::kAfterOpen);
  return 0;
}

// Measures first, then allocates, then points the fields into the new buffer. The caller's record
// type is put back at the end because each pass has to select the type it works on.
void QVTMask::InitFields() {
  const std::int32_t keep = RecType();
  bool types = false;
  for (std::int32_t t = 1; t < kRecordTypes; ++t) {
    SetRecType(t);
    types = types || QVTDBDoc::FieldCount() > 0;
  }
  hasRecordTypes_ = types;
  // One more byte for the record-type byte.
  if (types) Setup().SetRecordLength(Setup().GetRecordLength() + 1);
  // The fields of every record type must fit the buffer, whatever the stored length says.
  std::int32_t needed = types ? 2 : 1;
  for (std::int32_t t = 0; t < kRecordTypes; ++t) {
    SetRecType(t);
    std::int32_t used = types ? 2 : 1;
    // Each field takes its length plus a terminating zero. Without record types, fields of length
    // 10 and 5 need 1 + 11 + 6 = 18 bytes: the first starts at byte 1, the second at byte 12.
    for (std::int32_t i = 1; i <= QVTDBDoc::FieldCount(); ++i) used += Field(i).GetLa() + 1;
    needed = std::max(needed, used);
  }
  bufferLength_ = std::max(Setup().GetRecordLength() + 1, needed);
  // The plans hold pointers to the fields and are arranged for the old buffer, so a repeated open
  // must drop them; PlanFor builds them again at the next copy.
  for (maskcopy::Plan& plan : plans_) plan = maskcopy::Plan{};
  record_ = std::make_unique<char[]>(static_cast<std::size_t>(bufferLength_));
  std::memset(record_.get(), 0, static_cast<std::size_t>(bufferLength_));
  // Must follow the new allocation before the next SetRecType, which writes the type byte and
  // would otherwise still reach into the freed buffer.
  SetTypeByte(types ? record_.get() + 1 : nullptr);
  const std::int32_t start = types ? 2 : 1;
  for (std::int32_t t = 0; t < kRecordTypes; ++t) {
    SetRecType(t);
    if (QVTDBDoc::FieldCount() == 0) continue;
    Field(0).SetOs(const_cast<char*>(kEmptyValue));
    // Each type starts at the same byte, so writing a field of one type overwrites what another
    // type shows there.
    std::int32_t at = start;
    for (std::int32_t i = 1; i <= QVTDBDoc::FieldCount(); ++i) {
      Field(i).SetOs(record_.get() + at);
      at += Field(i).GetLa() + 1;
    }
  }
  SetRecType(keep);
}

// Pairs mask and table fields by position, not by symbol. A flagged field uses up no table field:
// with mask fields A, B (flagged) and C, A gets table field 1 and C gets table field 2. Reordering
// a definition's fields therefore changes what is copied where.
const maskcopy::Plan& QVTMask::BuildPlan(std::int32_t type) {
  maskcopy::Plan& plan = plans_[static_cast<std::size_t>(type)];
  const std::int32_t keep = RecType();
  SetRecType(type);
  DBField* tableFields = table_->Buffer().FieldTable(type);
  const int tableCount = table_->Buffer().FieldCount(type);
  int j = 1;
  for (std::int32_t i = 1; i <= QVTDBDoc::FieldCount(); ++i) {
    DField& field = Field(i);
    if (field.Is(kFieldFlagCheckHidden)) {
      plan.maskOnly.push_back(&field);
      continue;
    }
    // Once the table's fields are used up, the remaining mask fields get no partner.
    if (j > tableCount || tableFields == nullptr) break;
    plan.pairs.emplace_back(&field, &tableFields[j++]);
  }
  maskcopy::Arrange(plan, record_.get(), static_cast<std::uint32_t>(bufferLength_));
  SetRecType(keep);
  return plan;
}

void QVTMask::CopyFieldsOut() {
  // The table must be on the same record type as the plan, whose pairs point to that type's table
  // fields.
  table_->SetRecType(RecType());
  maskcopy::CopyOut(PlanFor(RecType()));
}

// Usable before the first open: the mask's buffer may still be null, and the table is cleared only
// once it has a field buffer. With record types the type byte is zeroed too.
void QVTMask::clearbuf() {
  if (record_ != nullptr) std::memset(record_.get(), 0, static_cast<std::size_t>(bufferLength_));
  if (table_->Buffer().GetpDBFieldsBuf() != nullptr) FatalOnQvtError([&] { table_->clearbuf(); });
}

void QVTMask::Invalidate() {
  clearbuf();
  table_->Invalidate();
}

bool QVTMask::IsValid() const {
  // These file types count as valid without a current record position.
  if (Setup().GetFileType() == 1 || Setup().GetFileType() == 2) return true;
  return table_ != nullptr && table_->GetCurrent() != 0;
}

bool QVTMask::IsOpenFile() const {
  if (tableNumber_ == -1) return true;
  return table_ != nullptr && table_->IsOpenFile();
}

DField* QVTMask::FieldLink(const char* symbol) const {
  if (symbol == nullptr) return nullptr;
  auto* self = const_cast<QVTMask*>(this);
  const std::int32_t n = QVTDBDoc::FieldCount();
  for (std::int32_t i = 1; i <= n; ++i) {
    DField& field = self->Field(i);
    if (field.Is(kFieldFlagExcluded)) continue;
    if (std::strcmp(field.Symbol().GetData(), symbol) == 0) return &field;
  }
  return nullptr;
}

// Looks the symbol up under this table's own two-letter prefix: for table "KUNDE" the symbol
// "ADNAME" is searched as "KUNAME". The index is left untouched when nothing is found.
DField* QVTMask::FindSymbol(const char* symbol, std::int32_t recordType, std::int32_t* index) {
  if (hasRecordTypes_) SetRecType(recordType);
  std::string name = platform::TextOrEmpty(symbol);
  const CString& table = GetTableName();
  if (name.size() >= 2 && table.size() >= 2 && name.compare(0, 2, table, 0, 2) != 0)
    name.replace(0, 2, table.substr(0, 2));
  DField* field = FieldLink(name.c_str());
  if (field != nullptr && index != nullptr) *index = static_cast<std::int32_t>(field - &Field(0));
  // Goes back to type 0, not to the type selected before the call.
  if (recordType != 0) SetRecType(0);
  return field;
}

void QVTMask::Calculate(DField* from) {
  const std::int32_t n = QVTDBDoc::FieldCount();
  std::int32_t start = 1;
  if (from != nullptr) {
    // The position comes from pointer distance, so the field must belong to the current record
    // type's table. Without fields, -1 forces the range error.
    start = n == 0 ? -1 : static_cast<std::int32_t>(from - &Field(0));
    if (start < 1 || start > n) FatalError("RECALC field out of range");
  }
  try {
    // An error ends the loop: the fields after the failing one are not calculated, and the caller
    // gets no exception.
    for (std::int32_t i = start; i <= n; ++i) Field(i).Calculate(&fieldFace_);
  } catch (const QVTError& error) {
    if (MaskUi* ui = GetMaskUi()) ui->ShowError(error);
  }
}

void QVTMask::ClearPrintDataExtensions() {
  for (std::int32_t t = 0; t < kRecordTypes; ++t) {
    SetRecType(t);
    for (std::int32_t i = 1; i <= QVTDBDoc::FieldCount(); ++i) Field(i).ClearPrintDataExtension();
  }
  // The mask is left on record type 0, whatever was selected before.
  SetRecType(0);
}
