// DesignCanvas: the editing state of one form or mask document and every editing step a
// user makes on the design canvas, as operations on the document: the current group, the
// insertion point with its insert direction and bulk mode, typed texts, lines, new groups
// sorted by kind, the item factory with the mask defaults, database fields with aligned
// labels, the insert commands and the placing of new and pasted items. The canvas widget
// only turns mouse and keys into these calls; converters and tests call them directly.
//
// Coordinates are the document's logical units (map mode 5 or 4), y growing upward: a
// rectangle's bottom member is its upper edge. Texts are measured on the context handed
// in (the items' CalcSize through the font cache), set to the document's map mode first.
// Group shifts stay within kCanvasLimit; a shift that would leave it is refused.
//
// A canvas belongs to one document and is used on the designer's GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "Morv/core/forms/morv_doc.h"

class CPrintBitmap;
class CPrintLine;
class CPrintText;
class DField;
namespace qvtdraw {
class Dc;
}

// How far groups and items may lie from the page origin, in logical units.
inline constexpr std::int32_t kCanvasLimit = 300000;

// Request flags of the field operations.
inline constexpr std::uint32_t kRequestKeepPlace = 0x1;     // no right alignment of numbers
inline constexpr std::uint32_t kRequestContinue = 0x2;      // right of the group's last data item
inline constexpr std::uint32_t kRequestLabelButton = 0x4;   // the label is a button
inline constexpr std::uint32_t kRequestInfoList = 0x8;      // an info list box in a mask

// Field flags that link a function field to the next field's item.
inline constexpr std::uint32_t kFieldLinkSource = 0x2000;
inline constexpr std::uint32_t kFieldLinkTarget = 0x4004;

// Item kinds of the factory (the control type stored in a new item).
inline constexpr std::int32_t kKindText = 3;
inline constexpr std::int32_t kKindTextEx = 12;

// Palette numbers of the mask defaults.
inline constexpr std::int32_t kMaskForeground = 18;
inline constexpr std::int32_t kMaskTextBackground = 15;
inline constexpr std::int32_t kMaskDataBackground = 22;
inline constexpr std::int32_t kMaskInputBackground = 5;

// One line of the group choice: a kind of the document's group table and its name.
struct GroupChoice {
  PrintGroupID kind;
  CString name;
};

// The line offered first in the group choice.
inline constexpr std::size_t kGroupChoicePreselected = 1;

// The group kinds a new group may have, in table order up to the end group.
std::vector<GroupChoice> GroupChoices(const CMorvDoc& doc);

// The label of a field split into its text and its suffix (":" or "%").
struct SplitLabelResult {
  CString text;
  CString suffix;  // empty when none was found
  bool found = false;
};
// Drops trailing blanks; the first ":" or "%" from the end becomes the suffix; a "*"
// between them and the text moves behind the text. 'Name*:' gives 'Name*' and ":".
SplitLabelResult SplitLabel(const CString& label);

// A batch of new symbols for its lifetime (CMorvDoc::BeginSymbolBatch), for many editing
// steps in a row on a document nothing else edits meanwhile, as the converters and
// pastes make them.
class SymbolBatch {
 public:
  explicit SymbolBatch(CMorvDoc& doc) : doc_(doc) { doc_.Symbols().BeginSymbolBatch(); }
  ~SymbolBatch() { doc_.Symbols().EndSymbolBatch(); }
  SymbolBatch(const SymbolBatch&) = delete;
  SymbolBatch& operator=(const SymbolBatch&) = delete;

 private:
  CMorvDoc& doc_;
};

class DesignCanvas {
 public:
  // The canvas of the document; measure is the context texts are measured on (the
  // view's, or a recording context in tests), kept by the caller.
  DesignCanvas(CMorvDoc& doc, qvtdraw::Dc& measure);
  ~DesignCanvas();
  DesignCanvas(const DesignCanvas&) = delete;
  DesignCanvas& operator=(const DesignCanvas&) = delete;

  CMorvDoc& Doc() { return doc_; }
  bool IsMask() const { return doc_.Kind() == MorvDocKind::kMask; }

  // ---- layout values ----
  // The logical width of one character column and the height of one line.
  std::int32_t CharWidth() const;
  std::int32_t LineHeight() const;

