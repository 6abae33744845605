// CMorvTblView: the window of every grid document (application, booking, output and
// update rules). It fills itself with a QVTGrid over the document (the document is the
// grid's GridData) and owns what all grid editors share: the columns from the document
// kind's column table, the two modes (text mode edits a cell in place, selection mode
// selects whole rows), F2 and Insert, rows through the clipboard and through row files,
// searching and stepping through hits, and the call-backs other windows send.
//
// What a row is stays with the derived views: they write a row into an object store, read
// one back before a row, make a new data row and take a condition text.
//
// Row transfer layout (clipboard and row files alike): the row count as a 32-bit integer,
// then that many objects as persistent::flush writes them. The clipboard carries it in
// binary form under the view's MIME type, a row file in text form. A transfer is read
// completely before anything counts: a damaged one is refused with an error and leaves
// the document as it was. Qt header; GUI thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Morv/core/appdoc/morv_tbl_doc.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "platform/window/message_target.h"

class QByteArray;
class QDialog;
class QMenu;
class persistent_store;

namespace morvui {

// The grid's control id in the view.
inline constexpr int kGridControlId = 112;

// The clipboard's MIME types that stand for the designer's row formats.
inline constexpr char kMimeApplicationRows[] = "application/x-morv-cf-morvdb";
inline constexpr char kMimeBookingRows[] = "application/x-morv-cf-morvbu";
inline constexpr char kMimeUpdateRows[] = "application/x-morv-cf-morvup";

class CMorvTblView : public QWidget, public qvtwin::MessageTarget {
 public:
  // doc stays the caller's and must outlive the view. mimeType: the clipboard format of
  // the document kind; gridId: 0 for rules, the record type for applications.
  CMorvTblView(CMorvTblDoc& doc, QString mimeType, int gridId, QWidget* parent = nullptr);
  ~CMorvTblView() override;

  // Makes the grid and its columns from the document's column table; the grid starts in
  // selection mode. Called once, after the derived view has set the column table.
  void InitialUpdate();

  QVTGrid* Grid() const { return grid_; }
  CMorvTblDoc& Document() { return doc_; }

  // ---- what the derived views plug in ----
  // A new data row with the view's defaults before row.
  virtual void NewDataRow(int row) = 0;
  // Writes row's object into the store.
  virtual void WriteRow(int row, persistent_store& store) = 0;
  // Reads one object and inserts it before row; false (document unchanged, the error
  // shown) when the object is damaged or of another kind.
  virtual bool ReadRow(int row, persistent_store& store) = 0;
  // Adjusts a row that came from the clipboard; nothing here.
  virtual void AfterPasteRow(int row);
  // Stores text as row's condition.
  virtual void SetRowCondition(int row, const CString& text) = 0;
  // The context menu's entries between "Bedingung setzen" and "E&xport": menu 145's
  // "EURO" (32890, EuroMenuCommand) and "SQL Create Script" (241, which does nothing);
  // the rule views of menu 201 put their own there.
  virtual void AddKindMenuItems(QMenu& menu);
  virtual void EuroMenuCommand() {}

  // ---- commands ----
  // The single selected row when exactly one is selected, else the row count.
  int InsertPosition();
  // F2: text mode to selection mode (clearing the selection when an edit row exists),
  // else text mode; every row repainted.
  void ToggleMode();
  void SetTextMode();
  void SetSelectionMode();
  // "Datenfeld" and Insert.
  void NewDataRowCommand();
  // The selected rows in grid order, as the transfer layout in binary form.
  QByteArray CopyRowsImage();
  // "&Kopieren": the selected rows to the clipboard. False when no row is selected.
  bool Copy();
  // "&Ausschneiden": copy, then delete the selection.
  bool Cut();
  // "E&infügen" possible: the clipboard offers the view's format.
  bool CanPaste() const;
  // "E&infügen": the clipboard's rows at the insert position, each adjusted by
  // AfterPasteRow. False (nothing inserted, error shown) for damaged data.
  bool Paste();
  // Inserts the rows of a binary transfer image; the common part of Paste.
  bool PasteImage(const QByteArray& image);
  // "&Löschen" possible: rows selected and no cell edited.
  bool CanDelete() const;
  void DeleteRows();
  // "E&xport": the selected rows to path (the extension added when it has none), written
  // to a new file that then replaces path. Empty path: nothing is written. False when
  // nothing was written.
  bool ExportRows(const std::string& path);
  // "Externe Objekte": rows from a row file at the insert position (imported rows keep
  // their symbols). False (nothing inserted) when it cannot be read; an error is shown
  // for damaged contents.
  bool ImportRows(const std::string& path);
  // The row file extension of the document kind ("dbo", "buo", "pso", "upo").
  void SetRowFileExtension(std::string extension) { rowFileExtension_ = std::move(extension); }
  const std::string& RowFileExtension() const { return rowFileExtension_; }
  // "Morv Exportdateien *.<ext>|*.<ext>||" as the dialog's filter.
  QString RowFileFilter() const;

