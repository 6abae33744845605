/*
 * Shows the records of a run in a grid with key edits above it and lets the user search, choose
 * rows, run context entries or change the layout. SetSource must come before PreModal, which loads
 * the form, builds the controls and columns, creates the feed and starts the loop thread last. The
 * feed then takes its rows from the form, and the grid fetches their texts through GetGridData. To
 * close, End either asks a live run to finish and leaves the rest to OnRunEnded, or ends the modal
 * loop at once.
 */
#include "Qvt/windows/reports/info_list_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <algorithm>
#include <thread>

#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/windows/reports/designer_launch.h"
#include "Qvt/qvt_app.h"
#include "Qvt/runtime_config.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/base/callmeback.h"
#include "platform/window/gui_thread.h"
#include "platform/window/message_target.h"

namespace {

constexpr int kControlRowHeight = 20;
constexpr int kGridAlignRight = 1;  // column flag of a right-aligned column

// Table texts are code page 1252; Qt sees Latin-1 (the letters of the German labels agree).
QString FromTable(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<int>(text.size())); }
std::string ToTable(const QString& text) { return text.toLatin1().toStdString(); }

// The field's label cut before the first "*" or ":", trimmed.
std::string KeyLabel(const DField& field) {
  std::string label = field.GetBezeichnung().c_str();
  // A label without either mark is kept whole, since substr then gets npos as its length. " Nummer
  // : x" gives "Nummer", and a label of blanks only gives an empty text.
  label = label.substr(0, label.find_first_of("*:"));
  const auto first = label.find_first_not_of(' ');
  const auto last = label.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : label.substr(first, last - first + 1);
}

}  // namespace

CFinfoDlg::CFinfoDlg(CallMeBack* owner, QWidget* parent) : FGridDlg(parent, 0x1), owner_(owner) {
  timer_.setSingleShot(true);
  timer_.setInterval(infolist::kSearchDelayMs);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Search(); });
}

CFinfoDlg::~CFinfoDlg() {
  timer_.stop();
  if (source_.program != nullptr) source_.program->RemoveWindow(this);
  // The grid reads its cells through this object, so it is detached before the feed is destroyed.
  Grid().SetDataObject(nullptr);
  if (source_.release) source_.release();
}

void CFinfoDlg::SetSource(Source source) { source_ = std::move(source); }

QLineEdit* CFinfoDlg::KeyEdit(int index) const {
  return index >= 0 && index < KeyEditCount() ? keyEdits_[static_cast<std::size_t>(index)] : nullptr;
}

bool CFinfoDlg::PreModal() {
  if (source_.mask != nullptr) {
    setWindowTitle(FromTable(std::string(source_.mask->GetFullName().c_str()) + " - Info"));
  }
  Grid().SetMode(multiple_ ? kGridSelectRows : kGridSelectRow);
  Grid().SetDataObject(this);

  // x is the next free pixel in the control row. The button and then LayOutKeyEdits move it right,
  // and its final value is kept in controlsRight_ for the width, here and after a reload.
  int x = 0;
  if (source_.formatAllowed && source_.app != nullptr) {
    formatButton_ = new QPushButton(QStringLiteral("  Format  "), this);
    formatButton_->setObjectName(QString("button%1").arg(kFormatButtonId));
    formatButton_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    formatButton_->setGeometry(0, 0, formatButton_->sizeHint().width(), kControlRowHeight);
    formatButton_->show();
    x = formatButton_->geometry().right() + 1;
    QObject::connect(formatButton_, &QPushButton::clicked, this, [this] { EditInDesigner(); });
    Controls().push_back(formatButton_);
  }
  LayOutKeyEdits(x);
  controlsRight_ = x;
  // The form is loaded before the columns are inserted and before the hooks are filled, because
  // LoadForm sets source_.columns, source_.cells and source_.accept.
  if (source_.app != nullptr && source_.mask != nullptr) loadFailed_ = LoadForm();
  InsertColumns();
  FitWidthToColumns(controlsRight_);

  if (source_.loop != nullptr && source_.run != nullptr && source_.mask != nullptr) {
    InfoListFeed::Hooks hooks;
    // The hooks take copies of these callbacks. The ones from LoadForm go through form_ and not
    // through a particular document, so they still work after a reload has replaced it.
    hooks.accept = source_.accept;
    hooks.cells = source_.cells;
    hooks.top_row = [this] { return Grid().GetTopIndex(); };
    hooks.row_added = [this](int row) {
      Grid().UpdateRow(-1);
      if (row == 0) Grid().SelectRow(0);
    };
    // The run may end on another thread, so the handling is posted to the GUI thread. The guarded
    // pointer is tested there, and a list destroyed in the meantime is left alone.
    QPointer<CFinfoDlg> self(this);
    hooks.run_ended = [self] {
      qvtwin::PostToGuiThread([self] {
        if (self != nullptr) self->OnRunEnded();
      });
    };
    // At least one row, even for a grid too small to show any. With 20 rows a page and 4 pages the
    // feed holds 80 rows beyond the top row.
    const int rowsPerPage = std::max(Grid().GetCountPerPage(), 1);
    feed_ = std::make_unique<InfoListFeed>(*source_.loop, *source_.run, *source_.mask, source_.keyPath,
                                           infolist::ReadAheadMargin(rowsPerPage, source_.maxPages > 0
                                                                                     ? source_.maxPages
                                                                                     : MaxFinfoPages()),
                                           std::move(hooks));
    // After a failed load the feed tells the run to finish at its start event, and the run's end
    // then closes the list.
    feed_->SetLoadFailed(loadFailed_);
    source_.run->SetParent(feed_.get());
    // With the list as its parent the run's progress window is made but never shown.
    source_.run->CreateProgressWindow(this);
  }
  if (source_.program != nullptr) source_.program->AddWindow(this);
  FGridDlg::PreModal();
  Grid().setFocus();
  ready_ = true;
  // The thread starts last: its first events go straight to the feed, which needs the hooks, the
  // columns and the grid in place.
  if (feed_ != nullptr) source_.run->StartLoopThread();
  return true;
}

