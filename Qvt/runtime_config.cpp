// The readers of "QVTCONF" and "VERSION.MPJ". Each "QVTCONF" reader walks the whole file
// and hands every line to the base library's scanconline with its own key list, whose
// 1-based position of the matching key says what to do. The key lists are those the
// other programs of the system know as well, so that their lines are recognised here and
// left alone.
#include "Qvt/runtime_config.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "Qvtappl/app/app_file_cache.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/read_plain_file.h"

namespace {

// The database keys, in the order whose positions the readers act on.
constexpr std::array<const char*, 11> kDatabaseKeys = {
    "MAXCACHE",    "MAXXMS",        "SMALLBUFFER",  "MAXHANDLES",  "MAXCACHEPOS", "ISAMBUFFERS",
    "MAXFINFOPAGES", "RELDATAPATH", "RELFORMPATH",  "RELMAINPATH", nullptr};
static_assert(kDatabaseKeys.size() == 10 + 1);

enum DatabaseKey : int {
  kKeyMaxCachePos = 5,
  kKeyIsamBuffers = 6,
  kKeyMaxFinfoPages = 7,
  kKeyRelDataPath = 8,
  kKeyRelFormPath = 9,
  kKeyRelMainPath = 10,
};

// The run-time keys; only the last four have an effect in this program.
constexpr std::array<const char*, 64> kRuntimeKeys = {
    "PRINTER",       "SWAPPATH",    "AUSGABE",       "FARTIKEL",      "REORG.TMP",
    "UPDATE.DRV",    "TTXTXPATH",   "TTXRXPATH",     "TTXSOURCEPATH", "TTXHEADER",
    "TTXTYPE",       "TTXCONVERT",  "TTXFUNCTION",   "ETFORMFEED",    "SCROLLING",
    "READ_SYMBOLS",  "COMM_SERVICE", "COMM_IN",      "COMM_OUT",      "COMM_LEAD",
    "COMM_FIELDSEP", "COMM_EOR",    "ETPRINTER",     "NEWGEN",        "FAXTXPATH",
    "FAXRXPATH",     "FAXNRPREFIX", "FAXNRPOSTFIX",  "FAXEXTENSION",  "VERS",
    "PRINTDEV",      "COMM_KASSE",  "BAR_PREFIX",    "BAR_POSTFIX",   "BAR_ESCAPE",
    "BAR_PORT",      "BAR_DEVICE",  "WINFORMAT",     "ETFORM",        "FAXDEVICE",
    "FAXEMPREFIX",   "FAXEMPOSTFIX", "FAXSONDERA",   "FAXSONDERB",    "FAXENDPAGE",
    "FAXEND",        "READSYMBOLS", "SORTPOS",       "KASSENCONFIG",  "SECONDTRYKEY",
    "BAR_TERMINATE", "BAR_MACRO",   "FAXDRIVER",     "SAVEREADEXTERN", "EANPREFIX",
    "SBUFFERS",      "GRAPHDB",     "RIVOFORMAT",    "FAXTEMPPATH",   "MAXTABLECACHE",
    "SETCOPYBUCHEN", "APCACHE",     "AACACHE",       nullptr};
static_assert(kRuntimeKeys.size() == 63 + 1);

enum RuntimeKey : int {
  kKeyMaxTableCache = 60,
  kKeySetCopyBuchen = 61,
  kKeyApCache = 62,
  kKeyAaCache = 63,
};

// "VERSION.MPJ" beyond this size is not read: a project file is a few kilobytes.
constexpr std::int64_t kProjectFileLimit = 4 * 1024 * 1024;
// Nor "QVTCONF" beyond this: it holds some hundred lines of keys.
constexpr std::int64_t kConfigFileLimit = 1024 * 1024;

std::atomic<int> g_copy_buchen{0};
std::atomic<int> g_finfo_pages{4};

int ConfigNumber(const char* value, int low, int high) {
  return std::clamp(qvtcom::ParseCInt(value), low, high);
}

// The value of the line for the key list: index 0 when no key matched.
const char* MatchConfigLine(const char* const* keys, std::string& line, int& index) {
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  index = 0;
  const char* value = scanconline(keys, buffer.data(), index);
  // The value points into the buffer, which dies here: keep a copy in line.
  line.assign(value);
  return line.c_str();
}

void SetRelativePath(qvtdb::InstallPath which, const char* value) {
  qvtdb::SetInstallPath(which, VerifyPath(SString(value)));
}

// Opens the configuration as a plain file within its bound: ok, or the reason it cannot be
// read (kNotFound when it is missing).
platform::FileStatus ProbeConfigFile(const char* fileName) {
  platform::File probe;
  return platform::OpenPlainFile(fileName, platform::OpenOptions{}, &probe, kConfigFileLimit);
}

[[noreturn]] void ThrowConfigFileError(const platform::FileStatus& status, const char* fileName) {
  throw QVTError(platform::PlainFileMessage(status, fileName, kConfigFileLimit).c_str());
}

// Reads the file line by line into apply. False when it does not exist.
template <typename Apply>
bool ReadConfigFile(const char* fileName, Apply apply) {
  if (fileName == nullptr) return false;
  const platform::FileStatus status = ProbeConfigFile(fileName);
  if (status.code() == platform::FileCode::kNotFound) return false;
  if (!status.ok()) ThrowConfigFileError(status, fileName);
  FileHandle file;
  file.Open(fileName, FileHandle::kShareDenyNone, 4096);
  file.SetCRLF();
  SString line;
  // The file may grow behind the probe's back: what lies beyond the bound is not read.
  std::int64_t read = 0;
  while (file.FEof() == 0 && read <= kConfigFileLimit) {
    file.Get(line);
    read += line.Len() + 1;
    apply(std::string(line.View()));
  }
  file.Close();
  return true;
}

}  // namespace

