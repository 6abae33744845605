// Names of job files: plain names, files of the installation, the spool file's control
// file, the text job's file.
#include "Qvt/jobs/job_paths.h"

#include <cstdlib>
#include <filesystem>

#include "Qvtcom/base/text_fields.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"

namespace {

bool HasDotDotComponent(const CString& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == CString::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

// The real place of the path: links of its existing part resolved, so that a link inside
// the main folder that leads out of it is seen for what it is.
std::optional<std::filesystem::path> Native(const CString& path) {
  std::string native;
  if (!platform::NativePath(path, &native).ok()) return std::nullopt;
  std::error_code error;
  std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::path(native), error);
  if (error) return std::nullopt;
  return real;
}

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f) {
    if (f->empty()) continue;  // the trailing separator of a folder
    if (p == path.end() || *p != *f) return false;
    ++p;
  }
  return p != path.end();
}

}  // namespace

bool IsPlainFileName(const CString& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

std::optional<CString> InstallationFile(const CString& name) {
  if (name.empty() || HasDotDotComponent(name)) return std::nullopt;
  const CString main = QVTMainPath().GetData();
  const bool absolute = name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':');
  const CString path = absolute ? name : main + name;
  const auto nativeMain = Native(main);
  const auto nativePath = Native(path);
  if (!nativeMain || !nativePath || !IsInside(*nativePath, *nativeMain)) return std::nullopt;
  return path;
}

CString SpoolControlFileName(const CString& spoolFile) {
  const int dot = FindExtension(spoolFile.c_str());
  if (dot <= 0) return {};
  const CString extension = spoolFile.substr(static_cast<std::size_t>(dot));
  if (extension.size() < 4) return {};
  const long number = std::strtol(extension.c_str() + 3, nullptr, 10);
  return spoolFile.substr(0, static_cast<std::size_t>(dot)) + ".CT" + std::to_string(number);
}

TextJobFile TextJobFileOf(const CString& program, const CString& mandantId) {
  TextJobFile result;
  result.file = program;
  for (char& c : result.file) {
    const auto u = static_cast<unsigned char>(c);
    // 1252 lower-case letters: a-z and the accented letters 0xE0-0xFE but the division sign.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) c = static_cast<char>(u - 0x20);
  }
  if (result.file.find("MANDANT?") != CString::npos) {
    CString replaced;
    for (const char c : result.file) {
      if (c == '?') replaced += mandantId;
      else replaced += c;
    }
    result.file = replaced;
    result.titleSuffix = "- Mandant " + mandantId;
  }
  return result;
}

CString TrimCalculatorResult(CString text) {
  while (text.find(',') != CString::npos && !text.empty() && (text.back() == '0' || text.back() == ','))
    text.pop_back();
  return text;
}
