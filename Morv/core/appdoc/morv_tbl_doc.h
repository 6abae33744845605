// CMorvTblDoc: the designer's base of the documents edited in a grid (application
// documents ".db", booking and output rules ".bu"/".ps", update rules ".up"). It is the
// grid's data source (GridData), so the grid asks the document itself for rows, cells,
// edit rights and colours; it holds what the three kinds share: the column table the view
// chose, the search hits and the marks a comparison leaves on rows and cells (its part
// GridSearchMarks), and the file
// commands: save and save as (with generation), text export and import, comparison with
// another file, and the registration in the application list.
//
// Qt-free: questions and messages go through the designer's MorvUserInterface, views are
// told of changes through an installable listener. One document belongs to the designer's
// GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Morv/core/appdoc/grid_search_marks.h"
#include "Qvtappl/docs/grid_data.h"
#include "Qvtappl/tools/tools_string.h"

class CMorvApp;
class CSearchDoc;
class persistent;

// Column ids: which property of a row a grid column shows; shared by all grid documents.
enum GridColumnId : int {
  kColumnLabel = 0,
  kColumnSymbol = 1,
  kColumnReference = 2,
  kColumnFlags = 3,
  kColumnFormula = 4,
  kColumnPlMin = 5,
  kColumnPlMax = 6,
  kColumnObjectKind = 7,
  kColumnOutputField = 8,
  kColumnRowNumber = 9,  // never editable
  kColumnLength = 10,
  kColumnType = 11,
  kColumnComment = 12,
};

// One column of a view's column table: header text (1252), width in characters, column
// flags handed to the grid (1 right-aligned), column id.
struct GridColumnSpec {
  const char* header;
  int width;
  int flags;
  int id;
};

// A row's mark word after a comparison: bit (1 << column id) marks that cell; this value
// marks the whole row (no row of that symbol in the other document).
inline constexpr std::int32_t kRowMarkWholeRow = 0x200;
// The comparison colours (red in the low byte).
inline constexpr qvtdraw::Color kWholeRowColor = 0xBDCC7D;
inline constexpr qvtdraw::Color kCellColor = 0x15D6FF;

class CMorvTblDoc : public GridData {
 public:
  // app stays the caller's and must outlive the document.
  explicit CMorvTblDoc(CMorvApp& app);
  ~CMorvTblDoc() override;
  CMorvTblDoc(const CMorvTblDoc&) = delete;
  CMorvTblDoc& operator=(const CMorvTblDoc&) = delete;

  // ---- what the document kinds plug in ----
  // Fills the hit list for the search settings; the base does nothing.
  virtual void Search(CSearchDoc& settings);
  // Evaluates the rows' conditions against the project's defines; the base does nothing.
  virtual void ApplyIfDefs();
  // Empties the document; the base does nothing.
  virtual void ClearDocument();
  // Marks the differences between this document and other; the base shows that it
  // cannot compare and marks nothing.
  virtual void CompareDocument(CMorvTblDoc& other);
  // Generates and compiles the document's script; the base does nothing and answers 0.
  virtual int Generate();
  // The document-model part that the document's file holds.
  virtual persistent& StoredContent() = 0;

  // ---- grid data (the base's part) ----
  // Colours of compared rows: the whole row when its mark word has kRowMarkWholeRow, a
  // cell whose column's bit is set, else (and for rows beyond the marks) the window colour.
  qvtdraw::Color GetGridBkColor(int column_id, int row) override;
  // The base shows nothing.
  std::string GetGridData(int column_id, int row) override;
  // The view's column table; stays the caller's.
  void SetColumnTable(std::span<const GridColumnSpec> columns) { columns_ = columns; }
  std::span<const GridColumnSpec> ColumnTable() const { return columns_; }

  // ---- search hits and row marks (grid_search_marks.h) ----
  GridSearchMarks& Marks() { return marks_; }
  const GridSearchMarks& Marks() const { return marks_; }

  // ---- file and commands ----
  // The path of the document's file; empty before it was saved or opened.
  const std::string& PathName() const { return path_; }
  void SetPathName(const std::string& path) { path_ = path; }
  bool IsModified() const { return modified_; }
  // The listener hears each change of the flag (the window's title shows it).
  void SetModifiedFlag(bool modified = true) {
    if (modified_ == modified) return;
    modified_ = modified;
    if (modifiedListener_) modifiedListener_(modified);
  }
  void SetModifiedListener(std::function<void(bool)> listener) { modifiedListener_ = std::move(listener); }
  // Tells the views that the document changed (the listener, when one is installed).
  void UpdateAllViews();
  void SetViewListener(std::function<void()> listener) { viewListener_ = std::move(listener); }

  // Reads the document from its binary file (ClearDocument first); the path becomes the
  // document's. False, with the error shown as "Fehler beim Laden der Tabelle", when the
  // file cannot be read or is damaged.
  bool OpenDocument(const std::string& path);
  // Save (command 57603): the project check must pass; then, in the form folder, the
  // generation and the store. False when refused or when the store failed.
  bool Save();
  // Save as (command 57604): the same without the project check, to a new path.
  bool SaveAs(const std::string& path);
  // Stores the document in binary form at path through a new file beside it that then
  // replaces the old one, so a failed store leaves the old file as it was. Shows the
  // document kind's store error and answers false on failure.
  bool StoreTo(const std::string& path);

  // Text export (command 32883) to path (".txt" added when it has no extension). Shows
  // message 117 and answers false when the write fails.
  bool ExportText(const std::string& path);
  // Text import (command 32884) from path after the confirmation (message 115); shows
  // message 116 when the read fails. Views are updated whatever happens; the document is
  // not marked modified.
  void ImportText(const std::string& path);
  // Comparison with a file (command 32888): other is the document opened from the file
  // the user chose (null when it failed to open, and then nothing is marked); the marks
  // go to other, compared against this document.
  void CompareWithFile(CMorvTblDoc* other);

  // Registration in the application list (see the source for the steps). True when the
  // registration changed the description.
  bool RegisterInApplication(int job, const CString& application, const CString& file, int subJob,
                             CString& description, const CString& registration);

  CMorvApp& App() { return app_; }

 protected:
  // The texts shown when the store fails while storing or loading.
  virtual CString StoreErrorText() const;
  // What a save does before its generation, in the form folder, with the absolute target
  // path; false (the reason shown) ends the save. The base does nothing.
  virtual bool BeforeGeneration(const std::string& target);

 private:
  CMorvApp& app_;
  std::span<const GridColumnSpec> columns_;
  GridSearchMarks marks_;
  std::string path_;
  bool modified_ = false;
  std::function<void(bool)> modifiedListener_;
  std::function<void()> viewListener_;
};
