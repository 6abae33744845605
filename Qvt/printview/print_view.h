// QVTPrintView: the preview of a form's pages ("Druckvorschau"), an MDI child over a
// scroll area with its tool bar (QVTPrintPreViewTool) at its top; it opens over the
// frame's whole client area. The form announces its page file,
// each page and the end of the document from its own thread (through the PrintPreviewLink
// that OpenPrintPreview attaches to it); the view shows the first page as soon as it
// exists, pages, zooms (1.0 in steps of 0.3 between 0.1 and 3.1) and scrolls in
// thousandths of an inch, and prints the finished document through the spool print
// dialog when it closes with print requested. Closing it while the form still produces
// pages cancels the form's output (its call-back 5); closing never waits for the form: a
// close that finds the lock held is tried again.
//
// The view is reference-counted (AutoDestruct), in the program's window list while open
// and closed by closing everything like every print view; WM_CLOSE closes it too.
//
// Threads: the window in the GUI thread; the announcements of the page file, of a page and
// of the document's end from the form's thread (they only take the lock and queue their
// work for the GUI thread).
#pragma once

#include <QMdiSubWindow>
#include <QPicture>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Qvt/auto_destruct.h"
#include "Qvt/close_all.h"
#include "Qvt/printview/export.h"
#include "Qvt/printview/preview_pages.h"
#include "Qvt/printview/print_options.h"
#include "Qvt/print/qvt_form.h"
#include "Qvt/window_list.h"
#include "platform/window/message_target.h"

class QMdiArea;
class QVTPrintPreViewTool;
class PreviewCanvas;
struct PreviewShared;

// What the program gives the previews: the MDI area they open in, the show state kept as
// "PreViewSize" in "Temporary", and the macro player that goes on when a preview closes.
// Without a setting the view opens in the MDI area of the program's main window, reads and
// writes the window-list owner's profile and lets the current macro player go on.
struct PrintViewHost {
  QMdiArea* area = nullptr;
  std::function<int()> readShowState;
  std::function<void(int)> writeShowState;
  std::function<void()> macroGo;
};
QVT_PRINTVIEW_API void SetPrintViewHost(PrintViewHost host);

// Show states as "PreViewSize" keeps them.
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;

