// CMorvBUDoc: the grid's view of a rule row and its edit rules, the comparison, new rows,
// the data type adjustment, clipboard row classes and registration.
#include "Morv/core/rules/morv_bu_doc.h"

#include <algorithm>
#include <charconv>

#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/morv_app.h"
#include "platform/text/case_map.h"

using morvappdoc::ReportGeneratorError;
using morvappdoc::Text1252;

namespace {

// Presents booking and output rule rows to the grid, compares two rules by symbol and brings the
// field shapes of value rows in line with their types. The template kind decides the column table,
// the classes of new rows and whether the rule can be registered, so it is applied again after
// each load. Grid rows and item indexes are the same numbers, and a row index is turned into an
// item through Row, which answers null outside the range. Edits set the modified flag, and the
// type adjustment evaluates the conditions first so that it can skip rows that are switched off.
constexpr char kDefaultType[] = "$DEFAULT";

// Reads the leading number of a cell's text and never throws. Spaces in front are removed first
// because from_chars does not skip them. " 12a" gives 12, since parsing stops at the first other
// character; "abc", an empty text and a number beyond 32 bits such as "99999999999" give 0.
std::int32_t DecimalValue(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0;
}

// The value rows (booking and output data) of either class.
CBUValueItem* ValueRow(CBUItem* item) {
  // The kind number is tested before the cast, so a row needs both a value kind and the value
  // class. Callers get null for groups, labels and missing items and need no test of their own.
  if (item == nullptr || (item->ObjID() != CBUItem::kData && item->ObjID() != CBUItem::kOutputData)) return nullptr;
  return dynamic_cast<CBUValueItem*>(item);
}

// Takes length and type code into the row's field; true when either changed.
bool ApplyFieldType(CBUValueItem& row, std::int32_t length, std::int32_t typeCode) {
  DBFieldBase& value = row.GetValue();
  // An unchanged shape is left untouched and answered with false, which lets AdjustDataTypes set
  // the modified flag for real changes only.
  if (value.GetLa() == length && value.GetTy() == typeCode) return false;
  value.SetLaTy(length, typeCode);
  return true;
}

// The group settings the group page edits, and the nine triggers.
bool GroupsDiffer(const CBUGroup& a, const CBUGroup& b) {
  if (a.GetEditedKeys() != b.GetEditedKeys() || a.GetTargetTables() != b.GetTargetTables() ||
      a.GetCondition() != b.GetCondition() || a.GetGroupFlags() != b.GetGroupFlags())
    return true;
  for (int slot = 0; slot < CBUGroup::kSlots; ++slot) {
    // A trigger counts as different when its code or its on/off state differs, so switching one
    // off without touching its code is still seen.
    if (a.GetTriggerCode(slot) != b.GetTriggerCode(slot) || a.IsTriggerOn(slot) != b.IsTriggerOn(slot)) return true;
  }
  return false;
}

}  // namespace

// The cell functions go by the column id in the last field, not by the position in this table, so
// entries can be reordered here without touching GetGridData or SetGridData.
const std::array<GridColumnSpec, 6> kBookingRuleColumns = {{
    {"Nr.", 4, 1, kColumnRowNumber},
    {"Typ", 1, 0, kColumnObjectKind},
    {"Symbol", 15, 0, kColumnSymbol},
    {"Verweis", 15, 0, kColumnReference},
    {"Makro", 20, 0, kColumnFormula},
    {"Kommentar", 20, 0, kColumnComment},
}};

// Output rules show the output number under "ID" and have no comment column.
const std::array<GridColumnSpec, 6> kOutputRuleColumns = {{
    {"Nr.", 4, 1, kColumnRowNumber},
    {"Typ", 1, 0, kColumnObjectKind},
    {"Symbol", 15, 0, kColumnSymbol},
    {"ID", 5, 0, kColumnOutputField},
    {"Verweis", 15, 0, kColumnReference},
    {"Makro", 20, 0, kColumnFormula},
}};

