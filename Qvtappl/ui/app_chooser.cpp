// OpenApp and dialog 602. The list box takes the type-ahead keys before its own handling.
#include "Qvtappl/ui/app_chooser.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/ui/type_ahead.h"
#include "platform/text/case_map.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

// List box 1001 with its search text shown in text 1009.
class AppListBox : public QListWidget {
 public:
  // The label is kept as a plain pointer: it belongs to the dialog, which creates it before the
  // list box, so nothing is released here.
  AppListBox(QLabel* search_text, QWidget* parent) : QListWidget(parent), shown_(search_text) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    QString typed = event->text();
    // Zero stands for "not a search key" and sends the key on to the ordinary handling further
    // down.
    char search = 0;
    // Backspace is recognised by its key code before the text test, because it can also arrive
    // with a one-character control text.
    if (event->key() == Qt::Key_Backspace) {
      search = TypeAhead::kBackspace;
    } else if (typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      std::string byte = qvtwin::FromQString(typed);
      if (byte.size() == 1) search = TypeAhead::SearchChar(byte[0]);
    }
    if (search != 0) {
      std::vector<std::string> lines;
      // The texts are gathered in row order on every search key, so the index that Type answers
      // can be used directly as a row.
      for (int i = 0; i < count(); ++i) lines.push_back(qvtwin::FromQString(item(i)->text()));
      int line = search_.Type(search, lines);
      // A negative answer means no row to go to: the current row stays, while the label still
      // shows whatever the search text now is.
      if (line >= 0) setCurrentRow(line);
      shown_->setText(qvtwin::ToQString(search_.Text()));
      return;  // the list box does not see the key
    }
    // The arrow keys and characters that do not search clear the search text; then the
    // list box handles the key.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || !typed.isEmpty()) {
      search_.Clear();
      shown_->clear();
    }
    QListWidget::keyPressEvent(event);
  }

 private:
  QLabel* shown_;
  TypeAhead search_;
};

class OpenAppDialog : public qvtwin::Dialog {
 public:
  // The chooser is held by reference and must outlive the dialog. Its entries must already be in
  // their final order, since preselect, the list rows and the index given to Choose all count the
  // same positions.
  OpenAppDialog(OpenApp& chooser, int preselect, QWidget* parent)
      : qvtwin::Dialog(602, parent), chooser_(chooser) {
    setWindowTitle(QString::fromUtf8("Anwendung öffnen"));
    auto* layout = new QVBoxLayout(this);
    auto* search_text = new QLabel(this);
    qvtwin::SetControlId(search_text, 1009);
    layout->addWidget(search_text);
    list_ = new AppListBox(search_text, this);
    qvtwin::SetControlId(list_, 1001);
    layout->addWidget(list_);
    // The buttons keep their natural width, side by side at the right.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(qvtwin::kIdOk, "OK", true));
    buttons->addWidget(MakeButton(qvtwin::kIdCancel, "Abbruch"));
    layout->addLayout(buttons);
    for (const AppChoice& entry : chooser_.Entries())
      list_->addItem(qvtwin::ToQString(entry.display_name));
    // Measuring needs the filled list, and so does selecting a row. With no entries the selection
    // has no effect, and OnOK then refuses to close.
    SizeListToEntries();
    list_->setCurrentRow(preselect);
    list_->setFocus();
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
  }

 protected:
  // Serves the OK button and the double click. A current row can exist without being selected, for
  // example after Ctrl and a click, so both are tested. Choose runs before the dialog ends, so the
  // result is ready when DoModal returns.
  void OnOK() override {
    int row = list_->currentRow();
    if (row < 0 || list_->selectedItems().isEmpty()) return;  // nothing selected: stay open
    chooser_.Choose(row);
    EndDialog(qvtwin::kIdOk);
  }

 private:
  static constexpr int kMaxVisibleEntries = 15;
  static constexpr int kMinVisibleEntries = 6;
  static constexpr int kMinWidthChars = 30;

