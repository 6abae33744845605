// CMorvDBDoc: the designer's application document (".db"): one table of an application
// with up to three record types of fields (0 the main record, 1 the text extension, 2 a
// further layout), its file settings and key paths, the lists of further tables and
// special fields, hooks and registration. The document model's QVTDBDoc holds and stores
// the content; this class makes it a grid source (one grid per record type, the grid id
// being the record type), evaluates field conditions, searches, compares, checks the
// symbols and jobs the generator meets, builds the table definition that the file
// carries at its front (table_definition_builder.cpp) and generates the application's
// script (app_generator.cpp).
//
// Grid rows: row r is field element r + 1 of the current record type (element 0 is no
// row); "Nr." shows r + 1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "Morv/core/appdoc/morv_tbl_doc.h"
#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/docs/db_doc_table.h"

class CFormatMemFile;
class QVTBaseApp;

// Bit 2 (letter O): the field is read through its reference ("GETOFFSET").
inline constexpr std::uint32_t kFieldFlagGetOffset = 0x4;
// Bit 16 (letter T): the automatic duplicate hook resets the field.
inline constexpr std::uint32_t kFieldFlagResetOnDuplicate = 0x10000;

// The application view's columns.
extern const std::array<GridColumnSpec, 10> kApplicationColumns;

class CMorvDBDoc : public CMorvTblDoc, public QVTDBDoc {
 public:
  // An empty designer document: each record type's array holds its placeholder, the hook
  // table offers the application's events.
  explicit CMorvDBDoc(CMorvApp& app);
  ~CMorvDBDoc() override;

  persistent& StoredContent() override { return *this; }

  // ---- grid data of the current record type ----
  std::string GetGridData(int column_id, int row) override;
  // Stores the edited cell by column id and marks the document modified.
  void SetGridData(int column_id, int row, const std::string& text) override;
  int GetGridRowCount() override { return FieldCount(); }
  // The row number and, unless switched-off rows are editable, switched-off rows.
  bool GetGridReadOnly(int column_id, int row) override;
  // Switched-off rows (flag 0x8000) are drawn struck through.
  bool GetGridDisabled(int column_id, int row) override;
  // Removes field element row + 1 of the current record type.
  void DeleteGridRow(int row) override;
  // The grid id of a window is its record type.
  void SetGridID(int grid_id) override { SetRecType(grid_id); }

  // ---- the grid document's operations ----
  void Search(CSearchDoc& settings) override;
  void ApplyIfDefs() override;
  // QVTDBDoc's clearing; the next window shows record type 0 again.
  void ClearDocument() override;
  // Marks this document's rows of the current record type against other's (an
  // application document, else nothing is marked): 0x200 for a symbol other lacks, else
  // one bit per differing property.
  void CompareDocument(CMorvTblDoc& other) override;
  // The application generator (app_generator.cpp). Answers 0.
  int Generate() override;

  // ---- checks for the generator; they report into the compiler's error list ----
  // An empty name passes; otherwise the application must know it in that record type.
  void CheckSymbol(const CString& name, std::int32_t recordType = 0);
  // Every job-list line: its symbol is checked and its job code must be a number other
  // than 0.
  void CheckJobs();

  // ---- table definition (table_definition_builder.cpp) ----
  // Builds the table object from the fields, the key text, the settings and the
  // effective table list, and attaches it to the document.
  void BuildTableDefinition();

  // Writes the automatic duplicate hook "<short>@OnDuplicateAuto" for the fields marked
  // with kFieldFlagResetOnDuplicate and registers it as hook 70; false when no field is
  // marked (app_generator.cpp).
  bool GenerateAutoHooks(CFormatMemFile& source);

  // Registration: job 0, file "<short>.db", sub-job 1.
  bool RegisterDocument();

  // ---- windows of further record types; createFrame makes and shows a window of the
  // document for the next-window record type and answers false when it cannot ----
  // One window for record type 1 and one for 2, each when it has fields; stops at the
  // first window that cannot be made. The next-window record type is 0 afterwards.
  void OpenRecordTypeWindows(const std::function<bool()>& createFrame);
  // The text extension command (enabled while the last definition build left no key
  // paths): with fields in record type 1 asks to delete them (1190), else asks to make
  // one and opens its window (1189). Does not mark the document modified.
  bool CanEditTextExtension() const { return Setup().GetKeyCount() == 0; }
  void EditTextExtension(const std::function<bool()>& createFrame);
  // Deletes every field of record type 1 (the text extension).
  void RemoveTextExtension();
  // "Anwendung neu zuordnen": forgets the application the document made and gets one
  // anew (asking with the chooser when the document has no short name).
  void ReassignApplication();

  bool EditSwitchedOff() const { return editSwitchedOff_; }
  void SetEditSwitchedOff(bool on) { editSwitchedOff_ = on; }
  int NextWindowRecordType() const { return nextWindowType_; }
  void SetNextWindowRecordType(int type) { nextWindowType_ = type; }
  // The project's previous-generation flag as the document keeps it.
  bool IsPreviousGeneration() const { return (Properties().GetDocFlags() & kDocPreviousGeneration) != 0; }
  // The application made for a document without short name (Generate).
  QVTBaseApp* SetlessApplication() const { return setless_.get(); }

 protected:
  CString StoreErrorText() const override { return "Fehler beim Speichern des Formulars"; }
  // The generation opens the application, whose table definition is the very file being
  // saved: a new application would find none. The definition is built and stored first.
  bool BeforeGeneration(const std::string& target) override;

 private:
  // The effective table and job lists, the field conditions and the table definition from
  // what the designer edited: the generation's first steps.
  void PrepareTableDefinition();

  int nextWindowType_ = 0;
  bool editSwitchedOff_ = false;
  std::unique_ptr<QVTBaseApp> setless_;
};
