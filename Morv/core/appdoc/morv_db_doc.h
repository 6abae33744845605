// CMorvDBDoc: the designer's application document (".db"): one table of an application
// with up to three record types of fields (0 the main record, 1 the text extension, 2 a
// further layout), its file settings and key paths, the lists of further tables and
// special fields, hooks and registration. The document model's QVTDBDoc holds and stores
// the content; this class makes it a grid source (one grid per record type, the grid id
// being the record type), evaluates field conditions, searches, compares, builds the
// table definition that the file carries at its front (table_definition_builder.cpp) and
// generates the application's script (app_generator.cpp, with AppDocGenerator writing
// and checking it). Its part AppDocWindows answers what its windows ask.
//
// Grid rows: row r is field element r + 1 of the current record type (element 0 is no
// row); "Nr." shows r + 1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "Morv/core/appdoc/app_doc_windows.h"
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

  // ---- table definition (table_definition_builder.cpp) ----
  // Builds the table object from the fields, the key text, the settings and the
  // effective table list, and attaches it to the document.
  void BuildTableDefinition();

  // Registration: job 0, file "<short>.db", sub-job 1.
  bool RegisterDocument();

  // "Anwendung neu zuordnen": forgets the application the document made and gets one
  // anew (asking with the chooser when the document has no short name).
  void ReassignApplication();

  // What the document's windows ask of it (app_doc_windows.h).
  AppDocWindows& Windows() { return windows_; }
  const AppDocWindows& Windows() const { return windows_; }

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

  AppDocWindows windows_{*this};
  std::unique_ptr<QVTBaseApp> setless_;
};