std::int32_t CMorvBUDoc::KindOfTemplate(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A dot that stands before the last path separator belongs to a folder: "rules.bu/plan" has its
  // last dot in the folder name, so the file counts as having no extension and the answer is 0.
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return 0;
  CString extension = path.substr(dot + 1);
  // Lowering the case first makes "PLAN.BU" and "plan.bu" the same kind.
  platform::LowerInPlace1252(extension.data(), extension.size());
  if (extension == "bu") return kBookingRule;
  if (extension == "ps") return kOutputRule;
  return 0;
}

CMorvBUDoc::CMorvBUDoc(CMorvApp& app, std::int32_t templateKind) : CMorvRuleDoc(app), templateKind_(templateKind) {
  TakeTemplateKind();
}

CMorvBUDoc::~CMorvBUDoc() = default;

// Sets the object kind, event table and columns together so that they cannot disagree. The column
// table is handed over as a span on a constant array with static lifetime.
void CMorvBUDoc::TakeTemplateKind() {
  SetObjID(templateKind_);
  SetEventTable();
  SetColumnTable(templateKind_ == kOutputRule ? std::span<const GridColumnSpec>(kOutputRuleColumns)
                                              : std::span<const GridColumnSpec>(kBookingRuleColumns));
}

bool CMorvBUDoc::Open(const std::string& path) {
  // An unknown extension leaves the kind the document already had.
  if (const std::int32_t kind = KindOfTemplate(path); kind != 0) templateKind_ = kind;
  const bool opened = OpenDocument(path);
  // Runs whether or not the file opened, because loading can bring in a stored kind, and the
  // template's kind has to win over it.
  TakeTemplateKind();
  return opened;
}

// ---- grid data ----

std::string CMorvBUDoc::GetGridData(int column_id, int row) {
  const CBUItem* item = Row(row);
  if (item == nullptr) return {};
  switch (column_id) {
    case kColumnSymbol: return item->GetSymbol();
    case kColumnReference: return item->GetVerweis();
    case kColumnFormula: return item->GetCalc();
    case kColumnObjectKind: return std::to_string(item->ObjID());
    case kColumnOutputField:
      // Only output data rows carry an output number; for other kinds the cell stays blank and
      // does not show a 0.
      if (item->ObjID() != CBUItem::kOutputData) return {};
      if (const auto* output = dynamic_cast<const CPSData*>(item)) return std::to_string(output->GetOutputNumber());
      return {};
    case kColumnRowNumber: return std::to_string(row);
    case kColumnComment: return item->GetFurtherText();
    default: return {};
  }
}

void CMorvBUDoc::SetGridData(int column_id, int row, const std::string& text) {
  CBUItem* item = Row(row);
  if (item == nullptr) return;
  switch (column_id) {
    case kColumnSymbol: item->SetSymbol(text); break;
    case kColumnReference: item->SetVerweis(text); break;
    case kColumnFormula: item->SetCalc(text); break;
    case kColumnOutputField:
      // Text that is no number is stored as 0, see DecimalValue. Rows other than output data
      // ignore the input.
      if (auto* output = dynamic_cast<CPSData*>(item); output != nullptr && item->ObjID() == CBUItem::kOutputData)
        output->SetOutputNumber(DecimalValue(text));
      break;
    case kColumnComment: item->SetFurtherText(text); break;
    default: break;
  }
  SetModifiedFlag();
}

// ---- operations ----

bool CMorvBUDoc::IsGroupRow(const CBUItem& item) const {
  return item.ObjID() == CBUItem::kGroup || item.ObjID() == CBUItem::kOutputGroup;
}

void CMorvBUDoc::ClearDocument() {
  QVTBUDoc::ClearDocument();
  // The model's clearing is followed by setting the event table again, as TakeTemplateKind does
  // for a new or opened document.
  SetEventTable();
}

