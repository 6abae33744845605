// QVTPrintDoc: the document of forms (".fr"), screen masks (".ms") and info lists (".br").
// A design document (data_doc.h) that adds the groups with their items, the design grid
// and default character format, the form's query, selection and sort settings, its own
// global fields, the thirteen system variables its script reads and writes, and the
// binding of every group and item to the application's fields and to the functions of
// the document's compiled program (Initialize).
//
// Stored layout after the data document's part: the default character format and the
// grid (inline), then, framed in text mode by "QVTPrintDoc" and "End QVTPrintDoc": group
// count, each group as a whole stored object, map mode, grid shown (yes/no), layout values
// 1, 3 and 2, query on date, query on month, month and date query fields, additional
// selections, search, form condition, sort field, template, global-field count and each
// global field inline, number format, group-table kind, screen extent, extra text and five
// reserved 0. Whether the load is the run time's (Kommentar and switched-off groups and
// items dropped, groups ordered) or the designer's is the document's own mode
// (IsDesignerDocument), never the process-wide designer flag.
//
// A document is used by one thread at a time; its Call is answered on the thread of the
// script run time while the document's thread waits for it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/forms/global_db_field.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/char_format.h"
#include "Qvtappl/print/form_global_vars.h"
#include "Qvtappl/print/print_group_table.h"
#include "Qvtappl/print/raster.h"

class QVTBaseApp;

// Indexes of the system variables (form_global_vars.h has their names and types).
enum FormVariable : int {
  kVarPageNumber = 0,
  kVarAppCurrentPos,
  kVarTempString,
  kVarPosEditInsert,
  kVarPosEditType,
  kVarAppBelegNummer,
  kVarAppBelegArt,
  kVarAppDatum,
  kVarTempReal,
  kVarFormName,
  kVarFormTemplate,
  kVarGroupFlags,
  kVarPrintFlags,
};

class QVTAPPL_API QVTPrintDoc : public QVTDataDoc {
 public:
  using GroupList = std::vector<std::unique_ptr<CPrintGroup>>;

  // An empty document as after ClearDocument; the string variables empty but AppDatum,
  // which holds the working date.
  QVTPrintDoc();
  ~QVTPrintDoc() override;

  // The data document's clearing, then: grid shown, the form group table, layout values
  // from the screen (one pixel in units of the map mode, 0, one pixel), groups, ordered
  // groups and global fields gone, number format 2, settings and texts empty.
  void ClearDocument() override;
  // Binds the document to the application (null: none) and its program: data items and
  // info fields to their fields (data items through the masks of an application base),
  // then the program (QVTDataDoc::Initialize), the form condition, and every group's and
  // item's functions. Throws SymbolNotFound for a reference or function field that names
  // nothing; the document stays partly bound.
  void Initialize(DocApplication* application, const CString& name) override;
  // CalcFormat of every group when there is a program.
  void CalculateAll() override;
  // "INT", "STRING" or "REAL" for a system variable, else the data document's answer.
  const char* FindVarType(const char* name) override;
  // The cell of a system variable (exact name), else the data document's.
  StackVal* FindVariable(const char* name) override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // 4097, 4098, 4106, 4126, 4144 (dvcommon/host_codes.h); other codes go to QVTDataDoc::Call. The cells
  // answered for 4097 are proxies that live as long as the document.
  intptr_t Call(int code, void* first, void* second) override;

  // ---- lookups ----
  // The field a script name means: null for a name of at most one character; for a name
  // beginning with "zz" the value of the data item or info field of that symbol; else the
  // application's symbol (recordType = flags); else the document's global field of that
  // name (exact). Global fields are named after their group's symbol, which begins with
  // "zz" too, and need no application: they are the document's own.
  DBFieldBase* FindDBField(const char* name, std::int32_t flags = 0);
  // The first group of the kind in document order, or null.
  CPrintGroup* FindGroup(PrintGroupID kind);
  // The group holding the item; the first group for null.
  CPrintGroup* FindGroup(const CPrintItem* item);
  // The first group that has the symbol itself or in an item.
  CPrintGroup* FindGroup(const CString& symbol);
  // The first group or item with the symbol, groups in document order.
  CPrintItem* FindSymbol(const CString& symbol);
  GlobalDBField* FindGlobalField(const char* name);

