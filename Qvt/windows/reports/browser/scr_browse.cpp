/*
 * Keeps the key and link of each row's record, not its fields, and reads the record again through
 * the window's own application when the grid asks for a cell. One main mask serves all rows:
 * lastReadLink_ says whose stored record it holds and has to go to 0 once edits are formatted into
 * it. AddRow appends rows while the run reads ahead; GetGridData fetches texts, follows the edit
 * row and wakes the waiting run. Edits pass from SetGridData into pending_ and reach the table in
 * LeaveRow. Init has to come first, since rows need both applications.
 */
#include "Qvt/windows/reports/browser/scr_browse.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "Qvt/frames/client_wnd.h"
#include "Qvt/qvt_app.h"
#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "platform/window/text.h"
#include "Qvtappl/mask/mask_table_keys.h"

namespace {

// Fields the user never edits here: not editable (N), key continuation and check-hidden.
constexpr std::uint32_t kReadOnlyFieldFlags = 0x02 | 0x10 | 0x80;

// The MDI area of the program's main window; null without one.
QMdiArea* MainArea() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(top))
      if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget())) return area;
  return nullptr;
}

// Accepts null because Init calls it for the window's own application before testing that one; an
// application without the parameter is left as it is.
void NoCancelQuestion(QVTBaseApp* app) {
  if (app == nullptr) return;
  if (DField* cancel = app->Parameters().FileParameter("dpcanceledit"); cancel != nullptr) *cancel = 0;
}

}  // namespace

CScrBrowse::CScrBrowse(QWidget* parent) : QWidget(parent) {
  setWindowTitle(qvtwin::ToQString(kScrBrowseTitle));
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(640, 400);
  grid_ = new QVTGrid;
  grid_->Create(rect(), this, kScrBrowseGridId, this, 0);
  grid_->SetEditPreSelect(true);
  rowsPerPage_ = std::max(1, grid_->GetCountPerPage());
  rows_.Init(kScrBrowseMaxRows);
}

CScrBrowse::~CScrBrowse() {
  if (CQVTApp* owner = WindowListOwner()) owner->RemoveWindow(this);
  // Writes and unlocks through app_, so it has to run before CloseAll. The grid is detached in
  // between because it takes its texts from this object.
  LeaveRow();
  grid_->SetDataObject(nullptr);
  if (app_) app_->CloseAll();
}

int CScrBrowse::Init(const std::vector<BrowseColumn>& columns, QVTBaseApp* runApp, QVTLoopControlWnd* run,
                     std::unique_ptr<QVTBaseApp> ownApp) {
  runApp_ = runApp;
  run_ = run;
  app_ = std::move(ownApp);
  NoCancelQuestion(runApp_);
  NoCancelQuestion(app_.get());
  if (!app_) return 1;
  for (const BrowseColumn& source : columns) {
    // Columns without a known field are skipped, and ids count only those kept: for fields 5, 0, 7
    // with 5 and 7 known, the ids are 0 and 1. ColumnOf relies on the id being the index in
    // columns_.
    DField* field = source.field > 0 ? app_->Files().GetKp(source.field) : nullptr;
    if (field == nullptr) continue;
    const int id = static_cast<int>(columns_.size());
    columns_.push_back({source, field});
    std::string title = field->GetBezeichnung().c_str();
    QVTGrid::TrimHeader(title);
    // The wider of header and field content decides: a title of 4 letters over a field of length
    // 10 gives a width of ten X.
    const int letters = std::max(static_cast<int>(title.size()), static_cast<int>(field->GetLa()));
    int flags = field->GetType() == kFieldNumeric ? kGridColumnRight : 0;
    if (!source.mayChange) flags |= kGridColumnReadOnly;
    grid_->InsertColumn(id, id, title, flags, grid_->GetStringWidth(std::string(static_cast<std::size_t>(letters), 'X')));
  }
  return 0;
}

