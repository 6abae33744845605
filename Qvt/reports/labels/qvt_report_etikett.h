// QVTReportEtikett: the label run (sub-job 32). For every accepted record it sends the
// lines of the label pane's field list (label_lines.h) as plain text to the program's
// default printer, in one raw document "Etikettendruck - <main mask>" that the first
// label starts and the run's end closes; `copies` times each record, converted to code page 850 when `oemCharset`
// is set, and a form feed at the end when `formFeed` is set and a label was printed (also
// after a cancel). The first failed write is reported with the print system's text and
// ends the run.
//
// Threads: PrepareRun on the GUI thread; the rest on the loop thread, which alone uses
// the printer.
#pragma once

#include <memory>
#include <string>

#include "Qvt/reports/labels/export.h"
#include "Qvt/reports/labels/label_lines.h"
#include "Qvt/reports/labels/label_port.h"
#include "Qvt/reports/loop_control.h"

inline constexpr int kSubJobLabels = 32;

class QVT_REPORTS_LABELS_API QVTReportEtikett : public QVTLoopControlWnd {
 public:
  // port: the printer (null: the print system's).
  explicit QVTReportEtikett(std::unique_ptr<LabelPrinterPort> port = nullptr);

  // The default printer the run prints on (taken from the program when not set).
  void SetPrinter(const std::string& device) { device_ = device; }
  const std::string& Printer() const { return device_; }

  int AcceptRecord() override { return 1; }
  // Opens the default printer; "Kann Drucker <name> nicht öffnen" and 0 when there is
  // none or it cannot be opened (the run does not start).
  int PrepareRun() override;
  void OnRecord() override;
  void OnAborted() override;
  void OnFinished() override;

  // Writes the text (in 850 with oemCharset) and, unless joined, CR LF; false when the
  // queue did not take it all.
  bool WriteRaw(const std::string& text, bool join);
  bool Failed() const { return failed_; }

 protected:
  ~QVTReportEtikett() override;
  // The message of a failure (through the program's message box by default).
  virtual void ShowError(const std::string& text);

 private:
  LabelField FieldValue(int number) const;
  void EndLabels();
  void Fail();

  std::unique_ptr<LabelPrinterPort> port_;
  std::string device_;
  bool opened_ = false;
  bool notStarted_ = true;
  bool failed_ = false;
  bool ended_ = false;
};
