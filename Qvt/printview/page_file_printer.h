// Printing a form's page file: the pages of each copy replayed, one print job per copy,
// onto a PDF file (the page file's output file, the second and later copies beside it
// with "_<copy>" before the extension) or a print system queue (a PDF document sent to
// CUPS when the copy is complete, so that a cancelled copy is withdrawn as a whole).
// Pages are printed in page order or last page first, within the first and last page
// (0: to the end). No widgets: the spool print dialog runs it on a worker thread.
//
// Threads: any one thread; the hooks are called on it.
#pragma once

#include <string>
#include <vector>

#include "Qvt/printview/export.h"
#include "Qvt/printview/print_options.h"

namespace qvtprint {
class PagedMetaFile;
}

// What the printing asks of its dialog between pages.
class QVT_PRINTVIEW_API PrintRunHooks {
 public:
  virtual ~PrintRunHooks();
  // The printer-state check before each job and each page; false: stop as cancelled.
  virtual bool CheckPrinter() = 0;
  // A page was printed: its number and how far the copy has come in percent.
  virtual void Progress(int page, int percent) = 0;
  // "Abbruch" was pressed: the copy stops after the current page.
  virtual bool Cancelled() = 0;
};

struct PrintRunResult {
  int jobs = 0;          // copies finished
  int pagesPrinted = 0;  // over every copy, also of an aborted one
  bool cancelled = false;
  std::string error;     // empty unless a job failed: the file's or the queue's text
};

// The page numbers (from 1) one copy prints, in order; none for an empty range.
QVT_PRINTVIEW_API std::vector<int> PageOrder(int pageCount, const PrintOptions& options);
// The file a copy of a document with output file goes to.
QVT_PRINTVIEW_API std::string CopyOutputFile(const std::string& outputFile, int copy);

class QVT_PRINTVIEW_API PageFilePrinter {
 public:
  // file: opened and checked (PagedMetaFile::Open); it must outlive Run.
  PageFilePrinter(const qvtprint::PagedMetaFile& file, std::string printer, PrintOptions options);
  PrintRunResult Run(PrintRunHooks& hooks);

 private:
  const qvtprint::PagedMetaFile& file_;
  std::string printer_;
  PrintOptions options_;
};
