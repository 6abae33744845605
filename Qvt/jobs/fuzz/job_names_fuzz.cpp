// Fuzz target for the names that application-list entries give jobs (any designer of the
// installation writes them): the spool file's control file, the text job's file, files
// kept inside the installation, plain names and the calculator's trimmed result. A crash,
// a control file beside another name, a ".." in an accepted installation file or a trim
// that is no prefix is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qvt/jobs/job_paths.h"
#include "Qvtdb/qvt_paths.h"

namespace {

bool HasDotDot(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    if (end - start == 2 && path.compare(start, 2, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool paths = (SetQVTMainPath(SString("/tmp/qvt-fuzz-main/").Release()), true);
  (void)paths;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const CString control = SpoolControlFileName(text);
  if (!control.empty()) {
    const std::size_t dot = control.rfind(".CT");
    if (dot == std::string::npos || text.compare(0, dot + 1, control, 0, dot + 1) != 0) std::abort();
  }
  const TextJobFile shown = TextJobFileOf(text, "0");
  if (!shown.titleSuffix.empty() && (shown.titleSuffix != "- Mandant 0" || shown.file.find('?') != std::string::npos))
    std::abort();
  if (const auto file = InstallationFile(text); file && HasDotDot(*file)) std::abort();
  if (IsPlainFileName(text) && text.find_first_of("\\/:") != std::string::npos) std::abort();
  const CString trimmed = TrimCalculatorResult(text);
  if (text.compare(0, trimmed.size(), trimmed) != 0) std::abort();
  if (trimmed.find(',') != std::string::npos && (trimmed.back() == '0' || trimmed.back() == ',')) std::abort();
  return 0;
}
