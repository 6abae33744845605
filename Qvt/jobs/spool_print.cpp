// The raw print of a spool file through the printer port, with the control file's
// printer, the printer-state check, the progress window and the deletion rules.
#include "Qvt/jobs/spool_print.h"

#include <algorithm>
#include <vector>

#include "Qvt/jobs/job_paths.h"
#include "Qvt/qvt_app.h"
#include "Qvt/print/form_spool.h"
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

// One document of a raw print: a job of a container, or the whole file.
struct SpoolPart {
  std::string printer;
  std::string title;
  std::int64_t offset = 0;
  std::int64_t length = 0;
};

// The documents of the spool file; false when it cannot be read or its container is
// damaged (then nothing is sent).
bool SpoolParts(FileHandle& spool, const std::string& controlPrinter, const std::string& name,
                std::vector<SpoolPart>* parts) {
  try {
    const std::int64_t size = spool.FileSize();
    std::vector<unsigned char> head(16);
    const int got = spool.FRead(head.data(), static_cast<int>(head.size()), 0);
    head.resize(static_cast<std::size_t>(std::max(got, 0)));
    if (!qvtprint::IsSpoolContainer(head)) {
      parts->push_back({controlPrinter, name, 0, size});
      return true;
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    std::int64_t position = 0;
    while (position < size) {
      const int want = static_cast<int>(std::min<std::int64_t>(1 << 20, size - position));
      const int n = spool.FRead(data.data() + position, want, position);
      if (n <= 0) return false;
      position += n;
    }
    std::vector<qvtprint::SpoolJob> jobs;
    std::string error;
    if (!qvtprint::ParseSpoolContainer(data, &jobs, &error)) return false;
    for (const qvtprint::SpoolJob& job : jobs) {
      parts->push_back({job.device.empty() ? controlPrinter : job.device, job.title.empty() ? name : job.title,
                        static_cast<std::int64_t>(job.offset), static_cast<std::int64_t>(job.length)});
    }
    return true;
  } catch (const QVTError&) {
    return false;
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
  // A container of form jobs sends each job to its own printer; other bytes go unchanged
  // to the control file's printer as one document.
  std::vector<SpoolPart> parts;
  if (!SpoolParts(spool, printer, entry.name, &parts)) return SpoolPrintResult::kNoSpoolFile;
  for (const SpoolPart& part : parts) {
    if (part.printer.empty() || !port.HasPrinter(part.printer)) return SpoolPrintResult::kNoPrinter;
  }
  std::int64_t total = 0;
  for (const SpoolPart& part : parts) total += part.length;

  int cancel = 0;
  bool failed = false;
  bool progressShown = false;
  std::int64_t sent = 0;
  std::vector<char> block(kSpoolBlockSize);
  for (const SpoolPart& part : parts) {
    const int checkMask = app.Profile().GetInt(kSectionPrinters, part.printer + "CS", 0);
    if (!ui.CheckPrinterState(part.printer, checkMask)) {
      if (progressShown) ui.CloseProgress();
      return sent == 0 ? SpoolPrintResult::kStateRefused : SpoolPrintResult::kCancelled;
    }
    std::unique_ptr<RawPrintJob> job = port.StartDocument(part.printer, part.title);
    if (!job) {
      if (progressShown) ui.CloseProgress();
      return sent == 0 ? SpoolPrintResult::kNoPrinter : SpoolPrintResult::kFailed;
    }
    if (!progressShown) {
      ui.StartProgress(spoolFile, part.printer, entry.name, &cancel);
      ui.SetProgressTotal(total);
      progressShown = true;
    }
    std::int64_t position = part.offset;
    const std::int64_t end = part.offset + part.length;
    try {
      while (position < end) {
        const int want = static_cast<int>(std::min<std::int64_t>(kSpoolBlockSize, end - position));
        const int got = spool.FRead(block.data(), want, position);
        if (got > 0) {
          const std::size_t taken = job->Write(block.data(), static_cast<std::size_t>(got));
          if (taken < static_cast<std::size_t>(got)) {
            failed = true;
            break;
          }
          position += got;
          sent += got;
          ui.SetProgressPosition(sent);
        }
        if (cancel != 0 || got < want) break;
      }
    } catch (const QVTError&) {
      cancel = 1;  // a read that fails midway counts as a cancel: the file stays
    }
    const bool complete = cancel == 0 && !failed;
    if (complete) failed = !job->Finish();
    else job->Cancel();
    if (cancel != 0 || failed) break;
  }
  if (progressShown) ui.CloseProgress();
  spool.Close();

  if (cancel != 0) return SpoolPrintResult::kCancelled;
  if (failed) return SpoolPrintResult::kFailed;
  const bool remove = app.Settings().confirmSpoolDelete == 0 ||
                      QVTMessageBox(kConfirmSpoolDeleteText, kMbYesNo | kMbIconExclamation) == kIdYes;
  if (remove) (void)platform::DeleteFile(spoolFile);
  return SpoolPrintResult::kPrinted;
}
