/*
 * Hosts a QVTGrid over a table document and turns keys, menu commands, clipboard data and row
 * files into document changes. Derived windows supply the handling of a single row;
 * WriteRowTransfer and ReadRowTransfer call those hooks, so clipboard and files share one row
 * format. InitialUpdate has to run before the editing commands, because it creates the grid that
 * they use. Dialogs and messages go through function members with defaults from the constructor,
 * which can be replaced.
 */
#include "Morv/ui/grid/morv_tbl_view.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/grid/row_transfer.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"
#include "platform/files/replace_file.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace morvui {

namespace {

constexpr char kTransferError[] = "Cannot retrieve Clipboard data";

}  // namespace

CMorvTblView::CMorvTblView(CMorvTblDoc& doc, QString mimeType, int gridId, QWidget* parent)
    : QWidget(parent), doc_(doc), mimeType_(std::move(mimeType)), gridId_(gridId) {
  showError = [this](const QString& text) { QMessageBox::critical(this, QStringLiteral("Problem"), text); };
  showMessage = [this](const QString& text) {
    QMessageBox::information(this, QString(), text, QMessageBox::Ok | QMessageBox::Cancel);
  };
  askCondition = [this](CString& text) {
    CSetIfDefDlg dialog(this);
    if (dialog.DoModal() != qvtwin::kIdOk) return false;
    text = dialog.Value();
    return true;
  };
  // The extension is read when the dialog opens, not here, because derived constructors set it
  // only after this one has run. A cancelled dialog gives an empty path, which ExportRows and
  // ImportRows take as a cancel.
  const auto askPath = [this](bool save) {
    const QString ext = QString::fromStdString(rowFileExtension_);
    const QString filter = QStringLiteral("Morv Exportdateien *.%1 (*.%1)").arg(ext);
    const QString path = save ? QFileDialog::getSaveFileName(this, QString(), QString(), filter)
                              : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    return path.toStdString();
  };
  askConvertPath = [this](const QString& filter) {
    std::string start;
    // When the Convert folder has no usable native path, the start stays empty and Qt chooses the
    // folder.
    if (!platform::NativePath(std::string(QVTMainPath().GetData()) + "Convert", &start).ok()) start.clear();
    return QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(start), filter).toStdString();
  };
  askExportPath = [askPath] { return askPath(true); };
  askImportPath = [askPath] { return askPath(false); };
  openProperties = [](int) {};
  runSheet = [](QDialog& sheet) { return sheet.exec() == QDialog::Accepted; };
}

CMorvTblView::~CMorvTblView() = default;

void CMorvTblView::InitialUpdate() {
  // A second call would otherwise create another grid over the first.
  if (grid_ != nullptr) return;
  grid_ = new QVTGrid();
  grid_->Create(rect(), this, kGridControlId, &doc_, gridId_);
  grid_->installEventFilter(this);
  grid_->show();
  const auto columns = doc_.ColumnTable();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const GridColumnSpec& column = columns[i];
    // The column takes the wider of its character count and its header. If an X is 8 pixels wide,
    // a width of 2 needs 16 pixels, but a header of 60 pixels makes the column 60.
    const int width = std::max(grid_->GetStringWidth(std::string(static_cast<std::size_t>(column.width), 'X')),
                               grid_->GetStringWidth(column.header));
    grid_->InsertColumn(static_cast<int>(i), column.id, column.header, column.flags, width);
  }
  grid_->SetMode(kGridSelectRows);
  grid_->Activate();
}

void CMorvTblView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Qt can send a resize before InitialUpdate has made the grid.
  if (grid_ != nullptr) grid_->setGeometry(rect());
}

// Sees the grid's keys first, since InitialUpdate installs this object as its filter. Insert with
// Shift or Ctrl is not taken and goes on to the grid.
bool CMorvTblView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
      NewDataRowCommand();
      return true;  // the key goes no further
    }
    if (key->key() == Qt::Key_F2) ToggleMode();  // and the grid's own handling after
  }
  return QWidget::eventFilter(watched, event);
}

void CMorvTblView::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu = MakeContextMenu();
  if (menu != nullptr) menu->exec(event->globalPos());
}