void CMorvBUDoc::CompareDocument(CMorvTblDoc& otherDocument) {
  auto* other = dynamic_cast<CMorvBUDoc*>(&otherDocument);
  if (other == nullptr) return;
  const std::int32_t count = ItemCount();
  std::vector<std::int32_t>& marks = Marks().NewRowMarks(static_cast<std::size_t>(count) + 1);
  for (std::int32_t j = 0; j < count; ++j) {
    const CBUItem& mine = *Item(j);
    // Rows are paired by symbol and not by position, so a row that merely moved gets no mark. When
    // the other document holds a symbol twice, its first such row is the partner. Rows that exist
    // only there are not reported, since the loop runs over this document's rows.
    const CBUItem* theirs = other->RowOfSymbol(mine.GetSymbol());
    std::int32_t& mark = marks[static_cast<std::size_t>(j)];
    if (theirs == nullptr) {
      mark = kRowMarkWholeRow;
      continue;
    }
    // Each difference adds the bit of the column it shows in, so one row can carry several. A
    // different reference (4) and a different formula (0x10) together give 0x14.
    if (mine.GetVerweis() != theirs->GetVerweis()) mark |= 1 << kColumnReference;
    if (mine.GetFlags() != theirs->GetFlags()) mark |= 1 << kColumnObjectKind;
    if (mine.GetCalc() != theirs->GetCalc()) mark |= 1 << kColumnFormula;
    const auto* myData = mine.ObjID() == CBUItem::kData ? dynamic_cast<const CBUData*>(&mine) : nullptr;
    const auto* theirData = theirs->ObjID() == CBUItem::kData ? dynamic_cast<const CBUData*>(theirs) : nullptr;
    if (myData != nullptr && theirData != nullptr) {
      // Length and type code are compared only when neither row names a type. Otherwise the names
      // decide: equal names count as equal even if the stored shapes differ, and a named type
      // against an empty one counts as different.
      if (myData->GetTypeName().empty() && theirData->GetTypeName().empty()) {
        if (myData->GetValue().GetLa() != theirData->GetValue().GetLa() ||
            myData->GetValue().GetTy() != theirData->GetValue().GetTy())
          mark |= 1 << kColumnObjectKind;
      } else if (myData->GetTypeName() != theirData->GetTypeName()) {
        mark |= 1 << kColumnObjectKind;
      }
      if (myData->GetItemFlags() != theirData->GetItemFlags()) mark |= 1 << kColumnObjectKind;
    }
    const auto* myGroup = IsGroupRow(mine) ? dynamic_cast<const CBUGroup*>(&mine) : nullptr;
    const auto* theirGroup = IsGroupRow(*theirs) ? dynamic_cast<const CBUGroup*>(theirs) : nullptr;
    // Group settings have no column of their own, so a difference shows in the kind column, as
    // differing flags do.
    if (myGroup != nullptr && theirGroup != nullptr && GroupsDiffer(*myGroup, *theirGroup))
      mark |= 1 << kColumnObjectKind;
  }
}

void CMorvBUDoc::TestGenerate() {
  AdjustDataTypes();
  Generate();
}

// ---- rows ----

std::unique_ptr<CBUItem> CMorvBUDoc::MakeGroup() const {
  if (ObjID() == kOutputRule) return std::make_unique<CPSGroup>();
  return std::make_unique<CBUGroup>();
}

int CMorvBUDoc::NewDataRow(int position) {
  std::unique_ptr<CBUValueItem> data;
  if (ObjID() == kOutputRule) {
    data = std::make_unique<CPSData>();
  } else if (ObjID() == kBookingRule) {
    data = std::make_unique<CBUData>();
  } else {
    return -1;
  }
  // The type name is only a placeholder for the shape: length and type code come from the
  // referenced field when AdjustDataTypes next runs.
  data->SetTypeName(kDefaultType);
  // The standard symbol is set as it is, without MakeUniqueSymbol, so two new rows can share it
  // until the user renames one.
  data->SetSymbol(data->StandardSymbol());
  return InsertRow(position, std::move(data));
}