void ApplyDatabaseConfigLine(std::string line) {
  int key = 0;
  const char* value = MatchConfigLine(kDatabaseKeys.data(), line, key);
  switch (key) {
    case kKeyMaxCachePos:
      maxcachepos = ConfigNumber(value, 1, kMaxCachePosLimit);
      break;
    case kKeyIsamBuffers:
      SetIsamBuffers(ConfigNumber(value, 0, kIsamBuffersLimit));
      break;
    case kKeyMaxFinfoPages:
      SetMaxFinfoPages(qvtcom::ParseCInt(value));
      break;
    case kKeyRelDataPath:
      SetRelativePath(qvtdb::InstallPath::kRelForm, value);
      break;
    case kKeyRelFormPath:
      SetRelativePath(qvtdb::InstallPath::kRelData, value);
      break;
    case kKeyRelMainPath:
      SetRelativePath(qvtdb::InstallPath::kRelMain, value);
      break;
    default:
      break;
  }
}

void ApplyRuntimeConfigLine(std::string line) {
  int key = 0;
  const char* value = MatchConfigLine(kRuntimeKeys.data(), line, key);
  switch (key) {
    case kKeyMaxTableCache:
      SetTableCache(ConfigNumber(value, 0, kMaskCacheLimit));
      break;
    case kKeySetCopyBuchen:
      SetCopyBuchen(qvtcom::ParseCInt(value));
      break;
    case kKeyApCache:
    case kKeyAaCache:
      AppFileCache::SetCache(qvtcom::ParseCInt(value));
      break;
    default:
      break;
  }
}

bool ReadDatabaseConfig(const char* fileName) {
  return ReadConfigFile(fileName, [](std::string line) { ApplyDatabaseConfigLine(std::move(line)); });
}

void RequireConfigFile(const char* fileName) {
  const platform::FileStatus status = ProbeConfigFile(fileName);
  if (!status.ok()) ThrowConfigFileError(status, fileName);
}

bool ReadRuntimeConfig(const char* fileName) {
  return ReadConfigFile(fileName, [](std::string line) { ApplyRuntimeConfigLine(std::move(line)); });
}

std::string ProjectRuntimeSection(const std::string& projectText) {
  static constexpr std::string_view kHeader = "[RUNTIME]";
  const std::size_t header = projectText.find(kHeader);
  if (header == std::string::npos) return {};
  std::string section = projectText.substr(header + kHeader.size());
  const std::size_t next = section.find('[');
  if (next != std::string::npos) section.resize(next);
  return section;
}

void ReadProjectVariables(const char* fileName) {
  std::string text;
  // A missing, unreadable or oversized project file changes nothing.
  if (fileName == nullptr || !platform::ReadPlainFile(fileName, kProjectFileLimit, &text).ok()) return;
  const std::string section = ProjectRuntimeSection(text);
  if (section.empty()) return;
  try {
    ProgramGlobals::SetGlobalVarList(section);
  } catch (const QVTError& error) {
    ShowErrorDialog(error);
  }
}

void SetCopyBuchen(int on) { g_copy_buchen.store(on); }
int GetCopyBuchen() { return g_copy_buchen.load(); }

int MaxFinfoPages() { return g_finfo_pages.load(); }
void SetMaxFinfoPages(int pages) { g_finfo_pages.store(std::clamp(pages, 2, kFinfoPagesLimit)); }