// Answers true on failure, the value loadFailed_ holds. A failure inside Load leaves no columns.
// If finding the path throws during a reload, Load is not reached, and the earlier document and
// its columns stay in use.
bool CFinfoDlg::LoadForm() {
  std::string message;
  try {
    std::string path;
    if (source_.browseName.empty()) {
      path = InfoListForm::DefaultPath(*source_.app);
    } else {
      SString name(source_.browseName.c_str());
      const SString found = source_.app->FindUserFormular(name);  // refuses names outside the folders
      path.assign(found.GetData(), static_cast<std::size_t>(found.Len()));
    }
    message = form_.Load(*source_.app, *source_.mask, path, source_.tempText);
  } catch (const QVTError& error) {
    message = error.ErrorText().GetData();
  }
  source_.columns = form_.Columns();
  source_.cells = [this] { return form_.Cells(); };
  source_.accept = [this] { return form_.Accept(); };
  if (message.empty()) return false;
  ShowErrorDialog(message.c_str());
  return true;
}

void CFinfoDlg::InsertColumns() {
  int id = 0;
  for (const Column& column : source_.columns) {
    // The id is the column's position in the form. GetGridData passes it to the feed as the index
    // into a row's cells, so the two must stay equal.
    Grid().InsertColumn(id, id, column.title, column.numeric ? kGridAlignRight : 0, column.width);
    ++id;
  }
}

void CFinfoDlg::EditInDesigner() {
  if (source_.app == nullptr) return;
  if (designer_ == nullptr) designer_ = std::make_unique<DesignerLaunch>(source_.designerProgram);
  std::string path;
  try {
    path = InfoListForm::DefaultPath(*source_.app);
  } catch (const QVTError& error) {
    ShowErrorDialog(error.ErrorText().GetData());
    return;
  }
  // The callback may come after the list has gone, so it holds a guarded pointer and not this.
  QPointer<CFinfoDlg> self(this);
  (void)designer_->Start(path, [self] {
    if (self != nullptr) self->ReloadForm();
  });
  Grid().setFocus();
}

void CFinfoDlg::ReloadForm() {
  if (!ready_) return;
  timer_.stop();
  const auto reload = [this] {
    Grid().DeleteColumn(0, -1);
    loadFailed_ = LoadForm();
    InsertColumns();
    FitWidthToColumns(controlsRight_);
    ++reloads_;
  };
  // The run's record test reads the document: it changes only while the loop waits.
  if (feed_ == nullptr || !feed_->Restart([] {
        QCoreApplication::processEvents();
        std::this_thread::yield();
      }, reload)) {
    // Without a feed no run reads the document, so the form is reloaded at once. When Restart
    // answers false the run has ended and reload was not called: the old form stays.
    if (feed_ == nullptr) reload();
    return;
  }
  Grid().UnSelectAll();
  Grid().UpdateRow(-1);
}

