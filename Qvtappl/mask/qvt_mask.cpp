// QVTMask: construction, opening, the record buffer and the copies between the mask's
// fields and the table object's record, fields and state.
#include "Qvtappl/mask/qvt_mask.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/mask/mask_lines.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/number_field.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/base/text_or_empty.h"

namespace {

constexpr char kEmptyValue[1] = {0};

// Table and definition names come from set texts and scripts and become file names in
// the form folder: only a plain name may do that.
bool IsPlainFileName(const std::string& name) {
  if (name.find_first_of("/\\:") != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

[[noreturn]] void ThrowDefinitionError(const std::string& name) {
  throw QVTError(("Fehler beim Laden der Beschreibung " + name).c_str());
}

}  // namespace

QVTMask::QVTMask(std::int32_t tableNumber, MaskApplication* application)
    : application_(application), tableNumber_(tableNumber), table_(std::make_unique<QVTFile>()) {
  SetKeys(0, 1, GetKeyText());
  SetFileCount(0);
  SetFileType(0);
  SetRecordLength(0);
  level = application != nullptr ? application->UserLevel() : 0;
}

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
  SetTypeByte(nullptr);
}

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
  InitKeyfields();
  // The engine names a table's key paths after the name as it was opened ("AB.1"), so
  // every opener must spell it alike: masks use the upper-case name, as the engine does.
  SString upper(table.c_str());
  upper.ToUpper();
  table_->Open(upper.GetData(), design);
  InitFields();
  if (!design) {
    if (GetFileType() == 1 || GetFileType() == 2) {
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

void QVTMask::InitKeyfields() { keys_.InitKeyfields(*this); }

void QVTMask::InitFields() {
  const std::int32_t keep = RecType();
  bool types = false;
  for (std::int32_t t = 1; t < kRecordTypes; ++t) {
    SetRecType(t);
    types = types || QVTDBDoc::FieldCount() > 0;
  }
  hasRecordTypes_ = types;
  if (types) SetRecordLength(GetRecordLength() + 1);
  // The fields of every record type must fit the buffer, whatever the stored length says.
  std::int32_t needed = types ? 2 : 1;
  for (std::int32_t t = 0; t < kRecordTypes; ++t) {
    SetRecType(t);
    std::int32_t used = types ? 2 : 1;
    for (std::int32_t i = 1; i <= QVTDBDoc::FieldCount(); ++i) used += Field(i).GetLa() + 1;
    needed = std::max(needed, used);
  }
  bufferLength_ = std::max(GetRecordLength() + 1, needed);
  for (CopyPlan& plan : plans_) plan = CopyPlan{};
  record_ = std::make_unique<char[]>(static_cast<std::size_t>(bufferLength_));
  std::memset(record_.get(), 0, static_cast<std::size_t>(bufferLength_));
  SetTypeByte(types ? record_.get() + 1 : nullptr);
  const std::int32_t start = types ? 2 : 1;
  for (std::int32_t t = 0; t < kRecordTypes; ++t) {
    SetRecType(t);
    if (QVTDBDoc::FieldCount() == 0) continue;
    Field(0).SetOs(const_cast<char*>(kEmptyValue));
    std::int32_t at = start;
    for (std::int32_t i = 1; i <= QVTDBDoc::FieldCount(); ++i) {
      Field(i).SetOs(record_.get() + at);
      at += Field(i).GetLa() + 1;
    }
  }
  SetRecType(keep);
}

const QVTMask::CopyPlan& QVTMask::BuildPlan(std::int32_t type) {
  CopyPlan& plan = plans_[static_cast<std::size_t>(type)];
  const std::int32_t keep = RecType();
  SetRecType(type);
  DBField* tableFields = table_->FieldTable(type);
  const int tableCount = table_->FieldCount(type);
  int j = 1;
  for (std::int32_t i = 1; i <= QVTDBDoc::FieldCount(); ++i) {
    DField& field = Field(i);
    if (field.Is(kFieldFlagCheckHidden)) {
      plan.maskOnly.push_back(&field);
      continue;
    }
    if (j > tableCount || tableFields == nullptr) break;
    plan.pairs.emplace_back(&field, &tableFields[j++]);
  }
  // Runs: pairs whose values follow each other in both records with the same lengths
  // and classes, each shorter than a word of marks (a value's bits are taken at once).
  constexpr std::uint32_t kMaxRunBytes = fieldcopy::BlockLayout::kWords * 64;
  auto inRecord = [](const DBFieldBase& value) {
    return value.GetData() != nullptr && value.GetLa() < 64 && value.GetType() != kFieldVarText &&
           value.GetType() != kFieldLongBinary;
  };
  auto mark = [](std::uint64_t* bits, std::uint32_t at) { bits[at / 64] |= std::uint64_t{1} << (at % 64); };
  for (std::uint32_t k = 0; k < plan.pairs.size(); ++k) {
    const auto& [field, tableField] = plan.pairs[k];
    const bool binary = field->GetType() == kFieldBinary;
    const bool fits = inRecord(*field) && inRecord(*tableField) && field->GetLa() == tableField->GetLa() &&
                      binary == (tableField->GetType() == kFieldBinary);
    const auto size = static_cast<std::uint32_t>(field->GetLa()) + 1;
    bool joins = false;
    if (fits && !plan.runs.empty() && plan.runs.back().bytes != 0 && plan.runs.back().bytes + size <= kMaxRunBytes) {
      const auto& [last, lastTable] = plan.pairs[k - 1];
      joins = field->GetData() == last->GetData() + last->GetLa() + 1 &&
              tableField->GetData() == lastTable->GetData() + lastTable->GetLa() + 1;
    }
    if (!joins) plan.runs.push_back(CopyRun{k, 0, 0, {}});
    CopyRun& run = plan.runs.back();
    ++run.count;
    if (!fits) continue;
    const std::uint32_t at = run.bytes;
    mark(run.layout.starts, at);
    mark(run.layout.terminators, at + size - 1);
    for (std::uint32_t b = at; binary && b + 1 < at + size; ++b) mark(run.layout.binary, b);
    run.bytes += size;
  }
  // Bytes a read leaves to the runs' blocks, and the values of the fields with flag P
  // (not their terminators): the rest is cleared.
  std::vector<bool> left(static_cast<std::size_t>(bufferLength_), false);
  auto leave = [&](const char* from, std::uint32_t bytes) {
    const char* const record = record_.get();
    if (from < record || from + bytes > record + bufferLength_) {
      plan.clearAll = true;
      return;
    }
    std::fill_n(left.begin() + (from - record), bytes, true);
  };
  for (const CopyRun& run : plan.runs)
    if (run.bytes != 0) leave(plan.pairs[run.first].first->GetData(), run.bytes);
  for (const DField* field : plan.maskOnly) leave(field->GetData(), static_cast<std::uint32_t>(field->GetLa()));
  for (std::uint32_t at = 0; at < left.size();) {
    std::uint32_t end = at;
    while (end < left.size() && !left[end]) ++end;
    if (end > at) plan.clears.emplace_back(at, end - at);
    at = end + 1;
  }
  plan.built = true;
  SetRecType(keep);
  return plan;
}

void QVTMask::CopyFieldsIn() {
  const int tableType = table_->RecType();
  const std::int32_t type = tableType >= 0 && tableType < kRecordTypes ? tableType : 0;
  const CopyPlan& plan = PlanFor(type);
  // Fields with flag P have no table field: their values stay across a read.
  if (plan.clearAll) {
    std::vector<std::string> kept;
    for (const DField* field : plan.maskOnly)
      kept.emplace_back(field->GetData(), static_cast<std::size_t>(field->GetLa()));
    std::memset(record_.get(), 0, static_cast<std::size_t>(bufferLength_));
    for (std::size_t k = 0; k < kept.size(); ++k)
      std::memcpy(plan.maskOnly[k]->GetData(), kept[k].data(), kept[k].size());
  } else {
    // Mostly a byte or two before the values and a few behind them: a call costs more.
    for (const auto& [at, bytes] : plan.clears) {
      char* const from = record_.get() + at;
      if (bytes > 16) {
        std::memset(from, 0, bytes);
      } else {
        for (std::uint32_t b = 0; b < bytes; ++b) from[b] = 0;
      }
    }
  }
  SetRecType(type);  // also the type byte
  // The record is zero where a value is copied alone, so it needs only its own bytes: the
  // text up to its zero (a table keeps a record's raw bytes, which may go on behind it),
  // a binary value whole. This is DField::Copy without clearing the tail a second time,
  // and without its calls, which cost more than the bytes of a short field.
  auto copyAlone = [](DField& field, const DBField& tableField) {
    char* const to = field.GetData();
    const char* const from = tableField.GetData();
    if (to == nullptr || from == nullptr) {
      field.Copy(from);  // reports a field without a buffer, or empties it
      return;
    }
    const auto length = static_cast<std::size_t>(field.GetLa());
    if (field.GetType() == kFieldBinary) {
      std::memcpy(to, from, length);
    } else {
      fieldcopy::CopyTextBytes(to, from, length);
    }
    if (field.HasBoundItem()) field.UpdateControl();
  };
  for (const CopyRun& run : plan.runs) {
    if (run.bytes != 0) {
      if (MoveRun(plan, run, true)) continue;
      if (!plan.clearAll) std::memset(plan.pairs[run.first].first->GetData(), 0, run.bytes);
    }
    for (std::uint32_t k = run.first; k < run.first + run.count; ++k)
      copyAlone(*plan.pairs[k].first, *plan.pairs[k].second);
  }
}

void QVTMask::CopyFieldsOut() {
  table_->SetRecType(RecType());
  const CopyPlan& plan = PlanFor(RecType());
  for (const CopyRun& run : plan.runs) {
    if (run.bytes != 0 && MoveRun(plan, run, false)) continue;
    for (std::uint32_t k = run.first; k < run.first + run.count; ++k)
      plan.pairs[k].second->Copy(plan.pairs[k].first->GetData());
  }
}

bool QVTMask::MoveRun(const CopyPlan& plan, const CopyRun& run, bool in) {
  const auto& [field, tableField] = plan.pairs[run.first];
  const auto& [lastField, lastTableField] = plan.pairs[run.first + run.count - 1];
  char* const maskBytes = field->GetData();
  char* const tableBytes = tableField->GetData();
  const std::uint32_t lastAt = run.bytes - static_cast<std::uint32_t>(lastField->GetLa()) - 1;
  // The table lays its record out anew when it loads its definition again.
  if (maskBytes == nullptr || tableBytes == nullptr || lastField->GetData() != maskBytes + lastAt ||
      lastTableField->GetData() != tableBytes + lastAt)
    return false;
  char* const to = in ? maskBytes : tableBytes;
  std::uint64_t marks[fieldcopy::BlockLayout::kWords];
  fieldcopy::MoveAndMark(to, in ? tableBytes : maskBytes, run.bytes, marks);
  if (!fieldcopy::BlockCut(marks, run.layout, run.bytes)) {
    std::size_t at = 0;
    for (std::uint32_t k = run.first; k < run.first + run.count; ++k) {
      const DField& value = *plan.pairs[k].first;
      const auto length = static_cast<std::size_t>(value.GetLa());
      fieldcopy::CutValue(to + at, length, value.GetType() == kFieldBinary, fieldcopy::MarksAt(marks, at, length + 1));
      at += length + 1;
    }
  }
  if (in) {
    for (std::uint32_t k = run.first; k < run.first + run.count; ++k)
      if (plan.pairs[k].first->HasBoundItem()) plan.pairs[k].first->UpdateControl();
  }
  return true;
}

void QVTMask::clearbuf() {
  if (record_ != nullptr) std::memset(record_.get(), 0, static_cast<std::size_t>(bufferLength_));
  if (table_->GetpDBFieldsBuf() != nullptr) Fatal([&] { table_->clearbuf(); });
}

void QVTMask::Invalidate() {
  clearbuf();
  table_->Invalidate();
}

bool QVTMask::IsValid() const {
  if (GetFileType() == 1 || GetFileType() == 2) return true;
  return table_ != nullptr && table_->GetCurrent() != 0;
}

bool QVTMask::IsOpenFile() const {
  if (tableNumber_ == -1) return true;
  return table_ != nullptr && table_->IsOpenFile();
}

bool QVTMask::IsPreviousGeneration() const {
  return table_ != nullptr && table_->Is(QVTFile::kFlagPreviousGeneration);
}

DField* QVTMask::FieldAt(std::int32_t index) const {
  return &const_cast<QVTMask*>(this)->Field(index);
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

DField* QVTMask::FindSymbol(const char* symbol, std::int32_t recordType, std::int32_t* index) {
  if (hasRecordTypes_) SetRecType(recordType);
  std::string name = platform::TextOrEmpty(symbol);
  const CString& table = GetTableName();
  if (name.size() >= 2 && table.size() >= 2 && name.compare(0, 2, table, 0, 2) != 0)
    name.replace(0, 2, table.substr(0, 2));
  DField* field = FieldLink(name.c_str());
  if (field != nullptr && index != nullptr) *index = static_cast<std::int32_t>(field - &Field(0));
  if (recordType != 0) SetRecType(0);
  return field;
}

bool QVTMask::RunCalculation(CalcEntry entry) {
  if (GetMac() == nullptr || entry == nullptr) return false;
  GetMac()->ExecAt(ArenaAddr(entry));
  return true;
}

void QVTMask::Calculate(DField* from) {
  const std::int32_t n = QVTDBDoc::FieldCount();
  std::int32_t start = 1;
  if (from != nullptr) {
    start = n == 0 ? -1 : static_cast<std::int32_t>(from - &Field(0));
    if (start < 1 || start > n) FatalError("RECALC field out of range");
  }
  try {
    for (std::int32_t i = start; i <= n; ++i) Field(i).Calculate(this);
  } catch (const QVTError& error) {
    if (MaskUi* ui = GetMaskUi()) ui->ShowError(error);
  }
}

void QVTMask::AdjustExt(QVTMask& other) {
  FieldMask* from = &other;
  for (std::int32_t i = 1; i <= QVTDBDoc::FieldCount(); ++i) {
    DField& field = Field(i);
    std::int32_t maskIndex = 0;
    std::int32_t fieldIndex = 0;
    if (field.GetVerweisExtension(&maskIndex, &fieldIndex) == from)
      field.SetVerweisExtension(this, maskIndex, fieldIndex);
  }
}

void QVTMask::ClearPrintDataExtensions() {
  for (std::int32_t t = 0; t < kRecordTypes; ++t) {
    SetRecType(t);
    for (std::int32_t i = 1; i <= QVTDBDoc::FieldCount(); ++i) Field(i).ClearPrintDataExtension();
  }
  SetRecType(0);
}

namespace {

std::int32_t FieldNumber(DField& field) { return field.GetInt(); }

void SetFieldNumber(DField& field, std::int32_t n) {
  if (field.GetData() == nullptr) return;
  formatn(n, field.GetData(), field.GetLa(), field.GetTy());
  field.UpdateControl();
}

}  // namespace

std::int32_t QVTMask::GetLineCount() { return QVTDBDoc::FieldCount() >= 1 ? FieldNumber(Field(1)) : 0; }
void QVTMask::SetLineCount(std::int32_t n) {
  if (QVTDBDoc::FieldCount() >= 1) SetFieldNumber(Field(1), n);
}
std::int32_t QVTMask::GetJob() { return QVTDBDoc::FieldCount() >= 3 ? FieldNumber(Field(3)) : 0; }
void QVTMask::SetJob(std::int32_t n) {
  if (QVTDBDoc::FieldCount() >= 3) SetFieldNumber(Field(3), n);
}
