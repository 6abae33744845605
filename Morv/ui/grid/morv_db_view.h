// CMorvDBView: a grid window of an application document (".db"). Each window shows one
// record type (its grid id); row r is field r + 1 of that type. Rows are DField objects,
// copied under "CF_MORVDB" and exported as ".dbo" files; a pasted field takes the
// document's table name as the first two characters of its symbol.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/ui/grid/morv_tbl_view.h"

namespace morvui {

class CMorvDBView : public CMorvTblView {
 public:
  CMorvDBView(CMorvDBDoc& doc, int recordType, QWidget* parent = nullptr);

  int RecordType() const { return recordType_; }

  // An empty field before row in the window's record type.
  void InsertRow(int row);
  void NewDataRow(int row) override;
  void WriteRow(int row, persistent_store& store) override;
  // Only a DField is taken (any other stored class is refused before it is made).
  bool ReadRow(int row, persistent_store& store) override;
  // Symbols longer than two characters get the table name as their first two.
  void AfterPasteRow(int row) override;
  void SetRowCondition(int row, const CString& text) override;

  // "EURO": for the selected fields a script text that declares them and divides their
  // amounts by the conversion rate (1252; empty without selection).
  CString EuroText();
  // Puts EuroText on the clipboard as plain text; without selection the clipboard stays.
  void EuroCommand();
  void EuroMenuCommand() override { EuroCommand(); }

  // "Datentypenabgleich": every field of the three record types with a type name takes
  // length and type code of the project's definition of that name; fields switched off by
  // their condition are skipped. Problems are collected, shown together and answered;
  // the other fields are still adjusted.
  std::vector<CString> AdjustDataTypes();
  // "Testgenerierung": the adjustment first, so unknown type names are listed, then the
  // document's generation.
  int TestGenerate();

  // "DBD Dateien": a previous-generation table descriptor (".DSC" text, else ".DBD"
  // binary) converted into the document; windows open for record types that now have
  // fields. False when cancelled or refused (the failure shown, the document unchanged).
  bool ImportDescriptorCommand();
  bool ImportDescriptor(const std::string& path);
  // Makes and shows a window for the document's next-window record type; false when it
  // cannot. The program supplies it; without it no further window opens.
  std::function<bool()> createRecordTypeWindow;

  // "&Eigenschaften" of row: the field's sheet; after OK the document is marked modified
  // and the windows redrawn. Answers whether the sheet was confirmed.
  bool OpenFieldSheet(int row);
  // "Eigenschaften" of the document: its sheet; true when it was confirmed.
  bool OpenDocumentSheet();

 private:
  CMorvDBDoc& doc_;
  int recordType_;
};

// The windows of an opened application document, each initialised: the main window
// (record type 0), then one for record type 1 and one for 2 when they have fields.
std::vector<std::unique_ptr<CMorvDBView>> OpenApplicationViews(CMorvDBDoc& doc, QWidget* parent = nullptr);

}  // namespace morvui
