#include "Qvt/reports/labels/label_port.h"

#include <cups/cups.h>

#include "platform/text/codepage.h"

LabelPrinterPort::~LabelPrinterPort() = default;
void LabelPrinterPort::CheckState(const std::string&) {}

CupsLabelPort::CupsLabelPort() = default;

CupsLabelPort::~CupsLabelPort() {
  if (job_ != 0) EndDocument();
  if (http_ != nullptr) httpClose(static_cast<http_t*>(http_));
}

void CupsLabelPort::Fail() {
  const char* text = cupsLastErrorString();
  error_ = platform::FromUtf8(platform::CodePage::k1252, text != nullptr ? text : "");
}

bool CupsLabelPort::Open(const std::string& device) {
  queue_ = platform::ToUtf8(platform::CodePage::k1252, device);
  if (queue_.empty()) return false;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue_.c_str(), nullptr);
  if (dest == nullptr) {
    Fail();
    return false;
  }
  cupsFreeDests(1, dest);
  return true;
}

bool CupsLabelPort::StartDocument(const std::string& title) {
  const std::string name = platform::ToUtf8(platform::CodePage::k1252, title);
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
  if (http == nullptr) {
    Fail();
    return false;
  }
  http_ = http;
  job_ = cupsCreateJob(http, queue_.c_str(), name.c_str(), 0, nullptr);
  if (job_ == 0 ||
      cupsStartDocument(http, queue_.c_str(), job_, name.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    Fail();
    if (job_ != 0) cupsCancelJob2(http, queue_.c_str(), job_, 0);
    job_ = 0;
    return false;
  }
  return true;
}

bool CupsLabelPort::Write(const char* data, std::size_t size) {
  if (job_ == 0) return false;
  if (size == 0) return true;
  if (cupsWriteRequestData(static_cast<http_t*>(http_), data, size) == HTTP_STATUS_CONTINUE) return true;
  Fail();
  return false;
}

void CupsLabelPort::EndDocument() {
  if (job_ == 0) return;
  if (cupsFinishDocument(static_cast<http_t*>(http_), queue_.c_str()) != IPP_STATUS_OK) Fail();
  job_ = 0;
}
