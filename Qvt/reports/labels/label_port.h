// The printer of the label run: one raw document on a print system queue, written in
// pieces. The program's is CupsLabelPort; tests put their own in. Texts are 1252 and the
// document's bytes go unchanged.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Qvt/reports/labels/export.h"

class QVT_REPORTS_LABELS_API LabelPrinterPort {
 public:
  virtual ~LabelPrinterPort();
  // Opens the queue; false when the print system does not know it.
  virtual bool Open(const std::string& device) = 0;
  // Starts the raw document; false when the queue refuses it.
  virtual bool StartDocument(const std::string& title) = 0;
  // Writes the bytes; false when the queue did not take all of them.
  virtual bool Write(const char* data, std::size_t size) = 0;
  // Ends the document: it prints.
  virtual void EndDocument() = 0;
  // The print system's text of the last failure.
  virtual std::string LastError() const = 0;
  // The status check before the document: returns when the queue may print; throws
  // QVTError with the status text when the user gave up. None by default.
  virtual void CheckState(const std::string& device);
};

// Raw documents through libcups (cupsCreateJob, cupsStartDocument with the raw format,
// cupsWriteRequestData, cupsFinishDocument) on a connection of its own.
class QVT_REPORTS_LABELS_API CupsLabelPort final : public LabelPrinterPort {
 public:
  CupsLabelPort();
  ~CupsLabelPort() override;
  bool Open(const std::string& device) override;
  bool StartDocument(const std::string& title) override;
  bool Write(const char* data, std::size_t size) override;
  void EndDocument() override;
  std::string LastError() const override { return error_; }

 private:
  void Fail();

  std::string queue_;  // UTF-8
  void* http_ = nullptr;
  int job_ = 0;
  std::string error_;
};
