/*
 * Builds the path of the output file and decides whether a name may be written without asking. The
 * decision first compares normalised text, then lets platform::StaysBelow judge the part below the
 * folder. Name and folders pass through the same normalising, so their spellings become
 * comparable.
 */
#include "Qvt/reports/daout/data_out_file_name.h"

#include <cctype>

#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/tables/path_list.h"
#include "platform/files/path_below.h"

namespace {

// Backslashes for slashes, lower case, separators not doubled.
std::string Normalised(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const char d = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "C:/Out//A.txt" becomes "c:\out\a.txt".
    if (d == '\\' && !out.empty() && out.back() == '\\') continue;
    out += d;
  }
  return out;
}

bool ClimbsOut(const std::string& normalised) {
  std::size_t at = 0;
  while (at <= normalised.size()) {
    std::size_t end = normalised.find('\\', at);
    if (end == std::string::npos) end = normalised.size();
    // Only a whole part counts: "a\..\b" is refused even though it ends inside, while "a..b"
    // passes.
    if (normalised.compare(at, end - at, "..") == 0 && end - at == 2) return true;
    at = end + 1;
  }
  return false;
}

bool IsAbsolute(const std::string& normalised) {
  // A colon anywhere counts as absolute, so "c:x.txt" has to match one of the folders.
  return (!normalised.empty() && normalised[0] == '\\') || normalised.find(':') != std::string::npos;
}

}  // namespace

std::string DataOutFileName(const std::string& outputFile, const std::string& homeDir) {
  if (homeDir.empty()) return outputFile;
  // The name is joined before expanding, so variables in it are replaced as well as those in the
  // folder.
  const std::string joined = std::string(VerifyPath(SString(homeDir.c_str())).View()) + outputFile;
  return std::string(qvtdb::ExpandEnvironmentVariables(SString(joined.c_str())).View());
}

bool InsideFolders(const std::string& name, const std::vector<std::string>& folders) {
  const std::string path = Normalised(name);
  if (ClimbsOut(path)) return false;
  // The rest below the folder must stay there where links are followed too (the file
  // layer finds the letter case of each part itself).
  if (!IsAbsolute(path)) return platform::StaysBelow(".", path);
  for (const std::string& folder : folders) {
    std::string prefix = Normalised(folder);
    if (prefix.empty()) continue;
    // The closing backslash keeps "c:\out" from matching "c:\output\a.txt". The size test below
    // also refuses the bare folder, which names no file in it.
    if (prefix.back() != '\\') prefix += '\\';
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
      return platform::StaysBelow(folder, path.substr(prefix.size()));
  }
  return false;
}