void CFinfoDlg::LayOutKeyEdits(int& x) {
  if (source_.mask == nullptr) return;
  QVTMaskKey key(source_.mask->FieldFace(), source_.keyPath);
  const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const QFontMetrics metrics(font);
  // A key path with more fields than kMaxKeyEdits gets edits for its leading fields only.
  const int fields = std::min<int>(key.Key().FieldCount(), infolist::kMaxKeyEdits);
  for (int i = 0; i < fields; ++i) {
    const DField& field = *key.Key().Field(i);
    const int length = std::max(field.GetLa(), 1);
    auto* label = new QLabel(FromTable(" " + KeyLabel(field) + " :"), this);
    label->setFont(font);
    label->setGeometry(x, 0, metrics.horizontalAdvance(label->text()) + 2, kControlRowHeight);
    label->show();
    x = label->geometry().right() + 1;
    auto* edit = new QLineEdit(this);
    edit->setFont(font);
    edit->setObjectName(QString("key%1").arg(kFirstKeyEditId + i));
    edit->setMaxLength(length);
    edit->setGeometry(x, 0, metrics.horizontalAdvance(QString(length, QChar('M'))) + 6, kControlRowHeight);
    edit->show();
    x = edit->geometry().right() + 1;
    // What the person types searches; a text the list puts there itself does not.
    QObject::connect(edit, &QLineEdit::textEdited, this, [this] { OnKeyEditChange(); });
    keyLabels_.push_back(label);
    keyEdits_.push_back(edit);
    // BuildSearchText steps from field to field by these widths, so edits and widths must be added
    // together and in key order. The edit takes no more characters than this width.
    keyWidths_.push_back(length);
    Controls().push_back(edit);
  }
  // The grid goes to the front, ahead of the Format button that PreModal has already added.
  Controls().insert(Controls().begin(), &Grid());
}

void CFinfoDlg::FitWidthToColumns(int controlsRight) {
  const int total = Grid().GetTotalWidth();
  // A window no wider than its columns keeps its size. With columns of 300, controls ending at 420
  // and a window of 600, the width becomes 420, so that the key edits stay visible.
  if (total >= width()) return;
  resize(std::max(total, controlsRight), height());
}

void CFinfoDlg::OnKeyEditChange() {
  std::vector<std::string> texts;
  for (QLineEdit* edit : keyEdits_) texts.push_back(ToTable(edit->text()));
  searchText_ = infolist::BuildSearchText(texts, keyWidths_);
  // Restarted on every key, so that the search runs once the typing pauses. The typing
  // alone decides: the list's window need not be the active one (a modal list over a
  // window that kept the activation still takes the keys sent to its edit).
  timer_.start();
}

void CFinfoDlg::Search() {
  // The timer can fire before the run's start event, after the run has ended or while the list
  // closes; there is then no loop to restart.
  if (!ready_ || feed_ == nullptr || !feed_->Running()) return;
  ++searches_;
  // Events must be handled during the wait: the loop thread may itself be waiting for the GUI
  // thread to take a row, and a plain block would hold up both.
  const bool restarted = feed_->Search(searchText_, [] {
    QCoreApplication::processEvents();
    std::this_thread::yield();
  });
  if (!restarted) return;
  // The rows were cleared, so a selection by the old row numbers would point at other records.
  Grid().UnSelectAll();
  Grid().UpdateRow(-1);
}

void CFinfoDlg::ChooseSelectedRows() {
  timer_.stop();
  // With nothing selected the list stays open.
  if (Grid().GetSelectedCount() == 0 || feed_ == nullptr) return;
  for (int row = Grid().FindFirstSelRow(); row >= 0; row = Grid().FindNextSelRow()) {
    const std::int64_t link = feed_->RowList().Link(row);
    // The owner is tested for each row and not once before the loop, so one that goes away while
    // it takes a row is not called for the next.
    if (owner_ != nullptr && IsValidCallMeBack(owner_)) {
      // Each link travels as a heap copy of its own, which the window neither keeps nor frees.
      auto* owned = new std::int64_t(link);
      owner_->Call(kEventRecordReady, owned, nullptr);
    }
  }
  result_ = kResultChosen;
  End();
}

void CFinfoDlg::Cancel() {
  timer_.stop();
  result_ = kResultCancelled;
  End();
}

void CFinfoDlg::End() {
  // The window can stay up between FinishLoop and the run's end, and a further key or click in
  // that time must not start the closing again.
  if (ending_) return;
  ending_ = true;
  // From here a search, a reload and the context menu are refused.
  ready_ = false;
  // The columns go before the rows so that the grid has no cell left to fetch: a fetch from an
  // emptied feed could tell a paused run to read on.
  Grid().DeleteColumn(0, -1);
  if (feed_ != nullptr) feed_->ClearRows();
  Grid().UpdateRow(-1);
  if (feed_ != nullptr && feed_->Running()) {
    source_.run->FinishLoop();  // the run's end event closes the window
  } else {
    // The run has not started yet: a finish now would be lost to the command its start
    // sets, and once the list is gone the run would read alone and report "nothing read"
    // in a box nobody answers. It is cancelled instead, which its start takes up.
    if (feed_ != nullptr) source_.run->CancelFromWindow();
    EndModalLoop(result_);
  }
}

