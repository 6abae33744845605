// CMorvDBDoc: the grid's view of a field row and its edit rules, conditions, search,
// comparison, the symbol and job checks, registration and the text extension.
#include "Morv/core/appdoc/morv_db_doc.h"

#include <charconv>
#include <stdexcept>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/input/precompile.h"
#include "Morv/core/appdoc/condition_holds.h"
#include "Morv/core/appdoc/flag_letters.h"
#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/search_doc.h"
#include "platform/text/codepage.h"

using morvappdoc::ReportGeneratorError;
using morvappdoc::Text1252;

namespace {

// The events an application document offers its hooks.
constexpr DocEvent kApplicationEvents[] = {
    {"@AfterLoad", 1},   {"@BeforeDelete", 2}, {"@BeforeSave", 3},
    {"@OnDuplicate", 69}, {"@AfterOpen", 58},   {"@BeforeClose", 59},
};

// The decimal value at the start of text after blanks; 0 when there is none.
std::int32_t DecimalValue(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // from_chars takes a minus sign but no plus, so one plus is dropped here: "+12" gives 12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that is no digit, so "12 mm" gives 12; a number too big
  // for 32 bits counts as 0, like a text without digits.
  return result.ec == std::errc() ? value : 0;
}

std::string Decimal(std::int32_t value) { return std::to_string(value); }

}  // namespace

// The last member ties a column to its property: GetGridData and SetGridData switch on that id,
// not on the position in this array.
const std::array<GridColumnSpec, 10> kApplicationColumns = {{
    {"Nr.", 4, 1, kColumnRowNumber},
    {"Bezeichnung", 20, 0, kColumnLabel},
    {"Symbol", 15, 0, kColumnSymbol},
    {"L\xE4nge", 5, 1, kColumnLength},  // headers are 1252 texts
    {"Typ", 4, 1, kColumnType},
    {"Verweis", 15, 0, kColumnReference},
    {"Flags", 6, 0, kColumnFlags},
    {"Makro", 20, 0, kColumnFormula},
    {"PlMin", 15, 0, kColumnPlMin},
    {"PlMax", 15, 0, kColumnPlMax},
}};

CMorvDBDoc::CMorvDBDoc(CMorvApp& app) : CMorvTblDoc(app) {
  SetDesignerDocument(true);
  for (std::int32_t t = QVTDBDoc::kRecordTypes - 1; t >= 0; --t) AllocFields(t, 0);
  Hooks().SetEventTable(kApplicationEvents);
  SetColumnTable(kApplicationColumns);
}

CMorvDBDoc::~CMorvDBDoc() {
  // The applications the document made go before the document's masks are released.
  ClearApplication();
  // QVTBaseApp is only declared in the header; deleting it needs the complete type, which
  // base_app.h supplies here.
  setless_.reset();
}

std::string CMorvDBDoc::GetGridData(int column_id, int row) {
  if (row < 0 || row >= FieldCount()) return {};
  const DField& field = Field(row + 1);
  switch (column_id) {
    case kColumnLabel: return field.GetBezeichnung();
    case kColumnSymbol: return std::string(field.Symbol().View());
    case kColumnReference: return field.Texts().GetVerweisSymbol();
    case kColumnFlags: return FlagsToLetters(field.GetFlags());
    case kColumnFormula: return field.Texts().GetCalc();
    case kColumnPlMin: return field.Texts().GetPlMin();
    case kColumnPlMax: return field.Texts().GetPlMax();
    case kColumnRowNumber: return Decimal(row + 1);
    case kColumnLength: return Decimal(field.GetLa());
    case kColumnType: return Decimal(field.GetTy());
    // The column ids are shared by all grid documents; those without a case here, such as
    // kColumnComment, read as empty text.
    default: return {};
  }
}

void CMorvDBDoc::SetGridData(int column_id, int row, const std::string& text) {
  if (row < 0 || row >= FieldCount()) return;
  DField& field = Field(row + 1);
  CString value = text;
  switch (column_id) {
    case kColumnLabel: field.SetBezeichnung(value); break;
    case kColumnSymbol: field.SetSymbol(SString(value.c_str())); break;
    case kColumnReference: field.Texts().SetVerweisSymbol(value); break;
    case kColumnFlags:
      // The letters replace the whole word, the condition's mark included.
      field.ResetFlag(~std::uint32_t{0});
      // Only because the word was cleared first does a letter taken out of the cell also lose its
      // flag.
      field.SetFlag(LettersToFlags(value));
      break;
    case kColumnFormula: field.Texts().SetCalc(value); break;
    case kColumnPlMin: field.Texts().SetPlMin(value); break;
    case kColumnPlMax: field.Texts().SetPlMax(value); break;
    case kColumnLength: {
      const std::int32_t length = DecimalValue(value);
      // A negative entry leaves the old length; a text without digits reads as 0 and is stored.
      if (length >= 0) field.SetLa(length);
      break;
    }
    case kColumnType: field.SetTy(DecimalValue(value)); break;
    default: break;
  }
  SetModifiedFlag();
}

bool CMorvDBDoc::GetGridReadOnly(int column_id, int row) {
  if (column_id == kColumnRowNumber) return true;
  // Rows outside the fields are not disabled and so not read-only; SetGridData itself ignores
  // edits there.
  return !windows_.EditSwitchedOff() && GetGridDisabled(column_id, row);
}

bool CMorvDBDoc::GetGridDisabled(int, int row) {
  return row >= 0 && row < FieldCount() && Field(row + 1).Is(kFieldFlagExcluded);
}