class QVT_PRINTVIEW_API QVTPrintView final : public QMdiSubWindow,
                                             public AutoDestruct,
                                             public ClosingView,
                                             public ShellWindow,
                                             public qvtwin::MessageTarget {
 public:
  // owner: the form still producing pages (null: none). GUI thread.
  explicit QVTPrintView(qvtprint::QVTForm* owner);

  // Opens the window in the host's MDI area with the kept show state and its tool bar; 1.
  int Create();

  void SetTitle(const std::string& title1252);
  void SetPrinterName(const std::string& printer);
  void SetReverseOrder(bool reverse) { options_.reverseOrder = reverse; }
  void SetPrintingAllowed(bool allowed);

  // Paging (the current page from 1; 0 without page file).
  void FirstPage();
  void NextPage();
  void PreviousPage();
  void LastPage();
  int CurrentPage() const { return current_; }
  int PageCount() const;
  // Zoom: true when the largest (smallest) zoom is reached.
  bool ZoomIn();
  bool ZoomOut();
  double Zoom() const { return zoomTenths_ / 10.0; }
  // Scrolling in thousandths of an inch; x >= 0, y <= 0 (y grows upwards).
  void ScrollDown(int d);
  void ScrollUp(int d);
  void ScrollRight(int d);
  void ScrollLeft(int d);
  void SetScroll(int x, int y);
  int X() const { return x_; }
  int Y() const { return y_; }
  void UpdateLayout();
  int DocumentWidth() const { return docWidth_; }
  int DocumentHeight() const { return docHeight_; }
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }

  // Closing in its steps (the tool bar's "Schliessen", Esc, WM_CLOSE).
  void ClosePreview();
  // "Drucken": a finished document is printed with the options (null: the view's own) as
  // the view closes, unless its pages cannot go anywhere (the user is told why and the
  // view stays); before the document is finished, or without printing, it only closes.
  void PrintAndClose(const PrintOptions* options);
  // The pages take the keyboard again (after a tool bar button).
  void FocusPages();
  QVTPrintPreViewTool* Tool() const { return tool_.data(); }
  // The area the pages are painted in (it takes the view's keys).
  QWidget* Canvas() const;
  // The damage found in the page file (empty: none).
  const std::string& PageFileError() const { return pageError_; }
  const std::string& PageFilePath() const;
  bool PrintRequested() const { return printRequested_; }
  const PrintOptions& Options() const { return options_; }

  // ClosingView
  bool ClosesOnRequest() const override { return true; }
  void SendClose() override;
  // ShellWindow
  CString Title() const override;
  bool IsVisible() const override { return isVisible(); }
  bool IsEnabled() const override { return isEnabled(); }
  void BringToTop() override;
  // MessageTarget: WM_CLOSE closes.
  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
  QWidget* Widget() override { return this; }

  // The link the form talks to (see OpenPrintPreview).
  std::shared_ptr<PreviewShared> Shared() const { return shared_; }
  // What the form announces, from any thread: the page file's path, a page of the given
  // size, the end of the document. Each takes the shared lock; the ...Locked forms are for
  // a caller that holds it.
  void AnnouncePageFile(const std::string& path);
  void AnnouncePage(int width, int height);
  void AnnounceDocumentComplete();
  void PageFileLocked(const std::string& path) { pageFilePath_ = path; }
  void PageAddedLocked(int width, int height);
  void DocumentCompleteLocked();
  // The form went away without ending its document.
  void ForgetOwnerLocked() { owner_ = nullptr; }

  // Painting (the canvas calls it).
  void PaintPage(QPainter& painter) const;
  bool HandleKey(int key, bool keypad);

 protected:
  ~QVTPrintView() override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnPageAdded(int width, int height);
  bool ShowPage(int number);
  void ShowFirst();
  void AfterPageChange();
  void SetScrollBars();
  int ShowState() const;
  // Why the pages cannot be printed (UTF-8): no printer and no output file, or a printer
  // this computer lacks; empty when they can.
  std::string MissingOutputUtf8() const;

  std::shared_ptr<PreviewShared> shared_;
  // Guarded by the shared lock: the form and the page file path.
  qvtprint::QVTForm* owner_;
  std::string pageFilePath_;
  std::string printer_;

  QWidget* body_;  // the tool bar above the canvas
  PreviewCanvas* canvas_;
  QPointer<QVTPrintPreViewTool> tool_;  // its parent may go first
  PreviewPages pages_;
  bool pagesOpen_ = false;
  int announced_ = 0;  // pages the form announced
  int current_ = 0;
  QPicture picture_;
  int pageWidth_ = 0, pageHeight_ = 0;
  QRect documentRect_;
  int x_ = 0, y_ = 0;
  int zoomTenths_ = 10;
  int widestPage_ = 0, totalHeight_ = 0;
  int docWidth_ = 0, docHeight_ = 0;
  int clientWidth_ = 0, clientHeight_ = 0;
  bool printingAllowed_ = true;
  bool printRequested_ = false;
  bool documentComplete_ = false;  // the form announced the document's end
  bool closed_ = false;
  bool messageShown_ = false;
  std::string pageError_;
  PrintOptions options_;
};

// What a form printing with preview needs before its first output.
struct PreviewSetup {
  std::string title;             // 1252; the page file's title replaces it
  bool printingAllowed = true;   // false: a preview without printing
  bool reverseOrder = false;     // the form's parameters
};

// The link between a form and its preview: the FormPreview the form calls from its
// thread. The window opens when the form begins its document (the page file is named),
// made in the GUI thread while the form waits; a form that never prints opens none. The
// link outlives the window safely (calls after the window closed do nothing); the caller
// keeps it as long as the form.
class QVT_PRINTVIEW_API PrintPreviewLink final : public qvtprint::FormPreview {
 public:
  PrintPreviewLink(qvtprint::QVTForm& form, PreviewSetup setup);
  ~PrintPreviewLink() override;
  void PageFile(const std::string& path) override;
  void PageAdded(int width, int height) override;
  void DocumentComplete() override;
  void Close() override;
  // The window while it is open (GUI thread).
  QVTPrintView* View() const;

 private:
  std::shared_ptr<PreviewShared> Shared() const;
  // Runs tell on the open view under the shared lock; nothing once the view is gone.
  void Tell(const std::function<void(QVTPrintView&)>& tell);

  qvtprint::QVTForm& form_;
  PreviewSetup setup_;
  mutable std::mutex mutex_;
  std::shared_ptr<PreviewShared> shared_;  // guarded by mutex_; set when the window opens
};

// Attaches a preview link to a form that prints with preview, before its first output.
// Keep the link while the form lives.
QVT_PRINTVIEW_API std::unique_ptr<PrintPreviewLink> OpenPrintPreview(qvtprint::QVTForm& form,
                                                                    const PreviewSetup& setup);
// A finished page file printed last page first without preview (the form's
// printPageFile service; GUI thread): the spool print dialog with reverse order.
QVT_PRINTVIEW_API void PrintPageFileReversed(const std::string& pageFile, const std::string& printer);