void CScrBrowse::ShowInFrame() {
  if (parentWidget() == nullptr) {
    if (QMdiArea* area = MainArea()) {
      QMdiSubWindow* frame = area->addSubWindow(this);
      frame->setAttribute(Qt::WA_DeleteOnClose, false);
      // The window list keeps the most recently activated window first.
      QObject::connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] {
        // Without the finishing_ test, an activation during closing could put the window back into
        // the list after OnRunEnded has removed it.
        if (CQVTApp* owner = WindowListOwner(); owner != nullptr && !finishing_) owner->AddWindow(this);
      });
    }
  }
  show();
  if (QMdiSubWindow* frame = Frame()) frame->show();
  if (CQVTApp* owner = WindowListOwner()) owner->AddWindow(this);
}

// addSubWindow makes the frame the widget's parent, so the cast finds it; with another parent or
// none the answer is null.
QMdiSubWindow* CScrBrowse::Frame() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

CString CScrBrowse::Title() const { return kScrBrowseTitle; }

bool CScrBrowse::IsVisible() const { return isVisible(); }

bool CScrBrowse::IsEnabled() const { return isEnabled(); }

void CScrBrowse::BringToTop() {
  if (QMdiSubWindow* frame = Frame(); frame != nullptr && frame->mdiArea() != nullptr) {
    frame->mdiArea()->setActiveSubWindow(frame);
  } else {
    raise();
    activateWindow();
  }
}

const CScrBrowse::Column* CScrBrowse::ColumnOf(int columnId) const {
  if (columnId < 0 || columnId >= static_cast<int>(columns_.size())) return nullptr;
  return &columns_[static_cast<std::size_t>(columnId)];
}

int CScrBrowse::AddRow() {
  if (rows_.Full() || !app_ || runApp_ == nullptr) return readingAhead_ ? 1 : 0;
  QVTMask* runMain = runApp_->Files().MaskAt(1);
  const std::int64_t link = runMain->GetCurrent();
  const char* runKey = masktable::GetAktKey(*runMain, 1);
  if (runKey == nullptr) return readingAhead_ ? 1 : 0;
  const std::string key(runKey, static_cast<std::size_t>(std::max(masktable::GetKeylen(*runMain, 1), 0)));
  // Read through the own application before the row is added, so a record that is already gone
  // takes no row and leaves the flag unchanged.
  if (!ReadRecord(key, link)) return readingAhead_ ? 1 : 0;
  rows_.Append(key, link);
  ++rowCount_;
  if (rowCount_ == 1) {
    grid_->SetMode(kGridEdit);
    grid_->SetEdit(0, 0);
    grid_->setFocus();
  }
  rowsPerPage_ = std::max(1, grid_->GetCountPerPage());
  // With 20 rows per page and the top at row 0, the 41st row ends the reading ahead (0 + 40 < 41).
  // GetGridData starts it again once the top reaches row 2 (2 + 40 > 41); at equality neither side
  // switches.
  if (readingAhead_ && grid_->GetTopIndex() + 2 * rowsPerPage_ < rowCount_) readingAhead_ = false;
  grid_->UpdateRow(-1);
  return readingAhead_ ? 1 : 0;
}

bool CScrBrowse::ReadRow(int row) { return ReadRecord(std::string(rows_.Key(row)), rows_.Link(row)); }

bool CScrBrowse::ReadRecord(const std::string& key, std::int64_t link) {
  if (link == 0 || !app_) return false;
  if (link == lastReadLink_) return true;
  // By the row's key at its link: the table then knows the record as its current one,
  // so that a write rewrites it.
  QVTMask* main = app_->Files().MaskAt(1);
  // The link is compared as well, so that a different record under the same key counts as a failed
  // read. The mask is then cleared, so no fields of a wrong record stay in it.
  if (main->Read(1, key.c_str(), link) != 0 || main->GetCurrent() != link) {
    main->clearbuf();
    lastReadLink_ = 0;
    return false;
  }
  lastReadLink_ = link;
  return true;
}

