// Raw documents through libcups and the dialogs of the raw print.
#include "Qvt/jobs/cups_printing.h"

#include "Qvt/dialogs/printer_checks.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/print/cups_calls.h"
#include "platform/text/codepage.h"

namespace {

// CUPS takes names and titles in UTF-8, while the callers' texts are 1252.
std::string Utf8(const std::string& text) { return platform::ToUtf8(platform::CodePage::k1252, text); }

// A document on a connection of its own, so that a cancel can reach the server on the
// default connection while the document's request is still open.
class CupsRawJob final : public RawPrintJob {
 public:
  // Takes over the connection, which the destructor closes.
  CupsRawJob(http_t* http, std::string printer, int job) : http_(http), printer_(std::move(printer)), job_(job) {}
  ~CupsRawJob() override {
    // A job dropped without Finish or Cancel is cancelled, so an error path can't leave half a
    // document to print.
    if (!ended_) Cancel();
    platform::Cups().HttpClose(http_);
  }

  std::size_t Write(const char* data, std::size_t size) override {
    if (ended_) return 0;
    // All or nothing: a block the server doesn't answer with "continue" counts as 0 bytes written.
    return platform::Cups().WriteRequestData(http_, data, size) == HTTP_STATUS_CONTINUE ? size : 0;
  }
  bool Finish() override {
    // Set before the call, so that the destructor doesn't cancel the job even when finishing
    // fails.
    ended_ = true;
    return platform::Cups().FinishDocument(http_, printer_.c_str()) == IPP_STATUS_OK;
  }
  // The job is cancelled before its document is complete: nothing of it prints.
  void Cancel() override {
    if (ended_) return;
    ended_ = true;
    // The cancel goes over the default connection because http_ is in the middle of its request.
    // The shutdown then breaks off that request but leaves the handle for the destructor to close.
    platform::Cups().CancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), job_, 0);
    platform::Cups().HttpShutdown(http_);
  }

 private:
  http_t* http_;
  std::string printer_;
  int job_;
  bool ended_ = false;
};

}  // namespace

bool CupsRawPrinters::HasPrinter(const std::string& printer) {
  cups_dest_t* dest = platform::Cups().GetNamedDest(CUPS_HTTP_DEFAULT, Utf8(printer).c_str(), nullptr);
  if (dest == nullptr) return false;
  // The destination is a copy that belongs to the caller and must be freed.
  platform::Cups().FreeDests(1, dest);
  return true;
}

std::unique_ptr<RawPrintJob> CupsRawPrinters::StartDocument(const std::string& printer,
                                                            const std::string& document) {
  const std::string name = Utf8(printer);
  const std::string title = Utf8(document);
  // Blocking, with 30000 milliseconds to connect.
  http_t* http = platform::Cups().HttpConnect2(platform::Cups().Server(), platform::Cups().IppPort(), nullptr, AF_UNSPEC, platform::Cups().Encryption(), 1, 30000, nullptr);
  if (http == nullptr) return nullptr;
  const int job = platform::Cups().CreateJob(http, name.c_str(), title.c_str(), 0, nullptr);
  // Job number 0 means that none was created. A job whose document didn't start is cancelled, or
  // it would stay in the queue without data.
  if (job == 0 ||
      platform::Cups().StartDocument(http, name.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    if (job != 0) platform::Cups().CancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    platform::Cups().HttpClose(http);
    return nullptr;
  }
  // The name is passed on already in UTF-8, as the job's later calls need it.
  return std::make_unique<CupsRawJob>(http, name, job);
}

bool SpoolPrintDialogs::CheckPrinterState(const std::string& printer, int checkMask) {
  // Turns the check's exception into false; the leading "::" there reaches the free function,
  // since the plain name would find this method.
  try {
    ::CheckPrinterState(printer, checkMask);
    return true;
  } catch (const QVTError&) {
    return false;
  }
}

void SpoolPrintDialogs::StartProgress(const std::string& file, const std::string& printer,
                                      const std::string& document, int* cancel) {
  // The caller's cancel pointer is passed on to the same window that the other progress methods
  // update and close.
  progress_.Start(file, printer, document, cancel, true);
}