// Answers null without a grid or a selection, and then no menu appears. The object name of an
// entry holds its command number, by which the entry can be found.
std::unique_ptr<QMenu> CMorvTblView::MakeContextMenu() {
  if (grid_ == nullptr || SelectedRows().empty()) return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  const auto add = [&menu](const char* text, int command, bool enabled, std::function<void()> action) {
    QAction* item = menu->addAction(qvtwin::ToQString(text), std::move(action));
    item->setObjectName(QString::number(command));
    item->setEnabled(enabled);
  };
  add("&Ausschneiden", 57635, true, [this] { Cut(); });
  add("&Kopieren", 57634, true, [this] { Copy(); });
  // The text is Windows-1252, where F6 is the o umlaut; ToQString converts it.
  add("&L\xF6schen", 32790, CanDelete(), [this] { DeleteRows(); });
  add("Bedingung setzen", 32873, true, [this] { ConditionCommand(); });
  AddKindMenuItems(*menu);
  add("E&xport", 32815, true, [this] { ExportCommand(); });
  // Taking the front row is valid because the entry is enabled only with exactly one selected row.
  add("&Eigenschaften", 32795, CanOpenProperties(), [this] { openProperties(SelectedRows().front()); });
  return menu;
}

void CMorvTblView::AddKindMenuItems(QMenu& menu) {
  menu.addAction(QString::fromUtf8("EURO"), [this] { EuroMenuCommand(); })->setObjectName(QString::number(32890));
  menu.addAction(QString::fromUtf8("SQL Create Script"))->setObjectName(QString::number(241));
}

void CMorvTblView::ConditionCommand() {
  if (SelectedRows().empty()) return;
  CString text;
  // An empty text that was confirmed is applied like any other; only a cancel leaves the rows
  // alone.
  if (askCondition(text)) SetCondition(text);
}

void CMorvTblView::ExportCommand() {
  if (!SelectedRows().empty()) ExportRows(askExportPath());
}

void CMorvTblView::ImportCommand() {
  SetSelectionMode();
  ImportRows(askImportPath());
}

bool CMorvTblView::CanOpenProperties() { return grid_ != nullptr && SelectedRows().size() == 1; }

bool CMorvTblView::OpenSelectedProperties() {
  if (!CanOpenProperties()) return false;
  openProperties(SelectedRows().front());
  return true;
}

bool CMorvTblView::HasSelectedRows() { return grid_ != nullptr && !SelectedRows().empty(); }

bool CMorvTblView::InTextMode() const { return grid_ != nullptr && grid_->GetMode() == kGridEdit; }

// The convert function answers an empty string for success and otherwise the text to show. A cell
// edit is committed before it runs, so that a pending edit cannot land in the converted rows
// later. After a failure the modified flag is not set and nothing is repainted.
bool CMorvTblView::RunConversion(const std::string& path,
                                 const std::function<std::string(const std::string&)>& convert) {
  if (path.empty()) return false;
  EndCellEdit();
  const std::string failure = convert(path);
  if (!failure.empty()) {
    showError(QString::fromStdString(failure));
    return false;
  }
  doc_.SetModifiedFlag();
  doc_.UpdateAllViews();
  Grid()->UpdateRow(-1);
  return true;
}

QString CMorvTblView::DocumentTitle() const {
  return QFileInfo(QString::fromStdString(doc_.PathName())).fileName();
}

// A sheet that is not confirmed leaves the modified flag alone. UpdateAllViews reaches the
// document's other windows, and UpdateRow(-1) repaints this grid.
bool CMorvTblView::RunRowSheet(QDialog& sheet) {
  if (!runSheet(sheet)) return false;
  doc_.SetModifiedFlag();
  doc_.UpdateAllViews();
  Grid()->UpdateRow(-1);
  return true;
}

// Handles only notifications of this window's grid, whose code arrives in lparam.
std::intptr_t CMorvTblView::OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message != qvtwin::kWmNotify || wparam != kGridControlId || grid_ == nullptr) return 0;
  switch (static_cast<int>(lparam)) {
    case kGridNotifyDoubleClick:
    case kGridNotifyAltEnter:
      if (CanOpenProperties()) openProperties(SelectedRows().front());
      return 0;
    case kGridNotifyRowsDeleted:
      // After a deletion the edit row may no longer exist: if row 4 of 5 was the last and is
      // deleted, 4 rows remain and nothing is selected.
      if (grid_->GetEditRow() >= 0 && grid_->GetEditRow() < grid_->GetItemCount()) grid_->SelectRow(grid_->GetEditRow());
      return 0;
    default:
      return 0;
  }
}

void CMorvTblView::AfterPasteRow(int /*row*/) {}

// Exactly one selected row means insertion before it; otherwise rows go to the end. With 8 rows,
// selecting row 2 gives 2, while selecting rows 2 and 5 gives 8.
int CMorvTblView::InsertPosition() {
  const std::vector<int> rows = SelectedRows();
  return rows.size() == 1 ? rows.front() : grid_->GetItemCount();
}

void CMorvTblView::RefreshAll() { grid_->UpdateRow(-1); }

