// QVTReportAendern: the screen change run (sub-job 49). Instead of working on its
// records it hands each to the browse window (CScrBrowse), which shows it as a row; the
// loop waits whenever the window has enough rows ahead and after the last record, until
// the window reads on or is closed. The run's end destroys the window.
//
// The window's own application comes from the opener the program installs (an
// application of the job's kind); without one, or when it cannot be opened, the run
// ends as aborted before it starts.
//
// Threads: CreateProgressWindow on the GUI thread; the events on the loop thread, which
// reaches the window only through SendRunToGui.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "Qvt/windows/reports/browser/export.h"
#include "Qvt/windows/reports/browser/scr_browse.h"
#include "Qvt/reports/loop_control.h"

using BrowseAppOpener = std::function<std::unique_ptr<QVTBaseApp>(QVTLoopControlWnd& run)>;
REPORT_BROWSER_API void SetBrowseAppOpener(BrowseAppOpener opener);

class REPORT_BROWSER_API QVTReportAendern : public QVTLoopControlWnd {
 public:
  QVTReportAendern();
  // The columns (default: every field of the parameter block's field list, changeable).
  void SetColumns(std::vector<BrowseColumn> columns) { columns_ = std::move(columns); }

  int CreateProgressWindow(void* placeOver) override;
  void DefaultPaused() override {}
  void DefaultNoNextRecord() override {}
  void OnRecord() override;
  void OnAborted() override;
  void OnFinished() override;

  CScrBrowse* Browse() const { return browse_.data(); }

 protected:
  ~QVTReportAendern() override;

 private:
  std::vector<BrowseColumn> Columns() const;
  void EndBrowse();

  std::vector<BrowseColumn> columns_;
  QPointer<CScrBrowse> browse_;  // GUI thread
};
