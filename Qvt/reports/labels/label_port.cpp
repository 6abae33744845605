/*
 * Sends label data unfiltered to a CUPS queue. Open checks the queue and keeps its name,
 * StartDocument connects and creates the job, Write passes data on and EndDocument finishes it. A
 * job_ other than 0 marks an open document, and Fail keeps the CUPS error text in 1252.
 */
#include "Qvt/reports/labels/label_port.h"

#include "platform/print/cups_calls.h"
#include "platform/text/codepage.h"

LabelPrinterPort::~LabelPrinterPort() = default;
void LabelPrinterPort::CheckState(const std::string&) {}

CupsLabelPort::CupsLabelPort() = default;

CupsLabelPort::~CupsLabelPort() {
  // An open document is finished first, since that needs the connection.
  if (job_ != 0) EndDocument();
  if (http_ != nullptr) platform::Cups().HttpClose(static_cast<http_t*>(http_));
}

void CupsLabelPort::Fail() {
  const char* text = platform::Cups().LastErrorString();
  error_ = platform::FromUtf8(platform::CodePage::k1252, text != nullptr ? text : "");
}

bool CupsLabelPort::Open(const std::string& device) {
  queue_ = platform::ToUtf8(platform::CodePage::k1252, device);
  if (queue_.empty()) return false;
  cups_dest_t* dest = platform::Cups().GetNamedDest(CUPS_HTTP_DEFAULT, queue_.c_str(), nullptr);
  if (dest == nullptr) {
    Fail();
    return false;
  }
  // The lookup only proves that the queue exists; later calls use its name.
  platform::Cups().FreeDests(1, dest);
  return true;
}

bool CupsLabelPort::StartDocument(const std::string& title) {
  const std::string name = platform::ToUtf8(platform::CodePage::k1252, title);
  // Blocking, with a limit of 30000 ms.
  http_t* http = platform::Cups().HttpConnect2(platform::Cups().Server(), platform::Cups().IppPort(), nullptr, AF_UNSPEC, platform::Cups().Encryption(), 1, 30000, nullptr);
  if (http == nullptr) {
    Fail();
    return false;
  }
  http_ = http;
  job_ = platform::Cups().CreateJob(http, queue_.c_str(), name.c_str(), 0, nullptr);
  if (job_ == 0 ||
      platform::Cups().StartDocument(http, queue_.c_str(), job_, name.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    // The error text is taken before the cancel, which could replace it.
    Fail();
    if (job_ != 0) platform::Cups().CancelJob2(http, queue_.c_str(), job_, 0);
    job_ = 0;
    return false;
  }
  return true;
}

bool CupsLabelPort::Write(const char* data, std::size_t size) {
  if (job_ == 0) return false;
  if (size == 0) return true;
  if (platform::Cups().WriteRequestData(static_cast<http_t*>(http_), data, size) == HTTP_STATUS_CONTINUE) return true;
  Fail();
  return false;
}

void CupsLabelPort::EndDocument() {
  if (job_ == 0) return;
  if (platform::Cups().FinishDocument(static_cast<http_t*>(http_), queue_.c_str()) != IPP_STATUS_OK) Fail();
  // Cleared even after a failure, so the destructor does not finish the document twice.
  job_ = 0;
}
