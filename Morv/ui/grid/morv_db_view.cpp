/*
 * Shows the fields of one record type and edits them in the shared document. The document has a
 * single selected record type, so field access is wrapped in a RecordTypeScope that selects this
 * window's type and then returns to 0. Grid rows count from 0 and fields from 1, hence the row + 1
 * in the calls. Pasted rows pass through ReadRow and then AfterPasteRow, while rows from a file
 * pass through ReadRow only.
 */
#include "Morv/ui/grid/morv_db_view.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include <QApplication>
#include <QClipboard>

#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/convert/rules_tables/descriptor_convert.h"
#include "Morv/core/morv_app.h"
#include "Morv/ui/pages/field_pages.h"
#include "Morv/ui/pages/grid_document_pages.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/window/text.h"

namespace morvui {

namespace {

// Every operation selects the window's record type and leaves type 0 selected after, as
// the document's other operations expect.
class RecordTypeScope {
 public:
  // Scopes must not be nested: the destructor selects 0, not the type found before, so an inner
  // scope would leave the rest of the outer one working on type 0.
  RecordTypeScope(CMorvDBDoc& doc, int type) : doc_(doc) { doc_.SetRecType(type); }
  ~RecordTypeScope() { doc_.SetRecType(0); }
  RecordTypeScope(const RecordTypeScope&) = delete;
  RecordTypeScope& operator=(const RecordTypeScope&) = delete;

