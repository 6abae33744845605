// Spooled form jobs. A form that spools prints into a temporary file of its own; at its
// end the file is appended to the user's spool file ("NAME.SP<n>") as one job of a
// container, and the control file ("NAME.CT<n>") names the printer in one CR LF line.
//
// Container of a spool file, job after job:
//   8 bytes "QVTSPJ1\0", u16 device name length, the name, u16 title length, the title,
//   u64 payload length, the payload (the job's PDF); all little-endian.
// Each job carries its own printer: the control file alone names only the last job's
// printer, and raw printing by it alone would send earlier jobs to the wrong printer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Qvt/print/export.h"

namespace qvtprint {

struct SpoolJob {
  std::string device;
  std::string title;
  std::uint64_t offset = 0;  // of the payload in the spool file
  std::uint64_t length = 0;
};

// Whether the bytes start with a job of the container.
QVT_REPORTS_PRINT_API bool IsSpoolContainer(const std::vector<unsigned char>& data);
// The jobs of a container; false with *error on a job that does not fit the bytes.
QVT_REPORTS_PRINT_API bool ParseSpoolContainer(const std::vector<unsigned char>& data,
                                               std::vector<SpoolJob>* jobs, std::string* error);

// Sends a spool file's jobs: each job of a container to its own device; bytes without the
// container's magic go unchanged to controlDevice (the control file's printer). send gets
// the device, the title and the bytes and answers whether the print system took them.
// Returns false with *error on a damaged container (nothing is sent then) or a refused job.
using SpoolSender = std::function<bool(const std::string& device, const std::string& title,
                                       const unsigned char* data, std::size_t size)>;
QVT_REPORTS_PRINT_API bool SendSpoolFile(const std::vector<unsigned char>& data,
                                         const std::string& controlDevice, const SpoolSender& send,
                                         std::string* error);

class QVT_REPORTS_PRINT_API FormSpool {
 public:
  FormSpool() = default;
  // Removes the temporary output file unless End has appended it.
  ~FormSpool();
  FormSpool(const FormSpool&) = delete;
  FormSpool& operator=(const FormSpool&) = delete;
  // Names the spool and control files in userFolder and creates the temporary output file
  // (prefix "TMP"), removing that of an earlier Prepare that did not end. Throws
  // QVTFormError when the name is no plain file name or no temporary file can be created
  // (the job would otherwise go to the printer silently).
  void Prepare(const std::string& userFolder, const std::string& name, int number);
  // The file the form's printer output goes into.
  const std::string& OutputFile() const { return temporary_; }
  const std::string& SpoolFile() const { return spoolFile_; }
  const std::string& ControlFile() const { return controlFile_; }
  // Appends the output as a job for device and rewrites the control file. On failure
  // returns the message ("Fehler beim Kopieren der Spooldatei" or
  // "Fehler beim Kopieren der Steuerdatei"); when the append failed, the temporary file
  // stays until the spool goes, so that End may be tried again.
  std::string End(const std::string& device, const std::string& title);

 private:
  void DropTemporary();

  std::string temporary_;
  std::string spoolFile_;
  std::string controlFile_;
};

}  // namespace qvtprint