void CScrBrowse::FollowEditRow() {
  if (grid_->GetMode() != kGridEdit) return;
  const int row = grid_->GetEditRow();
  if (row == enteredRow_) return;
  LeaveRow();
  if (row >= 0 && row < rowCount_) EnterRow(row);
}

void CScrBrowse::EnterRow(int row) {
  QVTMask* main = app_->Files().MaskAt(1);
  enteredRow_ = row;
  enteredLink_ = rows_.Link(row);
  lockHeld_ = false;
  lockRefused_ = false;
  pending_.clear();
  // Locked before the read below, so that the record cannot be changed by another user between
  // reading and editing. A refused lock still lets the row be read and shown.
  if (main->Lock(enteredLink_) != 0) {
    // Another user works on the record: the row stays as it is and cannot be edited.
    lockRefused_ = true;
    RunBeep();
    ShowRunError(kScrBrowseLocked);
  } else {
    lockHeld_ = true;
  }
  // The edits start from the record as it is stored now.
  lastReadLink_ = 0;
  if (ReadRow(row)) app_->SetCopy(*main, 1, kCopyFlagsOfRun);
}

// Does nothing when no row is entered, so closing, the run's end and the destructor can each call
// it without writing twice.
void CScrBrowse::LeaveRow() {
  if (enteredRow_ < 0 || !app_) return;
  QVTMask* main = app_->Files().MaskAt(1);
  if (lockHeld_ && !pending_.empty()) {
    // Drawing other rows may have put their records into the mask. The forced read makes this
    // row's record current again before the edits are laid over it and written.
    lastReadLink_ = 0;
    if (ReadRow(enteredRow_)) {
      for (const auto& [id, value] : pending_) columns_[static_cast<std::size_t>(id)].field->Format(value.c_str());
      // Write takes the link by address; the copy keeps enteredLink_ at the value that was locked
      // and is unlocked below.
      std::int64_t link = enteredLink_;
      if (main->Write(&link) != 0) {
        RunBeep();
        ShowRunError(kScrBrowseWriteFailed);
      }
    } else {
      ShowRunError(kScrBrowseWriteFailed);
    }
    rows_.SetChanged(enteredRow_, 0);
  }
  if (lockHeld_) main->UnLock(enteredLink_);
  lastReadLink_ = 0;
  pending_.clear();
  lockHeld_ = false;
  lockRefused_ = false;
  const int left = enteredRow_;
  // Reset before UpdateRow, so that a cell query arising from the redraw no longer finds the row
  // entered.
  enteredRow_ = -1;
  enteredLink_ = 0;
  grid_->UpdateRow(left);
}

std::string CScrBrowse::GetGridData(int columnId, int row) {
  // The flag is set before ContinueLoop, so AddRow answers that the run goes on and the next cell
  // query does not wake it again.
  if (!readingAhead_ && !finishing_ && run_ != nullptr && !rows_.Full() &&
      grid_->GetTopIndex() + 2 * rowsPerPage_ > rowCount_) {
    readingAhead_ = true;
    run_->ContinueLoop();
  }
  FollowEditRow();
  const Column* column = ColumnOf(columnId);
  if (column == nullptr) return {};
  // A pending edit goes before the stored value, so the user sees what was typed although the
  // table does not have it yet.
  if (row == enteredRow_) {
    if (auto it = pending_.find(columnId); it != pending_.end()) return it->second;
  }
  if (!ReadRow(row)) return {};
  const char* text = column->field->GetData();
  return text != nullptr ? text : "";
}

