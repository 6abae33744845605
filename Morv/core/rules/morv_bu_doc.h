// CMorvBUDoc: the designer's booking rule (".bu", kind 2) and output rule (".ps", kind 1)
// document. The document model's QVTBUDoc holds and stores the rows; the rule documents'
// base (morv_rule_doc.h) makes them grid rows with conditions, search, unique symbols and
// clipboard rows; this class adds the kinds' columns, the comparison, new data rows, the
// adjustment of the data rows' field shapes to their types, the registration of output
// rules, and generates the rule's script (bu_generator.cpp).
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

#include "Morv/core/rules/morv_rule_doc.h"

// The views' column tables of the two kinds.
extern const std::array<GridColumnSpec, 6> kBookingRuleColumns;
extern const std::array<GridColumnSpec, 6> kOutputRuleColumns;

class CMorvBUDoc : public CMorvRuleDoc<QVTBUDoc, CBUItem> {
 public:
  // The kind of the template of a file: 2 for ".bu", 1 for ".ps" (any case), else 0.
  static std::int32_t KindOfTemplate(const std::string& path);

  // A new document of the template's kind (QVTBUDoc::kBookingRule or kOutputRule).
  CMorvBUDoc(CMorvApp& app, std::int32_t templateKind);
  ~CMorvBUDoc() override;

  // Opens the file and takes the kind of its template.
  bool Open(const std::string& path);

  // ---- grid data ----
  std::string GetGridData(int column_id, int row) override;
  void SetGridData(int column_id, int row, const std::string& text) override;

  // ---- the grid document's operations ----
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
  // "Datenbankfelder": a data row of the kind with type "$DEFAULT" and the class's
  // symbol; -1 (nothing) in a document of neither kind.
  int NewDataRow(int position);
  // "Stornoflag setzen": booking data rows among rows with "Auto-Storno" get "Storno".
  void SetReversalFlags(std::span<const int> rows);
  // "Datentypenabgleich": the data rows' field shapes from their type names, "$DEFAULT"
  // from the referenced application field. Answers the messages (shown together through
  // the surface when there are any).
  std::vector<CString> AdjustDataTypes();

  // Clipboard rows (CopyRow, PasteRow) have the format "CF_MORVBU".

  // ---- registration and checks ----
  bool CanRegister() const { return ObjID() == kOutputRule; }
  // Output rules: job 6, sub-job 27; other kinds answer false.
  bool RegisterDocument();
  // An empty name passes; otherwise the rule's application must know it.
  void CheckSymbol(const CString& name);

 private:
  // Group rows: booking and output groups. New groups are output groups in output rules.
  bool IsGroupRow(const CBUItem& item) const override;
  std::unique_ptr<CBUItem> MakeGroup() const override;
  std::span<const char* const> RowClasses() const override;
  // The registration text is not searched in booking and output rules.
  bool SearchesRegistration() const override { return false; }
  void TakeTemplateKind();

  std::int32_t templateKind_;
};