void CMorvTblView::ToggleMode() {
  if (grid_->GetMode() == kGridEdit) {
    SetSelectionMode();
  } else {
    grid_->SetMode(kGridEdit);
  }
  RefreshAll();
}

void CMorvTblView::SetTextMode() {
  if (grid_->GetItemCount() > 0) grid_->SetMode(kGridEdit);
}

// The selection is cleared if an edit row is set and the grid has rows, so a following
// InsertPosition then answers the end of the grid.
void CMorvTblView::SetSelectionMode() {
  grid_->SetMode(kGridSelectRows);
  if (grid_->GetEditRow() >= 0 && grid_->GetItemCount() > 0) grid_->UnSelectAll();
}

void CMorvTblView::NewDataRowCommand() {
  NewDataRow(InsertPosition());
  RefreshAll();
}

// The grid remembers where its search stands, so callers work on this finished list instead of
// searching while they change rows. The grid must exist.
std::vector<int> CMorvTblView::SelectedRows() {
  std::vector<int> rows;
  for (int row = grid_->FindFirstSelRow(); row >= 0; row = grid_->FindNextSelRow()) rows.push_back(row);
  return rows;
}

QByteArray CMorvTblView::CopyRowsImage() {
  // The store is destroyed before the bytes are taken, so the image is read only when writing is
  // over. QByteArray makes its own copy, which outlives the local file.
  QVTMemFile file;
  {
    persistent_QVTMemFile store(file);
    WriteRowTransfer(store, SelectedRows(), [this](int row, persistent_store& s) { WriteRow(row, s); });
  }
  return QByteArray(reinterpret_cast<const char*>(file.Data()), static_cast<qsizetype>(file.Size()));
}

bool CMorvTblView::Copy() {
  if (SelectedRows().empty()) return false;
  // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
  auto* data = new QMimeData();
  data->setData(mimeType_, CopyRowsImage());
  QApplication::clipboard()->setMimeData(data);
  return true;
}

bool CMorvTblView::Cut() {
  // Rows are deleted only after they have reached the clipboard.
  if (!Copy()) return false;
  grid_->DeleteRowSelection();
  return true;
}

bool CMorvTblView::CanPaste() const {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasFormat(mimeType_);
}

bool CMorvTblView::Paste() {
  if (!CanPaste()) return false;
  return PasteImage(QApplication::clipboard()->mimeData()->data(mimeType_));
}

bool CMorvTblView::PasteImage(const QByteArray& image) {
  QVTMemFile file;
  // A result of 0 from Write counts as failure, so an empty image skips the write and is left to
  // the row reader to judge.
  if (!image.isEmpty() && file.Write(image.constData(), static_cast<std::uint32_t>(image.size())) == 0) {
    showError(QString::fromLatin1(kTransferError));
    return false;
  }
  persistent_QVTMemFile store(file);
  // The position is fixed before the insert, which changes the row count it may come from.
  // Position 4 with 3 rows read makes the loop below visit rows 4, 5 and 6.
  const int position = InsertPosition();
  bool reported = false;
  const int count = InsertRowsFrom(store, position, reported);
  if (count < 0) {
    if (!reported) showError(QString::fromLatin1(kTransferError));
    return false;
  }
  for (int i = 0; i < count; ++i) AfterPasteRow(position + i);
  RefreshAll();
  doc_.SetModifiedFlag();
  return true;
}

// Answers the number of inserted rows, or -1 after a refusal, when the rows already inserted have
// been taken out through DeleteGridRow. The reported flag tells the caller that a row hook
// refused, so no further message is due.
int CMorvTblView::InsertRowsFrom(persistent_store& store, int position, bool& reported) {
  // Taken before reading, because ReadRow may already mark the document modified for rows that are
  // then removed again.
  const bool wasModified = doc_.IsModified();
  int count = 0;
  const TransferResult result = ReadRowTransfer(
      store, position, [this](int row, persistent_store& s) { return ReadRow(row, s); },
      [this](int row) { doc_.DeleteGridRow(row); }, count);
  if (result == TransferResult::kRead) return count;
  // The document is as it was, so is its modified state.
  doc_.SetModifiedFlag(wasModified);
  reported = result == TransferResult::kRowRefused;
  return -1;
}

// In text mode rows cannot be deleted, even if some are selected.
bool CMorvTblView::CanDelete() const {
  return grid_ != nullptr && grid_->GetSelectedCount() > 0 && grid_->GetMode() != kGridEdit;
}

void CMorvTblView::DeleteRows() {
  if (CanDelete()) grid_->DeleteRowSelection();
}

