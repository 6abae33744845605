// QVTDBDoc: clearing, record types and fields, binding the fields to the program and the
// application (Initialize), and the call-back codes the script compiler and run time send
// while they compile and load the definition's program.
#include "Qvtappl/docs/db_doc.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "dvcommon/host_codes.h"
#include "platform/text/case_map.h"

namespace {

// Keeps a definition's fields per record type, in growable designer arrays or fixed run-time
// arrays depending on the document's mode, and connects them to scripts. Methods that take no type
// work on the one SetRecType selected. Initialize ties run-time fields to their calculation
// functions in the program and to the fields they refer to in the application. Call resolves
// script names through LookupFieldSymbol and hands out one proxy cell per field. Teardown runs in
// the order program, cells, run-time fields.
constexpr char kInvalidRecordType[] = "Invalid Record Type";
constexpr char kCalculationSuffix[] = "@ONDATA";
constexpr char kFieldTypeName[] = "DBFIELD";

std::string_view SymbolOf(const DField& field) {
  return field.Symbol().View();
}

}  // namespace

QVTDBDoc::QVTDBDoc() = default;

QVTDBDoc::~QVTDBDoc() {
  // The program goes first: its cells name the fields freed after it.
  ReleaseProgram();
  ReleaseFieldProxies();
}

void QVTDBDoc::ReleaseFieldProxies() {
  fieldProxies_.Release();
}

void QVTDBDoc::FreeRunFields() {
  for (std::int32_t t = 0; t < kRecordTypes; ++t) {
    fields_[t].reset();
    counts_[t] = 0;
  }
}

void QVTDBDoc::ClearDocument() {
  // The base call ends the program, so the cells and then the run-time fields can be freed after
  // it.
  QVTDataDoc::ClearDocument();
  ReleaseFieldProxies();
  setup_.fileCount_ = 0;
  setup_.keyCount_ = 0;
  setup_.mainKeys_ = 0;
  FreeRunFields();
  currentType_ = 0;
  recTypeCount_ = 0;
  // Without this pointer SetRecType changes only the selected type and writes no byte.
  typeByte_ = nullptr;
  setup_.SetAppSettings(0, 0);
  table_.reset();
  setup_.SetFileSettings(0, 0, 0, 0, 0, 0);
}

void QVTDBDoc::SetTableName(const CString& name) {
  tableName_ = name;
  platform::LowerInPlace1252(tableName_.data(), tableName_.size());
}

void QVTDBDoc::SetRecType(std::int32_t type) {
  if (type < 0 || type >= kRecordTypes) throw QVTError(kInvalidRecordType);
  currentType_ = type;
  if (recTypeCount_ != 0 && typeByte_ != nullptr) *typeByte_ = static_cast<char>(type);
}

// Answers a field of the selected record type, so SetRecType must come first. Arrays hold one
// element more than the field count, because fields count from 1 and element 0 exists besides
// them: with a count of 3 a run-time document accepts 0 to 3 and throws for 4.
DField& QVTDBDoc::Field(std::int32_t index) {
  const auto t = static_cast<std::size_t>(currentType_);
  if (IsDesignerDocument()) {
    if (index < 0 || static_cast<std::size_t>(index) >= designer_[t].size()) {
      throw std::invalid_argument("field index outside the designer array");
    }
    return designer_[t][static_cast<std::size_t>(index)];
  }
  if (fields_[t] == nullptr || index < 0 || index > counts_[t]) {
    throw std::invalid_argument("field index outside the record type");
  }
  return fields_[t][static_cast<std::size_t>(index)];
}

// Replaces the type's fields with n + 1 fresh ones. Type 0 is selected afterwards whatever type
// was passed, so a caller filling another type must call SetRecType before Field.
void QVTDBDoc::AllocFields(std::int32_t type, std::int32_t n) {
  const auto t = static_cast<std::size_t>(type);
  if (IsDesignerDocument()) {
    designer_[t].clear();
    designer_[t].resize(static_cast<std::size_t>(n) + 1);
  } else {
    fields_[t] = std::make_unique<DField[]>(static_cast<std::size_t>(n) + 1);
  }
  counts_[t] = n;
  SetRecType(0);
}