  // "Suchen" with these settings: the document searches; with hits the first becomes the
  // single selected edit row, without one message 114 is shown and the selection stays.
  void Search(CSearchDoc& settings);
  // "Nächster Treffer": the next hit (after the last the first again); nothing without hits.
  void NextHit();
  bool CanNextHit() const { return !doc_.Marks().SearchHits().empty(); }
  // "Bedingung setzen": text becomes the condition of every selected row.
  void SetCondition(const CString& text);

  // The project search's question to an open document: searches with settings and shows
  // the first hit as Search does, but shows no message without one. Answers the hit total.
  int SearchForProject(CSearchDoc& settings);

  // Commits a cell being edited (before the document is saved).
  void EndCellEdit();

  // The row context menu (only while rows are selected, else null): "&Ausschneiden",
  // "&Kopieren", "&Löschen", "Bedingung setzen", the kind's own entries, "E&xport",
  // "&Eigenschaften", each enabled as its command is; actions carry their command
  // numbers as object names.
  std::unique_ptr<QMenu> MakeContextMenu();
  // "Bedingung setzen" with the condition dialog; "E&xport" and "Externe Objekte" with
  // the file dialogs.
  void ConditionCommand();
  void ExportCommand();
  void ImportCommand();
  // "&Eigenschaften" possible: exactly one row selected.
  bool CanOpenProperties();
  // "&Eigenschaften": the sheet of the single selected row; false when not possible.
  bool OpenSelectedProperties();
  // Rows are selected (the entries over the selection may run).
  bool HasSelectedRows();
  // A cell is edited in place ("Textmodus").
  bool InTextMode() const;

  // Grid notifications: a double click and Alt+Enter open the properties of the single
  // selected row; after rows were deleted the edit row is selected.
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
  QWidget* Widget() override { return this; }

  // Surfaces: the error box, the message box of message 114, the condition prompt
  // (false: cancelled), the row file dialogs (empty: cancelled) and the property sheet of
  // a row, which the derived views' sheets fill. Tests replace them.
  std::function<void(const QString&)> showError;
  std::function<void(const QString&)> showMessage;
  std::function<bool(CString& text)> askCondition;
  std::function<std::string()> askExportPath;
  std::function<std::string()> askImportPath;
  std::function<void(int row)> openProperties;
  // The open-file dialog for a previous-generation file, starting in the installation's
  // "Convert" folder; empty when cancelled.
  std::function<std::string(const QString& filter)> askConvertPath;
  // Shows a row's sheet modally and answers true for OK; tests replace it to drive it.
  std::function<bool(QDialog&)> runSheet;

 protected:
  // A previous-generation file converted into the document: convert answers the failure
  // text, empty on success. A failure is shown and leaves the document as it was; after
  // a conversion the document is marked modified and its windows redrawn.
  bool RunConversion(const std::string& path, const std::function<std::string(const std::string&)>& convert);
  // The document's file name, the caption of its sheet.
  QString DocumentTitle() const;
  // Runs a row's sheet (the caller has committed a cell being edited); after OK the document
  // is marked modified and its windows redrawn. Answers whether it was confirmed.
  bool RunRowSheet(QDialog& sheet);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<int> SelectedRows();
  // Reads count and rows from store and inserts them at position; on a damaged object
  // removes what it inserted. Answers the rows inserted, -1 on failure (reported: the
  // row reader has shown the error).
  int InsertRowsFrom(persistent_store& store, int position, bool& reported);
  void ShowHit(int row);
  void RefreshAll();

  CMorvTblDoc& doc_;
  QString mimeType_;
  int gridId_;
  QVTGrid* grid_ = nullptr;
  std::string rowFileExtension_;
};

}  // namespace morvui
