// The raw print's seams as the program fills them: CupsRawPrinters sends documents with
// the raw format through the CUPS server of this computer (cupsCreateJob, cupsStartDocument,
// cupsWriteRequestData, cupsFinishDocument); SpoolPrintDialogs shows the printer-state
// check ("Druckerstatus", with the printer's problems as the print system's backend reports
// them) and the progress window "Druck". Texts are 1252.
//
// Threads: the GUI thread.
#pragma once

#include <QWidget>  // the progress window's header needs the whole class

#include "Qvt/dialogs/spool_print_dialog.h"
#include "Qvt/jobs/export.h"
#include "Qvt/jobs/spool_print.h"

class QVT_JOBS_API CupsRawPrinters final : public RawPrinterPort {
 public:
  bool HasPrinter(const std::string& printer) override;
  std::unique_ptr<RawPrintJob> StartDocument(const std::string& printer,
                                             const std::string& document) override;
};

class QVT_JOBS_API SpoolPrintDialogs final : public SpoolPrintUi {
 public:
  bool CheckPrinterState(const std::string& printer, int checkMask) override;
  void StartProgress(const std::string& file, const std::string& printer,
                     const std::string& document, int* cancel) override;
  void SetProgressTotal(std::int64_t bytes) override { progress_.SetTotal(bytes); }
  void SetProgressPosition(std::int64_t sent) override { progress_.SetPosition(sent); }
  void CloseProgress() override { progress_.Close(); }

 private:
  CSpoolPrintDlg progress_;
};