void CMorvBUDoc::SetReversalFlags(std::span<const int> rows) {
  for (const int row : rows) {
    CBUItem* item = Row(row);
    auto* data = item != nullptr && item->ObjID() == CBUItem::kData ? dynamic_cast<CBUData*>(item) : nullptr;
    // The reversal flag is added to the flags already set, and only where automatic reversal is
    // on. Other selected rows, groups and indexes out of range are passed over silently.
    if (data != nullptr && (data->GetItemFlags() & CBUData::kAutoReversal) != 0)
      data->SetItemFlags(data->GetItemFlags() | CBUData::kReversal);
  }
  UpdateAllViews();
  SetModifiedFlag();
}

std::vector<CString> CMorvBUDoc::AdjustDataTypes() {
  std::vector<CString> messages;
  // The switched-off flags must be current before the loop reads them, or rows would be skipped or
  // adjusted according to old defines.
  ApplyIfDefs();
  for (std::int32_t i = 0; i < ItemCount(); ++i) {
    CBUItem* item = Item(i);
    CBUValueItem* row = ValueRow(item);
    // A row without a type name keeps the length and type code it has.
    if (row == nullptr || item->Is(morvrules::kRowSwitchedOff) || row->GetTypeName().empty()) continue;
    const CString& type = row->GetTypeName();
    const CString& symbol = row->GetSymbol();
    if (type != kDefaultType) {
      // A named type takes its shape from the type definitions and needs no reference. If the row
      // holds length 10 and the definition says 12, the row gets 12 and the document counts as
      // modified; an unknown name leaves the row alone and adds a message.
      if (const TypeDef* definition = App().FindTypeDef(type)) {
        if (ApplyFieldType(*row, definition->length, definition->type)) SetModifiedFlag();
      } else {
        messages.push_back(symbol + " - Datentyp nicht definiert : \"" + type + "\"");
      }
      continue;
    }
    const CString& reference = row->GetVerweis();
    if (reference.empty()) {
      messages.push_back(symbol + Text1252(" - kein Verweis für $DEFAULT"));
      continue;
    }
    DocApplication* application = GetApplication();
    // Without an application the lookup result is empty, so each active "$DEFAULT" row with a
    // reference is reported as not found.
    const AppSymbol field = application != nullptr ? application->FindSymbol(reference, 0) : AppSymbol{};
    if (!field) {
      messages.push_back(symbol + "\"" + reference + "\" nicht gefunden");
      continue;
    }
    if (ApplyFieldType(*row, field.field->GetLa(), field.field->GetTy())) SetModifiedFlag();
  }
  if (!messages.empty()) {
    // The messages are gathered into one text in row order, so the user sees a single box and not
    // one for each row.
    CString list;
    for (const CString& message : messages) list += message + "\n";
    App().Ui().ShowError(list);
    SetModifiedFlag();
  }
  UpdateAllViews();
  return messages;
}

// ---- clipboard rows ----

std::span<const char* const> CMorvBUDoc::RowClasses() const {
  // The array is static because the returned span only points to it. PasteRow hands this list to
  // the loader, so a new row class has to be added here before it can be pasted.
  static constexpr std::array<const char*, 6> kRowClasses = {CBUItem::kStoredName, CBUGroup::kStoredName,
                                                             CPSGroup::kStoredName, CBUData::kStoredName,
                                                             CPSData::kStoredName, CBULabel::kStoredName};
  return kRowClasses;
}

// ---- registration and checks ----

bool CMorvBUDoc::RegisterDocument() { return CanRegister() && RegisterAsSubJob(27); }

// The result goes out through the generator report alone; nothing is returned. A missing
// application gets its own message, since no symbol could be looked up then.
void CMorvBUDoc::CheckSymbol(const CString& name) {
  if (name.empty()) return;
  DocApplication* application = GetBoundApplication();
  if (application == nullptr) {
    ReportGeneratorError("Keine Anwendung definiert !");
  } else if (!application->FindSymbol(name, 0)) {
    ReportGeneratorError("Symbol nicht gefunden : " + name);
  }
}
