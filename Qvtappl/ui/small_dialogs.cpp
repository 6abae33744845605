// The small dialogs. The text file of 606 is read and written through the engine's file
// handle (its paths go through the platform's path function); its lines end in carriage
// return and line feed in the file and in line feed alone in the edit field.
#include "Qvtappl/ui/small_dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "Qvtappl/ui/error_dialog.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not found again. For "\n" to "\r\n" in "a\nb", the match at 1 gives "a\r\nb" and the search goes
// on at 3; resuming at 2 would find the same line feed endlessly.
std::string SmallReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The whole file, or an empty text when it cannot be read.
std::string SmallReadFile(const std::string& path) {
  FileHandle file;
  if (file.Open(path.c_str(), FileHandle::kShareDenyNone, 0, true) != FileHandle::kOpened) return {};
  std::string text;
  try {
    std::int64_t size = file.FileSize();
    // A negative size counts as an empty file; cast directly to an unsigned size it would ask for
    // a huge buffer.
    text.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)));
    int read = text.empty() ? 0 : file.FRead(text.data(), static_cast<int>(text.size()), 0);
    // The text is cut to the count actually read, so a short read leaves no zero bytes at the end
    // and a negative count gives an empty text.
    text.resize(static_cast<std::size_t>(std::max(0, read)));
  } catch (const QVTError&) {
    // An error during reading discards the whole buffer, which may already be sized and partly
    // filled.
    text.clear();
  }
  file.Close();
  return text;
}

}  // namespace

// Only the controls are built here. The lines, title and default arrive through the setters after
// construction, so the list is filled and sized in OnInitDialog.
CListboxDlg::CListboxDlg(QWidget* parent) : qvtwin::Dialog(605, parent) {
  setWindowTitle("Dialog");
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  qvtwin::SetControlId(list_, 1001);
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeButton(qvtwin::kIdOk, "OK", true));
  buttons->addStretch();
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, "Abbruch"));
  layout->addLayout(buttons);
  // The dialog follows its contents: when OnInitDialog gives the list its fixed size, the window
  // takes the matching size and the user cannot change it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

// Sizes the list by its text: as wide as the longest line's count of "X", at least 24, and one
// line higher than the visible lines. 3 lines give a height of 4 line spacings, 40 lines are
// capped at 15 and give 16. The length in bytes is the length in characters, as the texts are
// 1252.
void CListboxDlg::OnInitDialog() {
  const int visible = std::min<int>(kMaxVisibleLines, static_cast<int>(lines_.size()));
  std::size_t longest = kMinWidthChars;
  for (const std::string& line : lines_) longest = std::max(longest, line.size());
  QFontMetrics metrics(QApplication::font());
  list_->setFixedSize(metrics.horizontalAdvance(QString(static_cast<int>(longest), 'X')),
                      metrics.lineSpacing() * (visible + 1));
  for (const std::string& line : lines_) list_->addItem(qvtwin::ToQString(line));
  setWindowTitle(qvtwin::ToQString(title_));
  // A default outside the list, or any default with an empty list, is ignored and selects nothing
  // here.
  if (default_line_ >= 0 && default_line_ < list_->count()) list_->setCurrentRow(default_line_);
  list_->setFocus();
}

// The row serves as index into lines_ because OnInitDialog adds the items one for one in that
// order. With no current item the index is -1 and the text empty, and lines_ is not touched. The
// results are stored before the dialog ends, for the caller to read afterwards.
void CListboxDlg::OnOK() {
  selected_ = list_->currentItem() == nullptr ? -1 : list_->currentRow();
  selected_text_ = selected_ < 0 ? std::string() : lines_[static_cast<std::size_t>(selected_)];
  EndDialog(qvtwin::kIdOk);
}

CTextboxDlg::CTextboxDlg(const std::string& file, const std::string& title, QWidget* parent)
    : qvtwin::Dialog(606, parent), file_(file), title_(title) {
  auto* layout = new QVBoxLayout(this);
  auto* edit = new QPlainTextEdit(this);
  qvtwin::SetControlId(edit, 1001);
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(edit);
  // The buttons keep their natural width, side by side at the right.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeButton(qvtwin::kIdOk, "&OK", true));
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, "&Abbruch"));
  layout->addLayout(buttons);
  resize(520, 360);
}

// The field gets plain line feeds, the form from which OnOK makes the file's line ends again.
void CTextboxDlg::OnInitDialog() {
  SetItemText(1001, SmallReplaceAll(SmallReadFile(file_), "\r\n", "\n"));
  setWindowTitle(qvtwin::ToQString(title_.empty() ? file_ : title_));
  Item(1001)->setFocus();
}

void CTextboxDlg::OnOK() {
  std::string text = SmallReplaceAll(ItemText(1001), "\n", "\r\n");
  // The file handle lives inside the try block, so it is already destroyed when the handler shows
  // the error dialog.
  try {
    FileHandle file;
    file.BSave(file_.c_str(), text.data(), static_cast<int>(text.size()));
    file.Close();
  } catch (const QVTError&) {
    ErrorDlg shown(("Kann Datei " + file_ + " nicht schreiben").c_str());
  }
  EndDialog(qvtwin::kIdOk);
}

CCmdLineDlg::CCmdLineDlg(QWidget* parent) : qvtwin::Dialog(611, parent) {
  setWindowTitle(QString::fromUtf8("Kommandozeile für auszuführendes Programm"));
  auto* layout = new QVBoxLayout(this);
  auto* edit = new QLineEdit(this);
  qvtwin::SetControlId(edit, 1010);
  edit->setMinimumWidth(360);
  layout->addWidget(edit);
  layout->addWidget(MakeButton(qvtwin::kIdOk, "&OK", true), 0, Qt::AlignRight);
}

// The caller may set command_line beforehand; it appears as the text to edit.
void CCmdLineDlg::OnInitDialog() {
  SetItemText(1010, command_line);
  Item(1010)->setFocus();
}

// command_line is input and result in one. It is overwritten here alone, so a dialog left without
// OK keeps the caller's text.
void CCmdLineDlg::OnOK() {
  command_line = ItemText(1010);
  EndDialog(qvtwin::kIdOk);
}