void CScrBrowse::SetGridData(int columnId, int row, const std::string& text) {
  const Column* column = ColumnOf(columnId);
  if (column == nullptr || row < 0 || row >= rowCount_) return;
  if (row != enteredRow_) {
    LeaveRow();
    EnterRow(row);
  }
  // Tested after EnterRow, because only that call settles whether the lock was granted.
  if (!lockHeld_ || GetGridReadOnly(columnId, row)) {
    RunBeep();
    return;
  }
  std::string value = text;
  if (column->field->GetType() == kFieldNumeric) {
    // Only the first comma is replaced: "12,5" becomes "12.5".
    if (const std::size_t comma = value.find(','); comma != std::string::npos) value[comma] = '.';
  }
  // The check sees the row with its other edits.
  lastReadLink_ = 0;
  if (!ReadRow(row)) return;
  for (const auto& [id, kept] : pending_) columns_[static_cast<std::size_t>(id)].field->Format(kept.c_str());
  column->field->Format(value.c_str());
  if (column->field->PlCheck() != 0) {
    RunBeep();
  } else {
    // Keeps the text as the field formats it, not as typed; a refused value never gets here, and
    // an earlier accepted edit of the cell stays.
    pending_[columnId] = column->field->GetData();
    rows_.SetChanged(row, 1);
  }
  lastReadLink_ = 0;  // the mask holds edits, not the stored record
  grid_->UpdateRow(row);
}

bool CScrBrowse::GetGridReadOnly(int columnId, int row) {
  const Column* column = ColumnOf(columnId);
  if (column == nullptr || !column->source.mayChange) return true;
  if ((column->field->GetFlags() & kReadOnlyFieldFlags) != 0) return true;
  QVTMask* main = app_ ? app_->Files().MaskAt(1) : nullptr;
  // ReadRow finds the record by the key stored when the row was added; a changed key would no
  // longer match it.
  if (main != nullptr && main->FieldFace().KeyFieldTable().IsKeyField(column->field) != 0) return true;
  return row == enteredRow_ && lockRefused_;
}

int CScrBrowse::GetGridTextLimit(int columnId, int /*row*/) {
  const Column* column = ColumnOf(columnId);
  return column != nullptr ? column->field->GetLa() : 0;
}

void CScrBrowse::CloseBrowse() {
  if (finishing_) return;
  finishing_ = true;
  // Ending the edit hands the open editor's text to SetGridData, so it has to come before LeaveRow
  // writes. Browse mode then stops FollowEditRow from entering and locking a row again.
  if (grid_->IsEditing()) grid_->EndEdit(false);
  grid_->SetMode(kGridBrowse);
  LeaveRow();
  // With a run, the window stays until OnRunEnded destroys it; only without one does it delete
  // itself or its frame here.
  if (run_ != nullptr) {
    run_->FinishLoop();
  } else if (QMdiSubWindow* frame = Frame()) {
    frame->deleteLater();
  } else {
    deleteLater();
  }
}

void CScrBrowse::OnRunEnded() {
  // Cleared first, so that nothing below can call the ended run; edits still pending are written
  // all the same.
  run_ = nullptr;
  finishing_ = true;
  if (grid_->IsEditing()) grid_->EndEdit(false);
  LeaveRow();
  if (CQVTApp* owner = WindowListOwner()) owner->RemoveWindow(this);
  hide();
  // The sub-window frame goes with the window (and takes it along).
  if (QMdiSubWindow* frame = Frame()) {
    frame->hide();
    frame->deleteLater();
  } else {
    deleteLater();
  }
}

std::intptr_t CScrBrowse::OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == qvtwin::kWmNotify && wparam == static_cast<std::uintptr_t>(kScrBrowseGridId) &&
      lparam == kGridNotifyEscape) {
    CloseBrowse();
    return 1;
  }
  return 0;
}

void CScrBrowse::closeEvent(QCloseEvent* event) {
  // The window goes when the run has ended.
  event->ignore();
  CloseBrowse();
}

void CScrBrowse::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  grid_->setGeometry(rect());
  // A taller window shows more rows, which moves the reading-ahead limit; the next cell query
  // compares against the new value.
  rowsPerPage_ = std::max(1, grid_->GetCountPerPage());
}

void CScrBrowse::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  grid_->setFocus();
}
