/*
 * An editor view that keeps its source as Qt text and hands it to the document as 1252 bytes. The
 * constructor registers the view with its document, and the destructor signs off unless the
 * document detached itself first. Compile, search and error stepping go through the document to
 * its host or its other views, so each of them checks for a null document. Search state lives in
 * next_search_: -1 means no search to continue, and UpdateCommands must follow a change between -1
 * and a position so that the F3 action matches.
 */
#include "script_editor/dv_view.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <cstdio>

#include "Qvtappl/program/message_box.h"
#include "platform/window/text.h"
#include "script_editor/dv_doc.h"

namespace morvui {
namespace {

QFont EditorFont() {
  QFont font(QStringLiteral("Courier"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

// An error line names its source and line as "name(line)".
int ErrorLineNumber(const QString& line) {
  // For "a.dv(12) : x" the brackets are at 4 and 7, which gives 12. Without a closing bracket the
  // rest of the line must be a number; anything unreadable gives 0, which callers take as no line.
  const int open = line.indexOf(QLatin1Char('('));
  if (open < 0) return 0;
  const int close = line.indexOf(QLatin1Char(')'), open);
  bool ok = false;
  const int number = line.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed().toInt(&ok);
  return ok ? number : 0;
}

// A text that ends in a line feed has an empty last block that is no line: "a\nb\n" has three
// blocks and counts 2, an empty document counts 0.
int UsedLineCount(const QPlainTextEdit& view) {
  int count = view.document()->blockCount();
  if (count > 0 && view.document()->lastBlock().text().isEmpty()) --count;
  return count;
}

}  // namespace

CDVView::CDVView(CDVDoc& document, QWidget* parent) : QPlainTextEdit(parent), document_(&document) {
  setFont(EditorFont());
  setLineWrapMode(QPlainTextEdit::NoWrap);
  const bool designer = document.Variant() == DvVariant::kDesigner;
  if (designer) {
    // 16 dialog units: four average characters.
    setTabStopDistance(4.0 * QFontMetrics(font()).averageCharWidth());
  }
  // The order of registration decides the role: the first view a document gets is its source,
  // later ones are error windows.
  document.AddView(this);

  // The key after the tab is label text only; setShortcut binds it. The workbench's view therefore
  // shows F7 without reacting to it.
  compile_ = new QAction(QStringLiteral("&Compilieren\tF7"), this);
  if (designer) compile_->setShortcut(Qt::Key_F7);
  // Limits the key to the view that has the focus. With a window-wide context, several open views
  // would claim the same key and Qt would treat it as ambiguous.
  compile_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(compile_, &QAction::triggered, this, [this] {
    if (document_ != nullptr) document_->Compile();
  });
  search_ = new QAction(QStringLiteral("Suchen\tStrg+F"), this);
  search_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  search_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(search_, &QAction::triggered, this, [this] { OnSearchCommand(); });
  find_next_ = new QAction(QStringLiteral("Nächster Treffer\tF3"), this);
  find_next_->setShortcut(Qt::Key_F3);
  find_next_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(find_next_, &QAction::triggered, this, [this] { FindNext(); });
  addAction(compile_);
  if (designer) {
    addAction(search_);
    addAction(find_next_);
  }
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (caret_report_) caret_report_(CaretPaneText());
  });
  // Has to come after find_next_ is made, as it uses that pointer unchecked.
  UpdateCommands();
}

CDVView::~CDVView() {
  if (document_ != nullptr) document_->RemoveView(this);
}

QWidget* CDVView::Frame() const {
  for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
    if (qobject_cast<QMdiSubWindow*>(widget) != nullptr) return widget;
  }
  return window();
}

std::string CDVView::RawText() const {
  const std::string text = qvtwin::FromQString(toPlainText());
  if (!crlf_) return text;
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

void CDVView::SetRawText(const std::string& bytes) {
  const std::size_t end = bytes.find('\n');
  // The first line end decides for the whole text. A line feed at index 0 has no byte before it,
  // which the test for end > 0 covers.
  crlf_ = end != std::string::npos && end > 0 && bytes[end - 1] == '\r';
  setPlainText(qvtwin::ToQString(bytes));
  document()->setModified(false);
}

QString CDVView::CaretPaneText() const {
  const QTextCursor caret = textCursor();
  char text[32];
  std::snprintf(text, sizeof text, "Z:%3.3d S:%3.3d", caret.blockNumber() + 1, caret.positionInBlock() + 1);
  return QString::fromLatin1(text);
}

void CDVView::SetCaretReport(std::function<void(const QString&)> report) { caret_report_ = std::move(report); }

void CDVView::NextErrorLine() {
  if (document_ == nullptr) return;
  CDVView* errors = document_->GetErrorView();
  if (errors == nullptr) return;
  // The counter wraps after the last line (never past it).
  error_line_ = error_line_ + 1 < UsedLineCount(*this) ? error_line_ + 1 : 0;
  const QTextBlock block = errors->document()->findBlockByNumber(error_line_);
  if (!block.isValid()) return;
  QTextCursor select(block);
  select.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  errors->setTextCursor(select);
  const int line = ErrorLineNumber(block.text().left(1023));
  CDVView* source = document_->SourceView();
  // Error lines count from 1 and blocks from 0, so "a.dv(12)" leads to block 11. A number past the
  // end of the source leaves its caret where it was.
  if (line > 0 && source != nullptr && source != errors) {
    const QTextBlock target = source->document()->findBlockByNumber(line - 1);
    if (target.isValid()) {
      source->setTextCursor(QTextCursor(target));
      source->ensureCursorVisible();
    }
  }
}

// Offsets in toPlainText equal cursor positions because each block end is one character in both. A
// hit of length 2 at 10 selects 10 to 12 and continues at 12, so overlapping hits are passed over;
// a miss leaves next_search_ alone for the caller to judge.
bool CDVView::SearchFrom(int position) {
  if (search_settings_.text.empty()) return false;
  const Qt::CaseSensitivity sensitivity = (search_settings_.flags & 1) != 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QString wanted = qvtwin::ToQString(search_settings_.text);
  const int at = toPlainText().indexOf(wanted, position, sensitivity);
  if (at < 0) return false;
  QTextCursor select(document());
  select.setPosition(at);
  select.setPosition(at + static_cast<int>(wanted.size()), QTextCursor::KeepAnchor);
  setTextCursor(select);
  ensureCursorVisible();
  next_search_ = at + static_cast<int>(wanted.size());
  return true;
}

bool CDVView::Search(const DvSearchSettings& settings) {
  search_settings_ = settings;
  // Cleared first, so a miss leaves F3 disabled; only a hit in SearchFrom sets it again.
  next_search_ = -1;
  const bool found = SearchFrom(0);
  UpdateCommands();
  return found;
}

bool CDVView::FindNext() {
  if (next_search_ == -1) return false;
  // The second search starts at 0 and runs only after a miss, so a sole hit is found again on each
  // F3. Both can miss once the text has been edited.
  bool found = SearchFrom(next_search_) || SearchFrom(0);
  if (!found) next_search_ = -1;
  UpdateCommands();
  return found;
}

void CDVView::OnSearchCommand() {
  next_search_ = -1;
  UpdateCommands();
  if (document_ == nullptr) return;
  // A copy, so that Cancel keeps the last settings for the next dialog. The continue position is
  // already gone by then, and F3 stays disabled after Cancel.
  DvSearchSettings settings = search_settings_;
  if (!document_->Host().AskSearch(settings) || settings.text.empty()) return;
  if (!Search(settings)) {
    char message[600];
    // 500 characters of the term and the sentence around it fit the 600 bytes.
    std::snprintf(message, sizeof message, kSearchNotFound, settings.text.substr(0, 500).c_str());
    // OK and Cancel, as the designer's message has them; either ends the search.
    QVTMessageBox(message, kMbOkCancel | kMbIconExclamation);
  }
}

void CDVView::UpdateCommands() { find_next_->setEnabled(next_search_ != -1); }

void CDVView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F4) NextErrorLine();
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace morvui
