// The field chooser. Filling the three lists moves their current rows, which must not
// count as the user's choice: ShowTable has no current table while it fills, so those
// changes are not remembered, and selects the table's remembered line afterwards.
#include "Qvt/dialogs/ex_file_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <charconv>
#include <string>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/ui/controls/list_box_helper.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

// "%4d".
QString FieldNumberText(std::int32_t number) {
  // Sixteen characters hold any 32-bit number, at most a sign and ten digits. No terminator is
  // written, so the text is bounded by the returned end pointer.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::string text(digits, end);
  // Shorter numbers are padded on the left: 7 becomes three blanks and "7", while 12345 keeps its
  // five digits.
  if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
  return QString::fromLatin1(text);
}

}  // namespace

CExFileDlg::CExFileDlg(QWidget* ownerWindow, FieldChooserOwner* owner, QVTBaseApp& app, bool modal)
    : qvtwin::Dialog(184, ownerWindow),
      owner_(owner),
      app_(app),
      modal_(modal),
      tableList_(new QListWidget(this)),
      labels_(new ListBoxHelper(this)),
      symbols_(new ListBoxHelper(this)),
      numbers_(new ListBoxHelper(this)) {
  setWindowTitle(QStringLiteral("Externe Tabellen"));
  qvtwin::SetControlId(tableList_, kTableList);
  qvtwin::SetControlId(labels_, kLabelList);
  qvtwin::SetControlId(symbols_, kSymbolList);
  qvtwin::SetControlId(numbers_, kNumberList);
  auto* grid = new QGridLayout;
  struct Column {
    const char* caption;
    QListWidget* list;
    int stretch;
  };
  const Column columns[] = {
      {"Datei", tableList_, 2}, {"Bezeichnung", labels_, 4}, {"Symbol", symbols_, 3}, {"Nr.", numbers_, 1}};
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(new QLabel(QString::fromUtf8(columns[i].caption), this), 0, i);
    grid->addWidget(columns[i].list, 1, i);
    grid->setColumnStretch(i, columns[i].stretch);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, QStringLiteral("Schliessen")));
  buttons->addWidget(MakeButton(kInputButton, QStringLiteral("Eingabe")));
  layout->addLayout(buttons);
  resize(560, 320);

  // Qt reports -1 when the list has no current row; that shows no table.
  connect(tableList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row != current_) ShowTable(row);
  });
  for (ListBoxHelper* list : {labels_, symbols_, numbers_}) {
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) { Remember(row); });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, list](QListWidgetItem* item) { Choose(list->row(item)); });
  }

  if (!modal_) {
    // Not modal: the owner keeps working while the chooser is open.
    ShowModeless();
    if (ownerWindow != nullptr) {
      // Outer rectangles, frames included: the frame's size is known once it is shown.
      const QRect outer = ownerWindow->isWindow()
                              ? ownerWindow->frameGeometry()
                              : QRect(ownerWindow->mapToGlobal(QPoint(0, 0)), ownerWindow->size());
      const QRect own = frameGeometry();
      // QRect::right() is the last pixel inside, hence the + 1: an owner at x 100 with width 800
      // has right() 899, and a chooser 560 wide goes to 340, so both end at 899.
      move(outer.right() - own.width() + 1, outer.bottom() - own.height() + 1);
    }
  }
}

void CExFileDlg::OnInitDialog() {
  // Places count from 1 and empty ones are skipped, so a row of the table list is an index into
  // tables_ and not a place: with places 1 and 3 filled, row 1 is place 3. The limit keeps each
  // row inside remembered_.
  for (std::int32_t place = 1; place <= app_.Files().PlaceCount() && tables_.size() < kMaxTables; ++place) {
    QVTMask* mask = app_.Files().MaskAt(place);
    if (mask == nullptr) continue;
    tables_.push_back(mask);
    tableList_->addItem(qvtwin::ToQString(mask->GetTableName()));
  }
  labels_->SetPartner1(symbols_);
  labels_->SetPartner2(numbers_);
  symbols_->SetPartner1(labels_);
  symbols_->SetPartner2(numbers_);
  numbers_->SetPartner1(labels_);
  numbers_->SetPartner2(symbols_);
  // This fills the field lists through currentRowChanged, since current_ is still -1 and differs
  // from row 0. Without tables the lists stay empty and current_ stays -1.
  if (!tables_.empty()) tableList_->setCurrentRow(0);
  labels_->setFocus();
}

void CExFileDlg::ShowTable(int index) {
  QVTMask* mask = tables_.at(static_cast<std::size_t>(index));
  // remembered_ starts with zeros, so a table shown for the first time selects its first line.
  const int line = remembered_[static_cast<std::size_t>(index)];
  current_ = -1;  // the lists' changes while filling are no choice of the user
  for (QListWidget* list : {static_cast<QListWidget*>(labels_), static_cast<QListWidget*>(symbols_),
                            static_cast<QListWidget*>(numbers_)}) {
    list->setUpdatesEnabled(false);
    list->clear();
  }
  fields_.clear();
  // The mask counts its fields from 1, the rows from 0: FieldAt(1) is row 0. fields_ and the three
  // lists grow together, so one row number serves all four.
  for (std::int32_t i = 1; i <= mask->FieldCount(); ++i) {
    DField* field = mask->FieldFace().FieldAt(i);
    fields_.push_back(field);
    labels_->addItem(qvtwin::ToQString(field->GetBezeichnung()));
    symbols_->addItem(qvtwin::ToQString(field->Symbol().View()));
    numbers_->addItem(FieldNumberText(app_.Files().GetFieldsNumber(field)));
  }
  for (QListWidget* list : {static_cast<QListWidget*>(labels_), static_cast<QListWidget*>(symbols_),
                            static_cast<QListWidget*>(numbers_)}) {
    list->setUpdatesEnabled(true);
  }
  // Set before the selection below, from where on row changes count for this table again.
  current_ = index;
  // A table without fields has a count of 0, so nothing is selected.
  if (line < labels_->count()) {
    labels_->setCurrentRow(line);
    labels_->scrollToItem(labels_->item(line));
  }
}

// Drops what arrives while ShowTable fills (current_ is -1) and the -1 of a list without a current
// row; either would be a wrong index or line.
void CExFileDlg::Remember(int line) {
  if (current_ >= 0 && line >= 0) remembered_[static_cast<std::size_t>(current_)] = line;
}

void CExFileDlg::Choose(int line) {
  // Enter in an empty table arrives here with -1.
  if (line < 0 || line >= static_cast<int>(fields_.size())) return;
  if (owner_ != nullptr) owner_->OnFieldChosen(*fields_[static_cast<std::size_t>(line)]);
}

// Takes the line of "Symbol" whichever list has the focus. The dialog is not ended, so the user
// can choose several fields in turn.
void CExFileDlg::OnOK() { Choose(symbols_->currentRow()); }

bool CExFileDlg::OnKeyPress(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  OnOK();
  return true;
}

void CExFileDlg::OnCommand(int id) {
  if (id == kInputButton && owner_ != nullptr) owner_->OnFieldInput();
}

void CExFileDlg::OnCancel() {
  // A modal chooser neither calls OnChooserClosed nor deletes itself; it stays with its creator.
  if (modal_) {
    EndDialog(qvtwin::kIdCancel);
    return;
  }
  // The owner is told while the chooser still exists. deleteLater waits for the event loop, so
  // this handler can return before the object goes.
  if (owner_ != nullptr) owner_->OnChooserClosed();
  EndDialog(qvtwin::kIdCancel);
  deleteLater();
}
