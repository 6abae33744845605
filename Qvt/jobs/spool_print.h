// Printing a spool file raw: the bytes of a form run's spool file go to a printer
// unchanged, 4096 at a time, with a progress window that can cancel. A spool file of form
// jobs (the container of Qvt/print/form_spool.h) sends each job as a document of
// its own to the printer it was made for; any other file goes whole to the printer named
// in the first line of its control file ("NAME.SP3" -> "NAME.CT3"), else to the default
// printer. Every printer is checked before its first document; a damaged container sends
// nothing. Both files lie in the user's folder. After a full send the spool
// file is deleted (asking "Ausgabedatei löschen" first when usconfirmspooldelete is on);
// after a cancel or a failed write it stays. The control file always stays.
//
// The print system and the windows are seams: RawPrinterPort (CUPS in the program, a fake
// in tests) and SpoolPrintUi (the printer-state and progress dialogs).
//
// Threads: the GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Qvt/jobs/export.h"
#include "Qvtappl/app/app_record.h"

class CQVTApp;

// Bytes per write to the printer.
inline constexpr std::size_t kSpoolBlockSize = 4096;

// A document being sent to a printer.
class QVT_JOBS_API RawPrintJob {
 public:
  virtual ~RawPrintJob();
  // Sends the bytes; answers how many the printer took (fewer: the send failed).
  virtual std::size_t Write(const char* data, std::size_t size) = 0;
  // Ends the document: it prints. False when the print system refused it.
  virtual bool Finish() = 0;
  // Withdraws the document.
  virtual void Cancel() = 0;
};

class QVT_JOBS_API RawPrinterPort {
 public:
  virtual ~RawPrinterPort();
  // Whether the printer exists.
  virtual bool HasPrinter(const std::string& printer) = 0;
  // Starts a raw document on the printer; null when it cannot.
  virtual std::unique_ptr<RawPrintJob> StartDocument(const std::string& printer,
                                                     const std::string& document) = 0;
};

class QVT_JOBS_API SpoolPrintUi {
 public:
  virtual ~SpoolPrintUi();
  // The printer-state check with the printer's check mask ("Drucker", name + "CS"): shows
  // the problems the mask selects until they are gone or the user cancels; false then.
  virtual bool CheckPrinterState(const std::string& printer, int checkMask) = 0;
  // The progress window: started with the cancel flag it sets, moved, closed.
  virtual void StartProgress(const std::string& file, const std::string& printer,
                             const std::string& document, int* cancel) = 0;
  virtual void SetProgressTotal(std::int64_t bytes) = 0;
  virtual void SetProgressPosition(std::int64_t sent) = 0;
  virtual void CloseProgress() = 0;
};

// How a raw print ended.
enum class SpoolPrintResult {
  kNoSpoolFile,   // the spool file name is no plain name or the file cannot be opened
  kNoPrinter,     // no printer name, or the printer cannot be opened
  kStateRefused,  // the user cancelled at the printer-state check
  kCancelled,     // cancelled while sending: the spool file stays
  kFailed,        // the printer took fewer bytes, or the document was refused: it stays
  kPrinted,       // every byte sent; the spool file was deleted unless the user said no
};

// The print of a sub-job-8 entry: its program is the spool file (a plain name in the
// user's folder), its name the document name.
QVT_JOBS_API SpoolPrintResult PrintSpoolFileRaw(CQVTApp& app, const AppRecord& entry,
                                                RawPrinterPort& port, SpoolPrintUi& ui);