  // ---- groups ----
  const GroupList& GetGroups() const { return groups_; }
  // Appends a group (and links it to the one before it).
  void AddGroup(std::unique_ptr<CPrintGroup> group);
  // Puts a group at the index of the group list (appended past the end).
  void InsertGroupAt(std::size_t index, std::unique_ptr<CPrintGroup> group);
  // Takes the group out of the document (the one before links to the one after) and
  // answers it; null when it is no group of the document.
  std::unique_ptr<CPrintGroup> TakeGroup(const CPrintGroup* group);
  // What every load ends with: the ordered groups (run-time documents), the screen extent
  // and the screen page count. A document built in code calls it once its groups are
  // complete.
  void FixUpLoaded();
  // The groups sorted by order, equal orders in document order (run-time loads only).
  const std::vector<CPrintGroup*>& GetOrderedGroups() const { return ordered_; }
  void AddGlobalField(std::unique_ptr<GlobalDBField> field) { globals_.push_back(std::move(field)); }
  // Deletes every global field (the designer's generation makes them anew).
  void ClearGlobalFields() { globals_.clear(); }
  const std::vector<std::unique_ptr<GlobalDBField>>& GetGlobalFields() const { return globals_; }

  // ---- system variables ----
  StackVal& Variable(FormVariable index);
  const StackVal& Variable(FormVariable index) const;
  CString GV_TempString() const;
  CString GV_BelegNummer() const;
  CString GV_Datum() const;
  CString GV_FormName() const;
  CString GV_FormTemplate() const;
  void SetStringVariable(FormVariable index, const CString& text);

  // ---- settings ----
  std::int32_t MapMode() const { return mapMode_; }
  void SetMapMode(std::int32_t mode) { mapMode_ = mode; }
  bool IsGridShown() const { return gridShown_; }
  void SetGridShown(bool shown) { gridShown_ = shown; }
  Raster& GetGrid() { return grid_; }
  CCharFormat& GetDefaultFormat() { return defaultFormat_; }
  const PrintGroupTable* GetGroupTable() const { return groupTable_; }
  std::int32_t GetGroupTableKind() const { return groupTableKind_; }
  void SetGroupTableKind(std::int32_t kind);
  std::int32_t GetNumberFormat() const { return numberFormat_; }
  void SetNumberFormat(std::int32_t format) { numberFormat_ = format; }
  std::int32_t GetLayoutValue(int n) const { return layout_[static_cast<std::size_t>(n - 1)]; }
  void SetLayoutValue(int n, std::int32_t value) { layout_[static_cast<std::size_t>(n - 1)] = value; }
  bool HasSeveralGroups() const { return severalGroups_; }
  const CRect& GetScreenExtent() const { return screenExtent_; }
  std::int32_t GetScreenPageCount() const { return screenPages_; }
  ItemFunction GetConditionFunction() const { return conditionFunction_; }
  // The bound application, null when there is none.
  QVTBaseApp* GetApp() const;

  std::int32_t queryOnDate = 0;
  std::int32_t queryOnMonth = 0;
  CString monthQueryField;
  CString dateQueryField;
  CString selections;      // "Zusätzliche Selektionen"
  CString search;          // "Suchen"
  CString sortField;       // "Sortierfeld"
  CString formCondition;   // body of "QVTForm@CONDITION"
  CString formTemplate;    // "Vorlage"
  CString extraText;

 private:
  void LoadGroups(persistent_store& store, std::int32_t count);
  void LoadGlobalFields(persistent_store& store, std::int32_t count);
  void ClearGroups();
  void RelinkGroups();
  // The binding steps of Initialize.
  void BindFields(DocApplication* application);
  void BindFunctions();
  SAddr FieldProxyCell(DBFieldBase* field);
  void ReleaseFieldProxies();

  bool gridShown_ = true;
  Raster grid_;
  const PrintGroupTable* groupTable_ = nullptr;
  std::int32_t groupTableKind_ = kGroupTableForm;
  std::array<std::int32_t, 3> layout_{};
  GroupList groups_;
  std::vector<CPrintGroup*> ordered_;  // not owned
  std::int32_t mapMode_ = 5;
  std::int32_t numberFormat_ = 2;
  CCharFormat defaultFormat_;
  bool severalGroups_ = false;
  CRect screenExtent_{0, 0, 1, 1};
  std::int32_t screenPages_ = 0;
  std::vector<std::unique_ptr<GlobalDBField>> globals_;
  ItemFunction conditionFunction_ = 0;
  SAddr variables_ = 0;  // kFormGlobalVarCount cells in the script arena
  std::vector<std::pair<DBFieldBase*, SAddr>> fieldProxies_;  // cells answered for 4097
};