 private:
  CMorvDBDoc& doc_;
};

}  // namespace

CMorvDBView::CMorvDBView(CMorvDBDoc& doc, int recordType, QWidget* parent)
    : CMorvTblView(doc, QString::fromLatin1(kMimeApplicationRows), recordType, parent),
      doc_(doc),
      recordType_(recordType) {
  // InitialUpdate builds the grid's columns from this table, so it has to be set before that call.
  doc_.SetColumnTable(kApplicationColumns);
  SetRowFileExtension("dbo");
  openProperties = [this](int row) { OpenFieldSheet(row); };
}

bool CMorvDBView::OpenFieldSheet(int row) {
  // A cell being edited is committed before the field is taken for the sheet.
  EndCellEdit();
  DField* field = nullptr;
  {
    // The scope covers only the lookup. The pointer still names the same field afterwards, so the
    // sheet does not depend on the selected type.
    RecordTypeScope scope(doc_, recordType_);
    if (row >= 0 && row < doc_.FieldCount()) field = &doc_.Field(row + 1);
  }
  if (field == nullptr) return false;
  return RunRowSheet(*morvpages::BuildFieldSheet(*field, this));
}

// A row outside the fields is moved to the nearest end: with 5 fields, row -3 inserts as field 1
// and row 9 as field 6, behind the last. The grid is not repainted here; that is left to the
// caller.
void CMorvDBView::InsertRow(int row) {
  {
    RecordTypeScope scope(doc_, recordType_);
    doc_.InsertField(std::clamp(row, 0, doc_.FieldCount()) + 1, nullptr);
  }
  doc_.SetModifiedFlag();
}

void CMorvDBView::NewDataRow(int row) {
  InsertRow(row);
  Grid()->UpdateRow(-1);
}

void CMorvDBView::WriteRow(int row, persistent_store& store) {
  RecordTypeScope scope(doc_, recordType_);
  doc_.Field(row + 1).flush(store);
}

// A failed load, an object that is not a DField and a negative row end in the same message. It is
// shown here, so InsertRowsFrom reports a refused row as already reported and no second message
// follows.
bool CMorvDBView::ReadRow(int row, persistent_store& store) {
  static constexpr std::array<const char*, 1> kAllowed = {DField::kStoredName};
  std::unique_ptr<persistent> object;
  try {
    object = persistent::load(store, kAllowed);
  } catch (const QVTError&) {
  }
  auto* field = dynamic_cast<DField*>(object.get());
  if (field == nullptr || row < 0) {
    doc_.App().Ui().ShowError("Cannot retrieve Clipboard data");
    return false;
  }
  {
    RecordTypeScope scope(doc_, recordType_);
    // The loaded field still belongs to object and is destroyed on return, so InsertField must not
    // hold on to the pointer.
    doc_.InsertField(std::min(row, doc_.FieldCount()) + 1, field);
  }
  doc_.SetModifiedFlag();
  return true;
}

// With table name "KD" the symbol "abname" becomes "kdname". Symbols of one or two characters stay
// as they are, since nothing would remain behind the prefix.
void CMorvDBView::AfterPasteRow(int row) {
  RecordTypeScope scope(doc_, recordType_);
  if (row < 0 || row >= doc_.FieldCount()) return;
  DField& field = doc_.Field(row + 1);
  const CString symbol(field.Symbol().View());
  if (symbol.size() <= 2) return;
  CString prefix = doc_.GetTableName();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // umlauts have where char is signed.
  for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  field.SetSymbol(SString((prefix + symbol.substr(2)).c_str()));
}

// Only stores the text; SetCondition calls ApplyIfDefs once after the last row.
void CMorvDBView::SetRowCondition(int row, const CString& text) {
  RecordTypeScope scope(doc_, recordType_);
  if (row >= 0 && row < doc_.FieldCount()) doc_.Field(row + 1).Texts().SetIfDef(text);
}

std::vector<CString> CMorvDBView::AdjustDataTypes() {
  EndCellEdit();
  std::vector<CString> messages;
  // The exclusion flags tested below depend on the conditions, so these are evaluated first.
  doc_.ApplyIfDefs();
  bool changed = false;
  for (std::int32_t type = 0; type < QVTDBDoc::kRecordTypes; ++type) {
    RecordTypeScope scope(doc_, type);
    for (std::int32_t i = 1; i <= doc_.FieldCount(); ++i) {
      DField& field = doc_.Field(i);
      if (field.Is(kFieldFlagExcluded)) continue;
      const CString name(field.DefaultType().View());
      if (name.empty()) continue;
      if (name == "$DEFAULT") {
        messages.push_back(morvappdoc::Text1252("$DEFAULT nicht zulässig"));
        continue;
      }
      const TypeDef* definition = doc_.App().FindTypeDef(name);
      if (definition == nullptr) {
        messages.push_back(CString(field.Symbol().View()) + " - Datentyp nicht definiert : \"" + name + "\"");
        continue;
      }
      // Writing only on a difference keeps an already matching document unmodified. A field of
      // length 8 whose definition says 10 gets both values and sets changed.
      if (field.GetLa() != definition->length || field.GetTy() != definition->type) {
        field.SetTy(definition->type);
        field.SetLa(definition->length);
        changed = true;
      }
    }
  }
  if (!messages.empty()) {
    CString list;
    for (const CString& message : messages) list += message + "\n";
    doc_.App().Ui().ShowError(list);
  }
  if (changed) doc_.SetModifiedFlag();
  doc_.UpdateAllViews();
  Grid()->UpdateRow(-1);
  return messages;
}

bool CMorvDBView::ImportDescriptorCommand() {
  return ImportDescriptor(askConvertPath(QStringLiteral("DBD Dateien .dbd,dsc (*.dbd *.dsc *.DBD *.DSC)")));
}

bool CMorvDBView::ImportDescriptor(const std::string& path) {
  const bool done = RunConversion(path, [this](const std::string& file) {
    std::string upper = file;
    // Upper case serves only the test, so "kunden.dsc" is recognised too; the converter receives
    // the path as it was given.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const morvconvert::ConvertOutcome failure = upper.find(".DSC") != std::string::npos
                                                    ? morvconvert::ConvertDscFile(doc_, file)
                                                    : morvconvert::ConvertDbdFile(doc_, file);
    return failure ? failure->message : std::string();
  });
  // Type 0 is selected again after success and failure alike, whatever type the converter left
  // behind.
  doc_.SetRecType(0);
  if (done && createRecordTypeWindow) doc_.Windows().OpenRecordTypeWindows(createRecordTypeWindow);
  return done;
}

int CMorvDBView::TestGenerate() {
  AdjustDataTypes();
  return doc_.Generate();
}

// The symbol "kubetrag" yields the declaration "DBFIELD& kubetrag;" and the line
// "kufields.kubetrag = kufields.kubetrag / 1.95583;". The two parts are collected separately so
// that the declarations precede the assignments.
CString CMorvDBView::EuroText() {
  CString declarations;
  CString assignments;
  RecordTypeScope scope(doc_, recordType_);
  for (int row = Grid()->FindFirstSelRow(); row >= 0; row = Grid()->FindNextSelRow()) {
    if (row >= doc_.FieldCount()) continue;
    const CString symbol(doc_.Field(row + 1).Symbol().View());
    const CString fields = symbol.substr(0, 2) + "fields." + symbol;
    declarations += "DBFIELD& " + symbol + ";\r\n";
    assignments += fields + " = " + fields + " / 1.95583;\r\n";
  }
  return declarations + assignments;
}

void CMorvDBView::EuroCommand() {
  const CString text = EuroText();
  if (!text.empty()) QApplication::clipboard()->setText(qvtwin::ToQString(text));
}

bool CMorvDBView::OpenDocumentSheet() {
  EndCellEdit();
  // The table page lists the window's record type.
  RecordTypeScope scope(doc_, recordType_);
  return RunRowSheet(*morvpages::BuildApplicationDocumentSheet(doc_, DocumentTitle(), this));
}

// The caller owns the returned windows. The window for type 0 is made directly; for the others
// OpenRecordTypeWindows calls back and NextWindowRecordType names the type. The true from open
// reports that the window was made.
std::vector<std::unique_ptr<CMorvDBView>> OpenApplicationViews(CMorvDBDoc& doc, QWidget* parent) {
  std::vector<std::unique_ptr<CMorvDBView>> views;
  const auto open = [&](int type) {
    views.push_back(std::make_unique<CMorvDBView>(doc, type, parent));
    views.back()->InitialUpdate();
    return true;
  };
  open(0);
  doc.Windows().OpenRecordTypeWindows([&] { return open(doc.Windows().NextWindowRecordType()); });
  return views;
}

}  // namespace morvui