void CFinfoDlg::OnRunEnded() {
  // The destructor removes the window as well, which covers a list that closes without passing
  // through here.
  if (source_.program != nullptr) source_.program->RemoveWindow(this);
  if (!ending_) {
    // The run ended on its own (a failed document): the list closes as cancelled.
    if (result_ == 0) result_ = kResultCancelled;
    ending_ = true;
  }
  EndModalLoop(result_);
}

QMenu* CFinfoDlg::MakeContextMenu() {
  if (!ready_ || Grid().GetSelectedCount() != 1 || source_.contextJobs.empty()) return nullptr;
  auto* menu = new QMenu(this);
  // Both ends of the command range count, hence the + 1. Entries beyond it get no menu item,
  // because OnContextCommand would refuse their numbers.
  const int count = std::min<int>(static_cast<int>(source_.contextJobs.size()),
                                  kLastContextCommand - kFirstContextCommand + 1);
  for (int index = 0; index < count; ++index) {
    const int number = kFirstContextCommand + index;
    QAction* action = menu->addAction(FromTable(source_.contextJobs[static_cast<std::size_t>(index)].name.c_str()));
    action->setData(number);
    QObject::connect(action, &QAction::triggered, this, [this, number] { OnContextCommand(number); });
  }
  return menu;
}

void CFinfoDlg::contextMenuEvent(QContextMenuEvent* event) {
  // The menu is a child of the window, but freeing it here after exec keeps menus from piling up
  // with each right click.
  std::unique_ptr<QMenu> menu(MakeContextMenu());
  if (menu == nullptr) return;
  menu->exec(event->globalPos());
}

void CFinfoDlg::OnContextCommand(int number) {
  if (number < kFirstContextCommand || number > kLastContextCommand) return;
  // The program's own job for the number comes first; the list's entry runs only when there is
  // none or it answers false.
  if (source_.runJobByKey && source_.runJobByKey(number)) return;
  RunContextJob(number);
}

void CFinfoDlg::RunContextJob(int number) {
  const std::size_t index = static_cast<std::size_t>(number - kFirstContextCommand);
  if (index >= source_.contextJobs.size()) return;
  // A copy, because the number is written into it and the work below runs later on the loop thread
  // with its own captured entry.
  AppRecord entry = source_.contextJobs[index];
  entry.commandId = number;
  if (entry.subJob == kSubJobOnRecord) {
    timer_.stop();
    const int row = Grid().FindFirstSelRow();
    // The work needs a selected row for its link and a live loop to read it; without either the
    // command does nothing.
    if (row < 0 || feed_ == nullptr || source_.loop == nullptr || !feed_->Running()) return;
    // The loop reads the record and hands the entry to the application on its own thread.
    if (source_.runOnRecord)
      source_.loop->PostRecordWork(feed_->RowList().Link(row), [run = source_.runOnRecord, entry] { run(entry); });
    return;
  }
  if (source_.executeMenuJob) source_.executeMenuJob(number);
}

std::intptr_t CFinfoDlg::OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  // The grid's notifications carry their code in lparam. Codes not handled here go on to the base
  // class, like every other message.
  if (message == qvtwin::kWmNotify && wparam == static_cast<std::uintptr_t>(kGridId)) {
    switch (lparam) {
      case kGridNotifyDoubleClick:
      case kGridNotifyEnter:
        ChooseSelectedRows();
        return 1;
      case kGridNotifyEscape:
        Cancel();
        return 1;
      default:
        break;
    }
  }
  return FGridDlg::OnMessage(message, wparam, lparam);
}

void CFinfoDlg::keyPressEvent(QKeyEvent* event) {
  // Serves keys that reach the window itself, such as Return or Escape in a key edit, which the
  // line edit passes on. The grid reports its own through OnMessage.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ChooseSelectedRows();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  FGridDlg::keyPressEvent(event);
}

void CFinfoDlg::closeEvent(QCloseEvent* event) {
  // The window may not close by itself: Cancel starts the ordered end, and a live run must finish
  // before the modal loop is left.
  event->ignore();
  Cancel();
}

CString CFinfoDlg::Title() const { return CString(ToTable(windowTitle()).c_str()); }

void CFinfoDlg::BringToTop() {
  raise();
  activateWindow();
}

std::string CFinfoDlg::GetGridData(int column_id, int row) {
  // The grid names the column first, the feed the row. A fetch is more than a read: near the end
  // of the held rows it makes a paused run go on.
  return feed_ != nullptr ? feed_->Cell(row, column_id) : std::string();
}

int CFinfoDlg::GetGridRowCount() { return feed_ != nullptr ? feed_->RowCount() : 0; }
