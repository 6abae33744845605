/*
 * Shows a range of numbered lines in a modal list and reports the chosen one to the record
 * maintenance. Init stores the item and the receiver, RunModal opens the dialog, and the first
 * show event builds the rows and fits the window to them. Closing by accept sends the choice
 * before the list is emptied; reject sends nothing. Init has to come before RunModal, as the rows
 * are built from the stored item.
 */
#include "Qvt/windows/reports/info_box_dialog.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Qvt/reports/loop_codes.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/controls/list_ctrl_ex.h"

namespace {

// Template 181: 210 × 206 dialog units of the 8-point dialog font.
constexpr int kBoxWidth = 315;
// With base units of 6 by 13 pixels: 210 × 6 / 4 = 315, and 206 × 13 / 8 = 334.75, rounded to 335.
constexpr int kBoxHeight = 335;

QString BoxText(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<int>(text.size())); }

// The number at the start of a line number text (blanks before it allowed); 0 without.
int LineNumber(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

CFinfoBoxDlg::CFinfoBoxDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("InfoBox");
  resize(kBoxWidth, kBoxHeight);
  list_ = new CListCtrlEx(this);
  list_->setObjectName(QString::number(kListId));
  list_->setGeometry(0, 0, kBoxWidth, kBoxHeight);
  list_->setRootIsDecorated(false);
  list_->setHeaderHidden(true);
  list_->setSortingEnabled(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  QObject::connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
}

CFinfoBoxDlg::~CFinfoBoxDlg() = default;

bool CFinfoBoxDlg::Init(CallMeBack* maintenance, InfoBoxItem item) {
  maintenance_ = maintenance;
  item_ = std::move(item);
  return item_.lastLine != 0;
}

int CFinfoBoxDlg::RunModal() {
  return exec() == QDialog::Accepted ? 1 : 0;
}

void CFinfoBoxDlg::showEvent(QShowEvent* event) {
  if (!initialised_) {
    // Set before OnInitDialog, so that the resize at its end is followed by the list and a later
    // show does not fill the list twice.
    initialised_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void CFinfoBoxDlg::OnInitDialog() {
  list_->SetFullRowSel(true);
  const QRect listRect = list_->geometry();
  client_ = size();
  first_ = LineNumber(item_.firstLine);
  // Both ends count: 10 to 14 gives 5 lines. A last line below the first gives 0 and an empty
  // list.
  lineCount_ = std::max(item_.lastLine - first_ + 1, 0);
  if (!item_.title.empty()) setWindowTitle(BoxText(item_.title));

  list_->setColumnCount(3);
  list_->setColumnWidth(0, item_.numberWidth);
  list_->setColumnWidth(1, item_.textWidth);
  list_->setColumnWidth(2, 1);
  Fill();

  const int needed = item_.numberWidth + item_.textWidth + 7;
  const int rowHeight = std::max(list_->sizeHintForRow(0), list_->fontMetrics().height());
  const int rowsPerPage = std::max(listRect.height() / std::max(rowHeight, 1), 2);
  const int width = std::min(needed, client_.width());
  // Room for the lines, at least kMinLines, but never higher than the list was. With a list height
  // of 335 and rows of 16, a page has 20 rows; 3 lines count as 5, and 335 × 5 / 19 gives 88.
  // rowsPerPage is at least 2, so the divisor cannot become 0.
  const int height = std::min(listRect.height(),
                              listRect.height() * std::max(lineCount_, kMinLines) / (rowsPerPage - 1));
  resize(width, height);
}

void CFinfoBoxDlg::Fill() {
  for (int i = 0; i < lineCount_; ++i) {
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, QString::number(first_ + i));
    row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    if (item_.lineText) row->setText(1, BoxText(item_.lineText(first_ + i)));
  }
  // The current line is preselected; one below the first line selects nothing, one past
  // the last selects the last.
  const int current = LineNumber(item_.currentLine);
  if (current >= first_ && lineCount_ > 0) {
    const int row = std::min(current - first_, lineCount_ - 1);
    list_->setCurrentItem(list_->topLevelItem(row));
  }
}

void CFinfoBoxDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!initialised_) return;
  // The list keeps its top-left corner and follows the change of the client area.
  const QSize change = event->size() - client_;
  list_->resize(list_->width() + change.width(), list_->height() + change.height());
  client_ = event->size();
}

void CFinfoBoxDlg::EmptyList() {
  list_->clear();
  list_->setColumnCount(0);
}

void CFinfoBoxDlg::accept() {
  QTreeWidgetItem* selected = list_->selectedItems().isEmpty() ? nullptr : list_->selectedItems().front();
  const int sel = selected != nullptr ? list_->indexOfTopLevelItem(selected) : -1;
  if (sel >= 0 && maintenance_ != nullptr && IsValidCallMeBack(maintenance_)) {
    auto* value = new std::int64_t(static_cast<std::int64_t>(sel) + first_ + 1);
    maintenance_->Call(kEventRecordReady, value, nullptr);
  }
  EmptyList();
  QDialog::accept();
}

void CFinfoBoxDlg::reject() {
  EmptyList();
  QDialog::reject();
}