  // ---- groups ----
  CPrintGroup* CurrentGroup() const { return current_; }
  // The end group is never current; null clears.
  void SetCurrentGroup(CPrintGroup* group);
  // The group whose band holds the point, or null.
  CPrintGroup* GroupAt(const CPoint& point) const;
  // A new group of a kind of the document's table, inserted by kind and made current.
  // Throws QVTError "Ungueltige GruppenID" for another kind, with nothing changed.
  CPrintGroup& NewGroup(PrintGroupID kind);
  // Puts a complete group before the first group of a higher kind (appended when there
  // is none), the groups after it moved down by its height; the group becomes current.
  // Throws QVTError, with nothing changed, when the move would leave kCanvasLimit.
  CPrintGroup& InsertGroup(std::unique_ptr<CPrintGroup> group);
  // Moves every group after the group (all groups for null) by dy; false, and nothing
  // moved, when a moved group or item would leave kCanvasLimit.
  bool ShiftGroupsAfter(const CPrintGroup* group, std::int32_t dy);

  // ---- insertion point ----
  const CPoint& InsertionPoint() const { return insertion_; }
  bool BulkMode() const { return bulk_; }
  void SetBulkMode(bool on) { bulk_ = on; }
  // The insert direction of the current group: 0 down, 1 right (32885, 32886).
  void SetInsertDirection(std::int32_t direction);
  // The insertion point at (x, y); with a group, that group becomes current and y counts
  // from its upper edge. The current group grows to hold the point (grid on), and the
  // point is cut to whole grid steps.
  void MoveCursorTo(std::int32_t x, std::int32_t y, CPrintGroup* group = nullptr);
  // MoveCursorTo the column and line (from 1) of the current group. False, with the
  // message "Ungültige Position in Locate : x = %d, y = %d" shown, for a value below 1.
  bool Locate(std::int32_t column, std::int32_t line);
  // Moves the insertion point right by dx and, outside bulk mode, down by dy when the
  // current group holds (or grows to hold) the new y; snapped to the grid.
  void AdvanceCursor(std::int32_t dx, std::int32_t dy);
  // A click in text mode: the group under the point becomes current, and inside it the
  // insertion point is the point cut to whole grid steps. False when no group is there.
  bool SetInsertionAt(const CPoint& point);

  // ---- text and lines ----
  // The typed text as a text item at the insertion point of the current group, which
  // then advances by the group's insert direction. Null for an empty text or without a
  // current group.
  CPrintText* CommitText(const CString& text);
  // A line from start to end (logical) in the current group: both ends on grid points
  // when the grid is shown, bounds grown by 6 pixels and clipped to the group. Null for
  // equal ends or without a current group.
  CPrintLine* DrawLine(CPoint start, CPoint end);
  std::int32_t lineWidth = 1;
  RGBCOLOR lineColor = 0;

  // ---- the item factory ----
  // A new item of the kind (0: chosen for the field), with the mask defaults and the
  // document's data format flags; null for kinds 6, 7 and anything above 12.
  std::unique_ptr<CPrintItem> NewItemOfKind(std::int32_t kind, const DField* field, std::uint32_t request);
  // The kind a field gets: 1 in a form or without field; in a mask 9 for an info list
  // request, 1 for hidden or title fields, else 2; yes/no fields 8.
  std::int32_t KindForField(const DField* field, std::uint32_t request) const;
  // Appends the item to the current group at left x, upper edge y, with the document's
  // default character format; answers it. REQUIRES: a current group.
  CPrintItem& AddItemAt(std::unique_ptr<CPrintItem> item, std::int32_t x, std::int32_t y);
  // Measures the item on the canvas's context.
  void CalcSize(CPrintItem& item);
  // Fits the item to the grid unless it is an input control (grid on only).
  void SnapNewItem(CPrintItem& item);
  // The current group grows down to the rectangle's lower edge (a grid line below it
  // with the grid on) when the rectangle does not lie inside the group; the groups after
  // it move with it. A group never shrinks here.
  void GrowGroupToFit(const CRect& rect);
  // Every group (the end group aside) grows down to its lowest item, so that the frame it
  // stores, which is what a page gives it, holds what the canvas shows; the groups after
  // it move with it. Run after items moved or changed size.
  void FitGroupsToItems();

  // ---- database fields ----
  // The field's item at the insertion point (4357); null without a current group.
  CPrintData* CreateItem(const DField& field, std::uint32_t request);
  // The field's label (split at ":" or "%") and item, aligned with the earlier rows of
  // the same column (4355); null without a current group or, in direction 1, without
  // both a "Titel" and a "Positionen" group.
  CPrintData* InsertField(const DField& field, std::uint32_t request);
  // The field's description as text (4356); null without a current group.
  CPrintText* InsertFieldText(const DField& field);
  // Forgets the aligned rows (as every unselect does).
  void ClearRows();

