/*
 * Collects finished print jobs in one spool file and later hands them to a sender. Prepare sets
 * the file names and creates a temporary file for the output; End wraps that file's bytes as a
 * job, appends it to the spool file and then writes the control file. On the way back,
 * SendSpoolFile splits a container into its jobs with ParseSpoolContainer, or passes data without
 * the job mark on whole. temporary_ links Prepare, End and the destructor: while it is set, a job
 * is pending.
 */
#include "Qvt/print/form_spool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Qvt/print/form_error.h"
#include "Qvtcom/base/byte_order.h"
#include "platform/base/last_error.h"
#include "platform/files/native_name.h"
#include "platform/files/replace_file.h"
#include "platform/text/codepage.h"

namespace qvtprint {

namespace {

// Stands at the head of each job, not just of the file; all eight bytes, the closing zero
// included, are compared.
constexpr unsigned char kJobMagic[8] = {'Q', 'V', 'T', 'S', 'P', 'J', '1', 0};

// Keeps the spool and control files directly in the user folder: a name such as "a/b" or ".."
// would lead elsewhere.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string::npos;
}

// Writes a two-byte size and then the text. The cut keeps the size within 16 bits: 70000 bytes are
// stored as 65535, where the bare cast would wrap and misplace the fields that follow.
void PutText16(std::vector<unsigned char>& out, const std::string& text) {
  const std::string cut = text.substr(0, 0xffff);
  unsigned char size[2];
  qvtcom::PutU16(size, static_cast<std::uint16_t>(cut.size()));
  out.insert(out.end(), size, size + 2);
  out.insert(out.end(), cut.begin(), cut.end());
}

// Reverses PutText16. *at must not exceed data.size(), or the unsigned subtraction wraps. On false
// *at may already stand past the size field, so the caller has to give up.
bool GetText16(const std::vector<unsigned char>& data, std::uint64_t* at, std::string* text) {
  if (data.size() - *at < 2) return false;
  const std::uint16_t size = qvtcom::GetU16(data.data() + *at);
  *at += 2;
  if (data.size() - *at < size) return false;
  text->assign(reinterpret_cast<const char*>(data.data() + *at), size);
  *at += size;
  return true;
}

// The file layer takes the system's names in 1252; these names are the system's own.
std::string SystemName(const std::string& native) { return platform::FromUtf8(platform::CodePage::k1252, native); }

std::string Text1252(const platform::FileStatus& status) {
  return platform::FromUtf8(platform::CodePage::k1252, status.text());
}

// The spool file with the job after its jobs, as a new file that replaces the old one
// only when complete: a kill or a full disk leaves the jobs spooled before.
platform::FileStatus AppendAsNewFile(const std::string& path, const std::vector<unsigned char>& job) {
  platform::FileReplacement replacement;
  if (platform::FileStatus status = replacement.Begin(SystemName(path)); !status.ok()) return status;
  // Without an old file the loop does not run, and the new job becomes the first.
  std::ifstream old(path, std::ios::binary);
  std::vector<char> chunk(1 << 16);
  while (old) {
    old.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(old.gcount());
    // The last read usually comes up short and fails the stream, yet its bytes count and are
    // written before the loop ends.
    if (got == 0) break;
    if (platform::FileStatus status = replacement.Write(std::string_view(chunk.data(), got)); !status.ok())
      return status;
  }
  // Tells a read error from the normal end of file; otherwise a partly copied file would replace
  // the full one and lose jobs.
  if (old.bad()) return platform::FileStatus(platform::FileCode::kIoError, EIO, "read " + path);
  const std::string_view bytes(reinterpret_cast<const char*>(job.data()), job.size());
  if (platform::FileStatus status = replacement.Write(bytes); !status.ok()) return status;
  return replacement.Commit();
}

}  // namespace

bool IsSpoolContainer(const std::vector<unsigned char>& data) {
  return data.size() >= sizeof kJobMagic && std::memcmp(data.data(), kJobMagic, sizeof kJobMagic) == 0;
}

