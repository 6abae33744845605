/*
 * Stores form output as jobs in a spool file and hands such jobs to a sender. Prepare sets the
 * spool and control paths and creates an empty temporary file for the output. End, which needs a
 * successful Prepare, wraps that file's content in a job and appends it, so jobs of several runs
 * add up. SendSpoolFile takes the container apart with ParseSpoolContainer and sends job by job;
 * data without the mark goes out whole to the control device.
 */
#include "Qvt/reports/print/form_spool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "Qvt/reports/print/form_layout.h"
#include "Qvtcom/base/byte_order.h"
#include "platform/base/last_error.h"

namespace qvtprint {

namespace {

// Opens each job; then follow device and title, each behind a 16-bit length, a 64-bit payload
// length and the payload. Device "LPT1:" with a title of three characters takes 8 + 7 + 5 + 8 = 28
// bytes before the payload.
constexpr unsigned char kJobMagic[8] = {'Q', 'V', 'T', 'S', 'P', 'J', '1', 0};

// The name is joined to the user folder, so separators and a drive colon are refused.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string::npos;
}

void PutText16(std::vector<unsigned char>& out, const std::string& text) {
  // Cut to 65535 bytes, the most the 16-bit length can state.
  const std::string cut = text.substr(0, 0xffff);
  unsigned char size[2];
  qvtcom::PutU16(size, static_cast<std::uint16_t>(cut.size()));
  out.insert(out.end(), size, size + 2);
  out.insert(out.end(), cut.begin(), cut.end());
}

bool GetText16(const std::vector<unsigned char>& data, std::uint64_t* at, std::string* text) {
  // Needs *at within the data, since the unsigned difference would wrap otherwise. *at moves past
  // the length even when the text turns out to be cut short.
  if (data.size() - *at < 2) return false;
  const std::uint16_t size = qvtcom::GetU16(data.data() + *at);
  *at += 2;
  if (data.size() - *at < size) return false;
  text->assign(reinterpret_cast<const char*>(data.data() + *at), size);
  *at += size;
  return true;
}

}  // namespace

bool IsSpoolContainer(const std::vector<unsigned char>& data) {
  return data.size() >= sizeof kJobMagic && std::memcmp(data.data(), kJobMagic, sizeof kJobMagic) == 0;
}

bool ParseSpoolContainer(const std::vector<unsigned char>& data, std::vector<SpoolJob>* jobs,
                         std::string* error) {
  jobs->clear();
  std::uint64_t at = 0;
  while (at < data.size()) {
    SpoolJob job;
    if (data.size() - at < sizeof kJobMagic ||
        std::memcmp(data.data() + at, kJobMagic, sizeof kJobMagic) != 0) {
      *error = "Spooldatei: Auftrag ohne Kennung";
      return false;
    }
    at += sizeof kJobMagic;
    if (!GetText16(data, &at, &job.device) || !GetText16(data, &at, &job.title) ||
        data.size() - at < 8) {
      *error = "Spooldatei: Auftragskopf unvollst\xE4ndig";
      return false;
    }
    job.length = qvtcom::GetU64(data.data() + at);
    at += 8;
    // Compared with the bytes left, because at + length could overflow for a huge length.
    if (job.length > data.size() - at) {
      *error = "Spooldatei: Auftrag reicht \xFC" "ber das Dateiende";
      return false;
    }
    // The payload is not copied; the offset is valid for this data alone.
    job.offset = at;
    at += job.length;
    jobs->push_back(std::move(job));
  }
  return true;
}

bool SendSpoolFile(const std::vector<unsigned char>& data, const std::string& controlDevice,
                   const SpoolSender& send, std::string* error) {
  if (!IsSpoolContainer(data)) {
    if (send(controlDevice, {}, data.data(), data.size())) return true;
    *error = "Druckauftrag abgelehnt: " + controlDevice;
    return false;
  }
  std::vector<SpoolJob> jobs;
  // The container is parsed to its end before the first job goes out, so a damaged last job stops
  // the earlier ones too.
  if (!ParseSpoolContainer(data, &jobs, error)) return false;
  for (const SpoolJob& job : jobs) {
    // A refusal ends the loop, but the jobs before it have already been sent.
    if (!send(job.device, job.title, data.data() + job.offset, static_cast<std::size_t>(job.length))) {
      *error = "Druckauftrag abgelehnt: " + job.device;
      return false;
    }
  }
  return true;
}

FormSpool::~FormSpool() = default;

void FormSpool::Prepare(const std::string& userFolder, const std::string& name, int number) {
  if (!IsPlainName(name)) throw QVTFormError("Ung\xFCltiger Name der Spooldatei: " + name);
  const std::filesystem::path folder(userFolder);
  // Name "form" with number 3 gives "form.SP3" and "form.CT3".
  spoolFile_ = (folder / (name + ".SP" + std::to_string(number))).string();
  controlFile_ = (folder / (name + ".CT" + std::to_string(number))).string();
  std::error_code ec;
  const auto tmp = std::filesystem::temp_directory_path(ec);
  std::string path = (tmp / "TMPXXXXXX").string();
  // mkstemp creates the file and writes its real name over the X's in path; just the name is kept.
  const int fd = ec ? -1 : ::mkstemp(path.data());
  if (fd < 0) {
    temporary_.clear();
    throw QVTFormError("Kann Tempor\xE4re Ausgabedatei nicht \xF6" "ffnen !");
  }
  ::close(fd);
  temporary_ = path;
}

std::string FormSpool::End(const std::string& device, const std::string& title) {
  // Nothing prepared, or already ended: no error and no job.
  if (temporary_.empty()) return {};
  std::ifstream in(temporary_, std::ios::binary);
  const std::vector<unsigned char> payload((std::istreambuf_iterator<char>(in)), {});
  std::vector<unsigned char> job(kJobMagic, kJobMagic + sizeof kJobMagic);
  PutText16(job, device);
  PutText16(job, title);
  unsigned char length[8];
  qvtcom::PutU64(length, payload.size());
  job.insert(job.end(), length, length + 8);
  job.insert(job.end(), payload.begin(), payload.end());
  {
    std::FILE* spool = std::fopen(spoolFile_.c_str(), "ab");
    const bool ok = spool && std::fwrite(job.data(), 1, job.size(), spool) == job.size();
    // fclose writes out buffered data, so its failure counts as a failed write.
    const bool closed = spool && std::fclose(spool) == 0;
    if (!ok || !closed) {
      const int code = errno;
      return "Fehler beim Kopieren der Spooldatei (" + std::to_string(code) + ")";
    }
  }
  std::remove(temporary_.c_str());
  temporary_.clear();
  // Unlike the spool file this one is overwritten, so it names the device of the latest job. If it
  // fails, the job is already in the spool file.
  std::FILE* control = std::fopen(controlFile_.c_str(), "wb");
  const std::string line = device + "\r\n";
  const bool ok = control && std::fwrite(line.data(), 1, line.size(), control) == line.size();
  const bool closed = control && std::fclose(control) == 0;
  if (!ok || !closed) return "Fehler beim Kopieren der Steuerdatei: " + platform::ErrorText(errno);
  return {};
}

}  // namespace qvtprint