  // ---- insert commands: pending items to be placed ----
  // The item of an insert command ("Datenfeld", "Eingabefeld", "Combobox", "Datumsfeld",
  // "Infoliste", "Button", "Label", "Barcode", "Formatierter Text") before its property
  // sheet: a unique symbol, the document's character format, data items of the default
  // length and type, a formatted text as large as the word "Text". Null for other kinds.
  std::unique_ptr<CPrintItem> NewCommandItem(std::int32_t kind);
  // After the property sheet's OK: the item's length and type become the defaults.
  void KeepDefaults(const CPrintData& item);
  std::int32_t DefaultLength() const { return defaultLength_; }
  std::int32_t DefaultType() const { return defaultType_; }
  // The page number ("zzseite", "sym = PageNumber;") and today's date ("zzdatum").
  std::unique_ptr<CPrintData> NewPageNumber();
  std::unique_ptr<CPrintData> NewDateField();
  // A sum field of the data item ("<symbol>sum", its length and type).
  std::unique_ptr<CPrintData> NewSumField(const CPrintData& source);
  // A picture of the file; a path inside the project's folder (compared without regard
  // to case) is kept relative to it.
  std::unique_ptr<CPrintBitmap> NewPicture(const CString& path, const CString& projectFile);
  // Places a pending item with its upper left corner at the point in the group under it
  // (snapped with the grid on); a sum field gets its source. Null, and the item dropped,
  // when no group lies under the point.
  CPrintItem* Place(std::unique_ptr<CPrintItem> item, CPoint at, const CPrintData* sumSource = nullptr);
  static void MakeSumField(const CPrintItem& source, CPrintData& data);

  // ---- selection and pasted items ----
  std::vector<CPrintItem*>& Selection() { return selection_; }
  void UnselectAll();
  // Ctrl+A: the current group's items; when exactly those are selected already, every
  // item of the document. Nothing without a current group.
  void SelectAll();
  // Loose items read from a stream, waiting to be placed with the mouse.
  std::vector<std::unique_ptr<CPrintItem>>& Pasted() { return pasted_; }
  // Moves the pasted items so their upper left corner lies at the point, into the group
  // under it (which grows for them), renamed where their symbols are taken; they become
  // the selection. False, and the items dropped, when no group lies under the point.
  bool PlacePasted(const CPoint& at);
  // Gives every object of the list (and every item of a group in it) a symbol that is
  // free in the document, and follows the rename in data formulas. Throws QVTError
  // "Fehler in der Symbolvergabe" when no free symbol is left.
  void RenameSymbols(const std::vector<CPrintItem*>& objects);

 private:
  struct Row {
    CPrintItem* label = nullptr;
    CPrintItem* suffix = nullptr;
    CPrintData* item = nullptr;
    std::uint32_t request = 0;
  };
  struct RowList {
    std::int32_t x = 0;  // where the label column starts
    std::vector<Row> rows;
    // The widest label, suffix and number the rows were lined up for.
    std::int32_t widestLabel = 0;
    std::int32_t widestSuffix = 0;
    std::int32_t widestNumber = 0;
  };

  void PrepareMeasure();
  bool GridShown() const { return doc_.IsGridShown(); }
  // Grows the current group until its lower edge lies below y (grid on only).
  void GrowToHold(std::int32_t y);
  // Moves the current group's lower edge (negative dy: down), its frame with it, and the
  // groups after it; false when that would leave the canvas's limit.
  bool LowerEdgeBy(std::int32_t dy);
  void ApplyMaskDefaults(CPrintItem& item, std::int32_t kind, const DField* field) const;
  CPrintItem& MakeLabel(std::int32_t x, std::int32_t y, const CString& text, std::uint32_t request);
  CPrintData& MakeFieldItem(const DField& field, std::uint32_t request, std::int32_t x, std::int32_t y);
  void UpdateLinks(const DField& field, CPrintData& item, CPrintItem* label);
  void AddRow(std::int32_t x, const Row& row);
  void AlignRow(const RowList& list, const Row& row);
  CPrintData* InsertFieldAcross(const DField& field, std::uint32_t request, const SplitLabelResult& split);
  std::unique_ptr<CPrintData> NewPendingData(const CString& symbol);
  CString UniqueSymbol(const CString& proposal, const std::set<CString>& given);
  void RenameInto(const std::vector<CPrintItem*>& objects, std::set<CString>& given);

  CMorvDoc& doc_;
  qvtdraw::Dc& measure_;
  CPrintGroup* current_ = nullptr;
  CPoint insertion_;
  bool bulk_ = false;
  std::vector<CPrintItem*> selection_;             // not owned
  std::vector<std::unique_ptr<CPrintItem>> pasted_;
  std::vector<RowList> rowLists_;
  CString linkSource_;  // symbol of the item waiting for its linked field; empty: none
  CString linkText_;
  std::int32_t defaultLength_ = 8;
  std::int32_t defaultType_ = 8;
};
