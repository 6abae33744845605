// CMorvBUDoc: the designer's booking rule (".bu", kind 2) and output rule (".ps", kind 1)
// document. The document model's QVTBUDoc holds and stores the rows; this class makes
// them a grid source (row r is item r, "Nr." shows r), switches rows off by their
// conditions, searches, compares, makes new groups and data rows with unique symbols,
// adjusts the data rows' field shapes to their types, copies and pastes rows, registers
// output rules, and generates the rule's script (bu_generator.cpp).
//
// The kind comes from the document's template: the file extension of a document opened
// or saved, or the template the new document was made from; it overrides the stored kind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Morv/core/appdoc/morv_tbl_doc.h"
#include "Qvtappl/rules/bu_doc.h"

class persistent_store;

// The views' column tables of the two kinds.
extern const std::array<GridColumnSpec, 6> kBookingRuleColumns;
extern const std::array<GridColumnSpec, 6> kOutputRuleColumns;

class CMorvBUDoc : public CMorvTblDoc, public QVTBUDoc {
 public:
  // The kind of the template of a file: 2 for ".bu", 1 for ".ps" (any case), else 0.
  static std::int32_t KindOfTemplate(const std::string& path);

  // A new document of the template's kind (QVTBUDoc::kBookingRule or kOutputRule).
  CMorvBUDoc(CMorvApp& app, std::int32_t templateKind);
  ~CMorvBUDoc() override;

  persistent& StoredContent() override { return *this; }
  // Opens the file and takes the kind of its template.
  bool Open(const std::string& path);

  // ---- grid data ----
  std::string GetGridData(int column_id, int row) override;
  void SetGridData(int column_id, int row, const std::string& text) override;
  int GetGridRowCount() override { return ItemCount(); }
  bool GetGridReadOnly(int column_id, int row) override;
  bool GetGridDisabled(int column_id, int row) override;
  void DeleteGridRow(int row) override;

  // ---- the grid document's operations ----
  void Search(CSearchDoc& settings) override;
  void ApplyIfDefs() override;
  void ClearDocument() override;
  // Marks this document's rows against other's (a rule document, else nothing): 0x200
  // for a symbol other lacks, 4 a different reference, 0x10 a different formula, 0x80
  // differing flags, types or group settings.
  void CompareDocument(CMorvTblDoc& other) override;
  // The rule generator (bu_generator.cpp). Answers 0.
  int Generate() override;
  // "Testgenerierung" of the rule's window: the data type adjustment first, so the field
  // shapes the run time gets are the current ones, then the generator.
  void TestGenerate();

  // ---- rows ----
  // A symbol no row holds (rule_rows.h); QVTError for an empty proposal no row holds.
  CString MakeUniqueSymbol(const CString& proposal);
  // "Neue Gruppe": a group of the kind (an output group in output rules) with a unique
  // symbol before row position (clamped to the rows). Answers the row.
  int NewGroup(int position);
  // "Datenbankfelder": a data row of the kind with type "$DEFAULT" and the class's
  // symbol; -1 (nothing) in a document of neither kind.
  int NewDataRow(int position);
  // "Stornoflag setzen": booking data rows among rows with "Auto-Storno" get "Storno".
  void SetReversalFlags(std::span<const int> rows);
  // "Datentypenabgleich": the data rows' field shapes from their type names, "$DEFAULT"
  // from the referenced application field. Answers the messages (shown together through
  // the surface when there are any).
  std::vector<CString> AdjustDataTypes();

  // ---- clipboard rows (format "CF_MORVBU") ----
  void CopyRow(int row, persistent_store& store) const;
  // Loads one object and inserts it before row. False, with the document unchanged and
  // "Cannot retrieve Clipboard data" shown, when it is no rule item or cannot be read.
  bool PasteRow(int row, persistent_store& store);

  // ---- registration and checks ----
  bool CanRegister() const { return ObjID() == kOutputRule; }
  // Output rules: job 6, sub-job 27; other kinds answer false.
  bool RegisterDocument();
  // An empty name passes; otherwise the rule's application must know it.
  void CheckSymbol(const CString& name);

  bool EditSwitchedOff() const { return editSwitchedOff_; }
  // "Abgeschaltete änderbar": toggles and evaluates the conditions anew.
  void ToggleEditSwitchedOff();

 private:
  void TakeTemplateKind();
  CBUItem* Row(int row) const { return row >= 0 && row < ItemCount() ? Item(row) : nullptr; }

  std::int32_t templateKind_;
  std::int32_t runningNumber_ = 1;
  bool editSwitchedOff_ = false;
};
