// CDVView: a view of a DURVO source in a fixed-pitch plain-text editor. The first view of
// a document is the source; the others are its error windows. F4 walks the lines of the
// oldest error window and puts the source's caret on the line an error names. The
// designer's view also searches (Ctrl+F, F3 with wrap-around, and Search with a caller's
// settings) and shows the caret as "Z:%3.3d S:%3.3d".
//
// Threads: GUI thread.
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <string>

class QAction;

namespace morvui {

class CDVDoc;

inline constexpr char kSearchNotFound[] = "Der Begriff <%s> wurde nicht gefunden !";

// What a search looks for: bit 0 of the flags makes it case-sensitive.
struct DvSearchSettings {
  int flags = 0;
  std::string text;  // 1252
};

class CDVView : public QPlainTextEdit {
 public:
  CDVView(CDVDoc& document, QWidget* parent = nullptr);
  ~CDVView() override;

  CDVDoc* Document() const { return document_; }
  // The document is going: the view forgets it.
  void DetachDocument() { document_ = nullptr; }
  // The window that carries the view's title (its MDI frame, or the view's window).
  QWidget* Frame() const;

  // The text as 1252 bytes, and back (not marked as changed). The editor holds lines
  // without their ends; a text read with CR LF gets CR LF back.
  std::string RawText() const;
  void SetRawText(const std::string& bytes);

  // "Z:003 S:001" for the caret at the start of line 3.
  QString CaretPaneText() const;
  // Called with the pane text whenever the caret moves (designer).
  void SetCaretReport(std::function<void(const QString&)> report);

  // F4.
  void NextErrorLine();
  int ErrorLineCounter() const { return error_line_; }

  // Searches the whole text; true when found (selected, next position after it).
  bool Search(const DvSearchSettings& settings);
  // F3: from the next position, then once more from the start; false (and disabled)
  // when nothing matches.
  bool FindNext();
  bool CanFindNext() const { return next_search_ != -1; }
  // Ctrl+F: asks the host for the settings (the designer's search dialog), then Search;
  // says so when nothing was found.
  void OnSearchCommand();

  // The editor's commands: compile (F7 in the designer), search and find next.
  QAction* CompileAction() const { return compile_; }
  QAction* SearchAction() const { return search_; }
  QAction* FindNextAction() const { return find_next_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool SearchFrom(int position);
  void UpdateCommands();

  CDVDoc* document_;
  bool crlf_ = false;
  int error_line_ = -1;
  DvSearchSettings search_settings_;
  int next_search_ = -1;
  std::function<void(const QString&)> caret_report_;
  QAction* compile_ = nullptr;
  QAction* search_ = nullptr;
  QAction* find_next_ = nullptr;
};

}  // namespace morvui