// The jobs hold offsets into data, not copies, so data must stay unchanged while they are used.
// Empty data gives true and no jobs; after an error the list keeps the jobs read before it.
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
    // Comparing with the bytes left, instead of adding to at, keeps a huge 64-bit length from
    // wrapping round and passing.
    if (job.length > data.size() - at) {
      *error = "Spooldatei: Auftrag reicht \xFC" "ber das Dateiende";
      return false;
    }
    // For device "lp" and title "A" the head takes 8 + 4 + 3 + 8 bytes, so the first payload
    // starts at 23.
    job.offset = at;
    at += job.length;
    jobs->push_back(std::move(job));
  }
  return true;
}

bool SendSpoolFile(const std::vector<unsigned char>& data, const std::string& controlDevice,
                   const SpoolSender& send, std::string* error) {
  // Data without the mark goes as one untitled job to controlDevice; jobs in a container go to the
  // devices they name.
  if (!IsSpoolContainer(data)) {
    if (send(controlDevice, {}, data.data(), data.size())) return true;
    *error = "Druckauftrag abgelehnt: " + controlDevice;
    return false;
  }
  std::vector<SpoolJob> jobs;
  // The whole container is parsed before anything is sent, so a damaged one prints nothing. A
  // refusal by send, though, comes after the earlier jobs have gone out.
  if (!ParseSpoolContainer(data, &jobs, error)) return false;
  for (const SpoolJob& job : jobs) {
    if (!send(job.device, job.title, data.data() + job.offset, static_cast<std::size_t>(job.length))) {
      *error = "Druckauftrag abgelehnt: " + job.device;
      return false;
    }
  }
  return true;
}

// A job that never reached End (an error in the form, a cancelled print) is given up:
// its output would otherwise stay in the temporary folder for good.
FormSpool::~FormSpool() { DropTemporary(); }

void FormSpool::DropTemporary() {
  if (temporary_.empty()) return;
  std::remove(temporary_.c_str());
  temporary_.clear();
}

// Name "LISTE" with number 2 gives LISTE.SP2 and LISTE.CT2 in the user folder.
void FormSpool::Prepare(const std::string& userFolder, const std::string& name, int number) {
  DropTemporary();  // a spool prepared again starts a new job
  if (!IsPlainName(name)) throw QVTFormError("Ung\xFCltiger Name der Spooldatei: " + name);
  const std::filesystem::path folder(userFolder);
  spoolFile_ = (folder / (name + ".SP" + std::to_string(number))).string();
  controlFile_ = (folder / (name + ".CT" + std::to_string(number))).string();
  std::error_code ec;
  const auto tmp = std::filesystem::temp_directory_path(ec);
  std::string path = (tmp / "TMPXXXXXX").string();
  std::FILE* made = ec ? nullptr : platform::OpenNewNativeFile(&path);
  if (made == nullptr) {
    throw QVTFormError("Kann Tempor\xE4re Ausgabedatei nicht \xF6" "ffnen !");
  }
  std::fclose(made);
  // Set only once the file exists, so a Prepare that throws leaves no job pending.
  temporary_ = path;
}

// Returns an error text, or an empty string on success and when no job is pending.
std::string FormSpool::End(const std::string& device, const std::string& title) {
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
  if (const platform::FileStatus status = AppendAsNewFile(spoolFile_, job); !status.ok())
    return "Fehler beim Kopieren der Spooldatei (" + Text1252(status) + ")";
  // Dropped only after the job is in the spool file; if the append fails, the temporary file stays
  // and End can be called again.
  DropTemporary();
  // The control file is replaced, not extended, so it names the device of the latest job only.
  const platform::FileStatus status = platform::ReplaceFileContents(SystemName(controlFile_), device + "\r\n");
  if (!status.ok()) return "Fehler beim Kopieren der Steuerdatei: " + Text1252(status);
  return {};
}

}  // namespace qvtprint