namespace {

// Fields cannot be moved: the designer's assignment plus the extensions it leaves out.
void CopyDesignerField(DField& to, const DField& from) {
  to.AssignFrom(from, FieldAssignMode::kDesigner);
  to.Texts().SetPreset(from.Texts().GetPreset());
  to.Texts().SetComment(from.Texts().GetComment());
  to.SetJobExtension(from.GetJobExtension());
}

}  // namespace

void QVTDBDoc::InsertField(std::int32_t index, const DField* source) {
  const auto t = static_cast<std::size_t>(currentType_);
  if (!IsDesignerDocument()) throw std::logic_error("fields are inserted in designer documents only");
  // An index one past the count is allowed and appends.
  if (index < 1 || index > counts_[t] + 1) throw std::invalid_argument("field index outside the record type");
  while (designer_[t].size() < static_cast<std::size_t>(counts_[t]) + 1) designer_[t].emplace_back();
  designer_[t].emplace_back();
  ++counts_[t];
  // Shifts from the end downwards so that no field is overwritten before it is copied. Inserting
  // at 2 among 3 fields copies 3 to 4, then 2 to 3, and leaves 2 to be filled.
  for (std::int32_t i = counts_[t]; i > index; --i) CopyDesignerField(Field(i), Field(i - 1));
  // The slot still holds its old content after the shift, so a null source must overwrite it with
  // a blank field.
  const DField empty;
  CopyDesignerField(Field(index), source != nullptr ? *source : empty);
}

// Closes the gap from the front: removing 2 of 4 copies 3 to 2 and 4 to 3, then drops the last
// element. A run-time array keeps its size; only the count shrinks.
void QVTDBDoc::RemoveField(std::int32_t index) {
  const auto t = static_cast<std::size_t>(currentType_);
  if (index < 1 || index > counts_[t]) throw std::invalid_argument("field index outside the record type");
  // Fields cannot be moved: each later one is assigned to its predecessor, with the
  // extensions the designer's assignment leaves out, and the last element goes.
  for (std::int32_t i = index; i < counts_[t]; ++i) {
    DField& to = Field(i);
    const DField& from = Field(i + 1);
    to.AssignFrom(from, FieldAssignMode::kDesigner);
    to.Texts().SetPreset(from.Texts().GetPreset());
    to.Texts().SetComment(from.Texts().GetComment());
    to.SetJobExtension(from.GetJobExtension());
  }
  if (IsDesignerDocument()) {
    while (designer_[t].size() > static_cast<std::size_t>(counts_[t])) designer_[t].pop_back();
  } else {
    // This must run before the count is lowered, since Field refuses an index above the count.
    Field(counts_[t]).ClearExtension();
  }
  --counts_[t];
}

// Takes ownership of an array that must hold n + 1 elements. A null array counts as no fields,
// whatever n says.
void QVTDBDoc::AdoptFields(std::int32_t type, std::unique_ptr<DField[]> array, std::int32_t n) {
  const auto t = static_cast<std::size_t>(type);
  counts_[t] = array != nullptr ? n : 0;
  if (IsDesignerDocument()) {
    // A designer document's fields live in its designer array, where Field finds them.
    designer_[t].clear();
    // Element 0 is made even for a null array, as in AllocFields. The adopted array is freed on
    // return, once its fields are copied.
    designer_[t].resize(static_cast<std::size_t>(counts_[t]) + 1);
    for (std::int32_t i = 0; i <= counts_[t] && array != nullptr; ++i)
      CopyDesignerField(designer_[t][static_cast<std::size_t>(i)], array[static_cast<std::size_t>(i)]);
  } else {
    fields_[t] = std::move(array);
  }
  SetRecType(0);
}

void QVTDBDoc::SetTable(std::unique_ptr<QVTFile> table) { table_ = std::move(table); }