  // Wide enough for the longest entry beside the vertical scroll bar, so no name is cut
  // and no horizontal scroll bar appears; as high as the entries (up to a limit).
  void SizeListToEntries() {
    const QFontMetrics metrics(list_->font());
    // Thirty times the width of an x is the least width, so short names do not give a narrow list.
    int widest = metrics.horizontalAdvance(QString(kMinWidthChars, 'x'));
    for (int i = 0; i < list_->count(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(list_->item(i)->text()));
    const int frame = 2 * list_->frameWidth();
    const int scroll_bar = list_->verticalScrollBar()->sizeHint().width();
    const int item_margin = 2 * list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    list_->setMinimumWidth(widest + frame + scroll_bar + item_margin);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height covers 6 to 15 rows: 3 entries still get 6, and 40 entries get 15 and scroll.
    // With rows of 20 pixels and a frame of 2, the latter gives 15 * 20 + 2 = 302.
    const int rows = std::clamp(list_->count(), kMinVisibleEntries, kMaxVisibleEntries);
    // For an empty list sizeHintForRow answers -1; the font height then takes over.
    const int row_height = std::max(list_->sizeHintForRow(0), metrics.height());
    list_->setMinimumHeight(rows * row_height + frame);
  }

  OpenApp& chooser_;
  QListWidget* list_;
};

// Works on its own copy, so the entries keep their spelling.
std::string ChooserLower(std::string text) {
  platform::LowerInPlace1252(text.data(), text.size());
  return text;
}

}  // namespace

// Equal names may change their order: B1, B2, A with B1 and B2 named alike becomes A, B2, B1. A
// sorted list is left untouched, as only a strictly greater name is exchanged.
void SortAppChoices(std::vector<AppChoice>& entries) {
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      if (entries[i].display_name > entries[j].display_name) std::swap(entries[i], entries[j]);
    }
  }
}

// Compares the application name, not the displayed one. An empty list also gives 0, so the result
// is not proof that an entry exists.
int PreselectedAppIndex(const std::vector<AppChoice>& entries, const std::string& default_name) {
  int index = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].app_name == default_name) index = static_cast<int>(i);
  }
  return index;
}

OpenApp::OpenApp(QWidget* parent) : OpenApp(ReadApplicationChoices(), parent) {}

OpenApp::OpenApp(std::vector<AppChoice> entries, QWidget* parent)
    : entries_(std::move(entries)), parent_(parent) {}

OpenApp::~OpenApp() = default;

// Sorting happens in place, so a GetApp pointer fetched before the first run may afterwards show
// another entry. Cancelling does not touch an earlier choice.
int OpenApp::DoModal() {
  SortAppChoices(entries_);
  QWidget* parent = parent_;
  if (parent == nullptr) {
    if (qvtwin::MessageTarget* main = MainWindowTarget()) parent = main->Widget();
  }
  OpenAppDialog dialog(*this, PreselectedAppIndex(entries_, default_name_), parent);
  return dialog.DoModal();
}

// The index is not checked and must be a valid position in the sorted entries.
void OpenApp::Choose(int index) {
  chosen_ = index;
  file_name_ = entries_[static_cast<std::size_t>(index)].file_name;
  short_name_ = entries_[static_cast<std::size_t>(index)].app_name;
}

// The pointer leads into entries_ and lives no longer than this object.
const AppChoice* OpenApp::GetApp() const {
  return chosen_ < 0 ? nullptr : &entries_[static_cast<std::size_t>(chosen_)];
}

const AppChoice* OpenApp::GetApp(const std::string& app_name) const {
  std::string wanted = ChooserLower(app_name);
  for (const AppChoice& entry : entries_) {
    if (ChooserLower(entry.app_name) == wanted) return &entry;
  }
  return nullptr;
}

const AppChoice* OpenApp::GetApp(int shortcut) const {
  for (const AppChoice& entry : entries_) {
    if (entry.shortcut == shortcut) return &entry;
  }
  return nullptr;
}