void CMorvDBDoc::DeleteGridRow(int row) {
  if (row < 0 || row >= FieldCount()) return;
  Marks().RemoveSearchHit(row);
  // The hit list counts grid rows from 0, the fields from 1: grid row 4 is field element 5.
  RemoveField(row + 1);
  SetRecType(RecType());
  SetModifiedFlag();
}

void CMorvDBDoc::ApplyIfDefs() {
  dvclib::PreCompile preprocessor(nullptr);
  preprocessor.PreCompileString(App().Project().Defines());
  for (std::int32_t t = 0; t < QVTDBDoc::kRecordTypes; ++t) {
    SetRecType(t);
    for (std::int32_t i = 1; i <= FieldCount(); ++i) {
      DField& field = Field(i);
      // Cleared before the test, so a field whose condition now holds, or was emptied, is switched
      // on again.
      field.ResetFlag(kFieldFlagExcluded);
      const CString condition = field.Texts().GetIfDef();
      if (!condition.empty() && !morvappdoc::ConditionHolds(preprocessor, condition)) field.SetFlag(kFieldFlagExcluded);
    }
  }
  // FieldCount and Field work on the selected record type, and the loop ends on the last one. Type
  // 0 is selected afterwards whatever was selected before, so a caller working on another type
  // must select it again.
  SetRecType(0);
}

void CMorvDBDoc::Search(CSearchDoc& settings) {
  // Searches the selected record type only. Three matching rows plus a match in the registration
  // text and one in the globals give a total of 5, while RowHitCount stays 3.
  int total = Marks().CollectRowHits(FieldCount(), [&](int row) {
    const DField& field = Field(row + 1);
    return !(settings.Is(kSearchDefinedOnly) && field.Is(kFieldFlagExcluded)) && field.SearchData(settings);
  });
  if (settings.Is(kSearchRegistration) && settings.Search(Properties().GetRegistration())) ++total;
  // The five texts are searched as one, so together they add at most 1 to the total.
  if (settings.Is(kSearchGlobals) &&
      settings.Search(GetGlobals() + Hooks().GetHookSource() + Setup().GetSpecialTextEdited() + Setup().GetKeyTextEdited() +
                      Setup().GetTablesTextEdited()))
    ++total;
  Marks().SetSearchHitTotal(total);
}

void CMorvDBDoc::ClearDocument() {
  // Qualified because both bases have a ClearDocument; an unqualified call would come back to this
  // override without end.
  QVTDBDoc::ClearDocument();
  windows_.SetNextWindowRecordType(0);
}

void CMorvDBDoc::CompareDocument(CMorvTblDoc& otherDocument) {
  auto* other = dynamic_cast<CMorvDBDoc*>(&otherDocument);
  // Returns before NewRowMarks, so the marks of an earlier comparison stay.
  if (other == nullptr) return;
  const std::int32_t count = FieldCount();
  // Two words more than there are fields; the loop below leaves them 0, so GetGridBkColor gives
  // such rows the base colour.
  std::vector<std::int32_t>& marks = Marks().NewRowMarks(static_cast<std::size_t>(count) + 2);
  for (std::int32_t i = 1; i <= count; ++i) {
    const DField& mine = Field(i);
    const DField* theirs = nullptr;
    // Fields are matched by symbol, not position, so a moved row is no difference. The first match
    // ends the search, so with duplicate symbols the later ones are not looked at. Both documents
    // are read in their selected record type, which the caller must have set alike.
    for (std::int32_t j = 1; j <= other->FieldCount() && theirs == nullptr; ++j) {
      if (other->Field(j).Symbol().View() == mine.Symbol().View()) theirs = &other->Field(j);
    }
    std::int32_t& mark = marks[static_cast<std::size_t>(i - 1)];
    if (theirs == nullptr) {
      // This value is also the bit of column id 9, the row number, so no cell mark may use that
      // column. Rows that exist only in the other document leave no mark here.
      mark = kRowMarkWholeRow;
      continue;
    }
    // Each difference adds its own bit: a differing label and length give 1 + 0x400 = 0x401, and
    // GetGridBkColor then colours just those two cells.
    if (mine.GetBezeichnung() != theirs->GetBezeichnung()) mark |= 1 << kColumnLabel;
    if (mine.Texts().GetVerweisSymbol() != theirs->Texts().GetVerweisSymbol()) mark |= 1 << kColumnReference;
    if (mine.GetJobExtension() != theirs->GetJobExtension()) mark |= 1 << kColumnFlags;
    if (mine.Texts().GetCalc() != theirs->Texts().GetCalc()) mark |= 1 << kColumnFormula;
    if (mine.Texts().GetPlMax() != theirs->Texts().GetPlMax()) mark |= 1 << kColumnPlMax;
    if (mine.Texts().GetPlMin() != theirs->Texts().GetPlMin()) mark |= 1 << kColumnPlMin;
    if (mine.GetTy() != theirs->GetTy()) mark |= 1 << kColumnType;
    if (mine.GetLa() != theirs->GetLa()) mark |= 1 << kColumnLength;
  }
}

bool CMorvDBDoc::RegisterDocument() {
  CString description = GetTitle();
  // description goes in by reference and may come back filled from the application list. False
  // means no change as well as a refusal, whose message has been shown by then; without a short
  // name the registration is refused unless a registration text is set.
  const bool changed = RegisterInApplication(0, GetShortName(), GetShortName() + ".db", 1, description,
                                             Properties().GetRegistration());
  if (changed) SetTitle(description);
  return changed;
}

void CMorvDBDoc::ReassignApplication() {
  ClearApplication();
  setless_.reset();
  // Called for its effect, the result being unused; both old applications must be gone by now.
  GetApplication();
}