void QVTDBDoc::Initialize(DocApplication* application) {
  // The base throws for a document that is not compiled, and then no field is bound below.
  QVTDataDoc::Initialize(application, GetShortName());
  dvrun::MacMacro* program = GetMac();
  for (std::int32_t t = 0; t < kRecordTypes; ++t) {
    // AllocFields and AdoptFields fill only the designer arrays of a designer document, so its
    // types are passed over here.
    if (fields_[t] == nullptr) continue;
    SetRecType(t);
    for (std::int32_t i = 1; i <= counts_[t]; ++i) {
      DField& field = fields_[t][static_cast<std::size_t>(i)];
      if (program != nullptr && !field.Texts().GetCalc().empty()) {
        // A field with symbol "kunr" is calculated by the script function "kunr@ONDATA". When the
        // program has no such function the field's entry is left as it was.
        const std::string name = std::string(SymbolOf(field)) + kCalculationSuffix;
        const SAddr entry = program->FindFunction(name.c_str());
        if (entry != 0) field.SetCalcFX(ArenaPtr(entry));
      }
      const CString reference = field.Texts().GetVerweisSymbol();
      if (!reference.empty() && application != nullptr) {
        // The reference is looked up under the record type of the referring field; one that is not
        // found leaves the field without a link.
        const AppSymbol found = application->FindSymbol(reference, t);
        if (found) {
          field.SetVerweisExtension(application->MaskAtPlace(found.place), found.place, found.fieldIndex);
        }
      }
    }
  }
  SetRecType(0);
}

DBFieldBase* QVTDBDoc::LookupFieldSymbol(const char* symbol) {
  const std::string_view name(symbol);
  SetRecType(0);  // also when the application answers: the lookup leaves type 0 selected
  // Own fields are searched only for names that begin with the short name, compared exactly: with
  // "ku", "kunr" is searched here while "KUnr" goes straight to the application. A name not found
  // here also falls through to the application.
  if (!GetShortName().empty() && name.substr(0, 2) == GetShortName()) {
    if (IsDesignerDocument()) {
      for (DField& field : designer_[0]) {
        if (!field.Is(kFieldFlagExcluded) && SymbolOf(field) == name) return &field;
      }
    } else if (fields_[0] != nullptr) {
      for (std::int32_t i = 0; i <= counts_[0]; ++i) {
        DField& field = fields_[0][static_cast<std::size_t>(i)];
        if (!field.Is(kFieldFlagExcluded) && SymbolOf(field) == name) return &field;
      }
    }
  }
  DocApplication* application = GetBoundApplication();
  return application != nullptr ? application->FindSymbol(CString(name), 0).field : nullptr;
}

// ---- DocFieldCells (doc_field_cells.h) ----

SAddr DocFieldCells::CellOf(DBFieldBase* field) {
  // Repeated lookups of a field get the same cell, so Release frees each cell once.
  auto it = cells_.find(field);
  if (it != cells_.end()) return it->second;
  const SAddr cell = dvrun::NewFieldProxy(field);
  cells_.emplace(field, cell);
  return cell;
}

void DocFieldCells::Release() {
  // Addresses handed out earlier are invalid after this; the next CellOf makes a new cell.
  for (const auto& [field, cell] : cells_) dvrun::FreeFieldProxy(cell);
  cells_.clear();
}

intptr_t DocFieldCells::Call(QVTDataDoc& doc, const char* fieldTypeName,
                             const std::function<DBFieldBase*(const char*)>& lookup, int code,
                             void* first, void* second) {
  const char* text = static_cast<const char*>(first);
  switch (code) {
    case hostcode::kField: {
      if (text == nullptr) return 0;
      DBFieldBase* field = lookup(text);
      return field != nullptr ? reinterpret_cast<intptr_t>(ArenaPtr(CellOf(field))) : 0;
    }
    case hostcode::kVariable:
      return text != nullptr ? reinterpret_cast<intptr_t>(doc.FindVariable(text)) : 0;
    case hostcode::kTypeOfName:
      if (text == nullptr) return 0;
      // Fields are asked first, so a field hides a program global of the same name. The caller
      // receives the pointer itself, so the type name must outlive the call, as a static array
      // does.
      if (lookup(text) != nullptr) return reinterpret_cast<intptr_t>(fieldTypeName);
      return reinterpret_cast<intptr_t>(doc.FindVarType(text));
    case hostcode::kErrorBox:
      if (text != nullptr) QVTMessageBox(text, kMbIconStop);
      return 0;
    default:
      // The qualified name calls the base version directly; a virtual call would reach
      // QVTDBDoc::Call and come back here without end.
      return doc.QVTDataDoc::Call(code, first, second);
  }
}

intptr_t QVTDBDoc::Call(int code, void* first, void* second) {
  return fieldProxies_.Call(
      *this, kFieldTypeName, [this](const char* name) { return LookupFieldSymbol(name); }, code,
      first, second);
}
