// The raw print of a spool file through the printer port, with the control file's
// printer, the printer-state check, the progress window and the deletion rules.
#include "Qvt/jobs/spool_print.h"

#include <algorithm>
#include <vector>

#include "Qvt/jobs/job_paths.h"
#include "Qvt/qvt_app.h"
#include "Qvtappl/program/main_wait_cursor.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/user_filename.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"
#include "platform/files/file_operations.h"

namespace {

// String 32791 of the program.
constexpr const char* kConfirmSpoolDeleteText = "Ausgabedatei l\xF6schen";
constexpr const char* kSectionPrinters = "Drucker";
constexpr int kLineLimit = 1024;

// The first line of the control file; empty when it cannot be read.
CString ReadControlPrinter(const CString& controlFile) {
  try {
    FileHandle file;
    if (file.Open(controlFile.c_str(), FileHandle::kShareDenyNone, kLineLimit, true) != FileHandle::kOpened)
      return {};
    char line[kLineLimit];
    const int got = file.FRead(line, kLineLimit, 0);
    file.Close();
    const CString text(line, static_cast<std::size_t>(std::max(got, 0)));
    return text.substr(0, text.find_first_of("\r\n"));
  } catch (const QVTError&) {
    return {};
  }
}

}  // namespace

RawPrintJob::~RawPrintJob() = default;
RawPrinterPort::~RawPrinterPort() = default;
SpoolPrintUi::~SpoolPrintUi() = default;

SpoolPrintResult PrintSpoolFileRaw(CQVTApp& app, const AppRecord& entry, RawPrinterPort& port,
                                   SpoolPrintUi& ui) {
  MainWaitCursor wait;
  // The spool file is deleted after printing: only a file of the user's own folder.
  if (!IsPlainFileName(entry.program)) return SpoolPrintResult::kNoSpoolFile;
  const CString spoolFile = BuildUserFilename(entry.program);
  const CString controlName = SpoolControlFileName(entry.program);
  if (spoolFile.empty()) return SpoolPrintResult::kNoSpoolFile;

  CString printer;
  if (!controlName.empty()) {
    const CString controlFile = BuildUserFilename(controlName);
    if (!controlFile.empty()) printer = ReadControlPrinter(controlFile);
  }
  if (printer.empty()) app.GetDefaultPrinter(printer);

  FileHandle spool;
  try {
    if (spool.Open(spoolFile.c_str(), FileHandle::kShareDenyNone, 0, true) != FileHandle::kOpened)
      return SpoolPrintResult::kNoSpoolFile;
  } catch (const QVTError&) {
    return SpoolPrintResult::kNoSpoolFile;
  }
  if (printer.empty() || !port.HasPrinter(printer)) return SpoolPrintResult::kNoPrinter;
  const int checkMask = app.Profile().GetInt(kSectionPrinters, printer + "CS", 0);
  if (!ui.CheckPrinterState(printer, checkMask)) return SpoolPrintResult::kStateRefused;
  std::unique_ptr<RawPrintJob> job = port.StartDocument(printer, entry.name);
  if (!job) return SpoolPrintResult::kNoPrinter;

  int cancel = 0;
  bool failed = false;
  ui.StartProgress(spoolFile, printer, entry.name, &cancel);
  std::vector<char> block(kSpoolBlockSize);
  std::int64_t position = 0;
  try {
    ui.SetProgressTotal(spool.FileSize());
    for (;;) {
      const int got = spool.FRead(block.data(), static_cast<int>(block.size()), position);
      if (got > 0) {
        const std::size_t taken = job->Write(block.data(), static_cast<std::size_t>(got));
        if (taken < static_cast<std::size_t>(got)) {
          failed = true;
          break;
        }
        position += got;
        ui.SetProgressPosition(position);
      }
      if (cancel != 0 || got < static_cast<int>(block.size())) break;
    }
  } catch (const QVTError&) {
    cancel = 1;  // a read that fails midway counts as a cancel: the file stays
  }
  const bool complete = cancel == 0 && !failed;
  if (complete) failed = !job->Finish();
  else job->Cancel();
  ui.CloseProgress();
  spool.Close();

  if (cancel != 0) return SpoolPrintResult::kCancelled;
  if (failed) return SpoolPrintResult::kFailed;
  const bool remove = app.Settings().confirmSpoolDelete == 0 ||
                      QVTMessageBox(kConfirmSpoolDeleteText, kMbYesNo | kMbIconExclamation) == kIdYes;
  if (remove) (void)platform::DeleteFile(spoolFile);
  return SpoolPrintResult::kPrinted;
}
