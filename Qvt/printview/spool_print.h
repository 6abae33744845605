// "Druckausgabe" (dialog 175): prints a form's page file (a temporary file the form made)
// with a page range, copies and reverse order, and deletes it when done. It opens
// modeless and without parent, starts printing at once on a worker thread of its own
// (PageFilePrinter) and follows it by queued calls: "Seite : " with the page printed and
// a bar that never shows 0 or 100. "Abbruch" once lets the worker stop after the current
// page (the job is withdrawn), twice closes the dialog. The dialog deletes itself when
// it has closed and the worker has ended.
//
// A path that is no page file of a form is refused and left alone; a page file that
// cannot be read prints nothing, says why and is deleted. A failed job (the file cannot
// be written, the queue refused it) is shown with the file's or the queue's text, the
// page file stays and the dialog stays open offering "Ausgabedatei löschen".
//
// Threads: construct and use in the GUI thread.
#pragma once

#include <QDialog>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Qvt/printview/export.h"
#include "Qvt/printview/page_file_printer.h"
#include "Qvt/printview/print_options.h"
#include "Qvt/print/paged_metafile.h"

class QLabel;
class QProgressBar;
class QPushButton;

class QVT_PRINTVIEW_API SpoolPrint final : public QDialog {
 public:
  static constexpr int kTemplate = 175;
  static constexpr int kCancel = 2;
  static constexpr int kDeleteFile = 1044;
  static constexpr int kPageNumber = 1057;
  static constexpr int kFileText = 1059;
  static constexpr int kProgressBar = 1060;

  // options: null for the defaults (all pages, one copy, page order).
  SpoolPrint(std::string pageFile, std::string printer, bool keep, const PrintOptions* options);
  ~SpoolPrint() override;

  // Whether path is a page file a form made: a regular file of this user named "XMF..."
  // directly in the temporary folder.
  static bool IsFormPageFile(const std::string& path);
  // Where messages go (tests collect them; empty: a box that does not wait).
  static void SetMessageHook(std::function<void(const std::string&)> hook);

  bool Printing() const { return worker_.joinable(); }
  const PrintRunResult& Result() const { return result_; }
  // The text shown when nothing or not everything was printed.
  const std::string& Message() const { return message_; }

  // "Abbruch".
  void reject() override;
  // OK: deletes the page file and closes.
  void accept() override;

 protected:
  // The close box is "Abbruch" while printing.
  void closeEvent(QCloseEvent* event) override;

 private:
  class Hooks;
  void Start();
  void OnProgress(int page, int percent);
  void OnDone(const PrintRunResult& result);
  void Fail(const std::string& text);
  void CloseLater();
  // The worker's printer check, run in the GUI thread while the worker waits.
  bool CheckPrinterFromWorker();

  std::string pageFile_;
  std::string printer_;
  bool keep_;
  PrintOptions options_;
  qvtprint::PagedMetaFile file_;
  PrintRunResult result_;
  std::string message_;
  int lastPercent_ = -1;
  bool started_ = false;
  bool closeWhenDone_ = false;
  std::atomic<bool> cancel_{false};
  std::thread worker_;
  // The worker waiting for the printer check; closing releases it.
  std::mutex checkMutex_;
  std::condition_variable checkDone_;
  bool closing_ = false;  // guarded by checkMutex_

  QLabel* fileText_;
  QLabel* pageNumber_;
  QProgressBar* bar_;
  QPushButton* cancelButton_;
  QPushButton* deleteButton_;
};