// Uses the bar-separated filter form of Windows file dialogs: "buo" gives "Morv Exportdateien
// *.buo|*.buo||". The Qt dialogs above build their own form.
QString CMorvTblView::RowFileFilter() const {
  const QString ext = QString::fromStdString(rowFileExtension_);
  return QStringLiteral("Morv Exportdateien *.%1|*.%1||").arg(ext);
}

bool CMorvTblView::ExportRows(const std::string& chosen) {
  const std::vector<int> rows = SelectedRows();
  if (chosen.empty() || rows.empty()) return false;
  std::filesystem::path target(chosen);
  // A name without extension gets the window's own, so "rows" becomes "rows.buo", while "rows.txt"
  // is kept.
  if (!target.has_extension() && !rowFileExtension_.empty()) target += "." + rowFileExtension_;
  // The rows go to a new file that replaces the target only in Commit, so an export that fails
  // midway leaves an existing file as it was.
  platform::FileReplacement replacement;
  if (!replacement.Begin(target.string()).ok()) return false;
  bool written = false;
  {
    persistent_file store;
    if (store.open(replacement.new_file().c_str(), "w") == nullptr) return false;
    try {
      WriteRowTransfer(store, rows, [this](int row, persistent_store& s) { WriteRow(row, s); });
      // Output is buffered, so an error such as a full disk may show only when it is flushed; both
      // checks must pass before the target is replaced.
      written = std::fflush(store.stream()) == 0 && std::ferror(store.stream()) == 0;
    } catch (const QVTError&) {
    }
    // Closed before Commit, since Windows may refuse to move a file that is still open.
    store.close();
  }
  return written && replacement.Commit().ok();
}

// AfterPasteRow is not called, unlike in PasteImage, so imported rows keep the content stored in
// the file.
bool CMorvTblView::ImportRows(const std::string& path) {
  SetSelectionMode();
  if (path.empty()) return false;
  persistent_file store;
  if (store.open(path.c_str(), "r") == nullptr) return false;
  const int position = InsertPosition();
  bool reported = false;
  const int count = InsertRowsFrom(store, position, reported);
  store.close();
  if (count < 0) {
    if (!reported) showError(QString::fromLatin1(kTransferError));
    return false;
  }
  RefreshAll();
  doc_.SetModifiedFlag();
  return true;
}

void CMorvTblView::ShowHit(int row) {
  grid_->SetEdit(0, row);
  grid_->EnsureVisible();
  // Clearing first leaves the hit as the only selected row, which InsertPosition and the
  // properties command rely on.
  grid_->UnSelectAll();
  grid_->SelectRow(row);
  RefreshAll();
}

void CMorvTblView::Search(CSearchDoc& settings) {
  // An empty text returns before the document is searched, so the marks of the previous search
  // remain.
  if (settings.GetText().empty()) return;
  doc_.Search(settings);
  if (doc_.Marks().RowHitCount() > 0 && !doc_.Marks().SearchHits().empty()) {
    doc_.Marks().SetCurrentHit(0);
    ShowHit(doc_.Marks().SearchHits().front());
  } else {
    showMessage(qvtwin::ToQString(NotFoundMessage(settings.GetText()).c_str()));
  }
}

void CMorvTblView::NextHit() {
  const std::vector<int>& hits = doc_.Marks().SearchHits();
  if (hits.empty()) return;
  int next = doc_.Marks().CurrentHit() + 1;
  // Wraps round to the first hit: with hits in rows 3, 7 and 12 and the current index 2, next
  // becomes 3, is reset to 0 and row 3 is shown.
  if (next >= static_cast<int>(hits.size())) next = 0;
  doc_.Marks().SetCurrentHit(next);
  ShowHit(hits[static_cast<std::size_t>(next)]);
}

void CMorvTblView::SetCondition(const CString& text) {
  for (int row : SelectedRows()) SetRowCondition(row, text);
  // Evaluated once after the last row has its text, and before the repaint, so that the grid shows
  // the new state.
  doc_.ApplyIfDefs();
  RefreshAll();
  doc_.SetModifiedFlag();
}

// Unlike Search, shows no message when nothing is found, and passes an empty text on to the
// document; the caller gets the hit total to judge by.
int CMorvTblView::SearchForProject(CSearchDoc& settings) {
  doc_.Search(settings);
  if (!doc_.Marks().SearchHits().empty() && doc_.Marks().RowHitCount() > 0) {
    doc_.Marks().SetCurrentHit(0);
    ShowHit(doc_.Marks().SearchHits().front());
  }
  return doc_.Marks().SearchHitTotal();
}

// Does nothing without a grid or outside text mode, so callers need not check the mode before they
// read the document.
void CMorvTblView::EndCellEdit() {
  if (grid_ != nullptr && grid_->GetMode() == kGridEdit) grid_->EndEdit(true);
}

}  // namespace morvui
