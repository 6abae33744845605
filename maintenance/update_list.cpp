// List lines are checked twice: lexically (no absolute path, drive letter or "..") and
// against the file system (no symbolic link on the way out), since a list comes from the
// update media and names the places the copier later replaces files in.
#include "maintenance/update_list.h"

#include <cstdio>

#include "maintenance/serv_state.h"
#include "platform/files/path_below.h"
#include "platform/text/case_map.h"

namespace qvtserv {
namespace {

bool SameNameIgnoringCase(const std::string& a, const char* b) {
  std::string upper = a;
  platform::UpperInPlace1252(upper.data(), upper.size());
  return upper == b;
}

}  // namespace

std::string ListFileName(int disk) {
  char name[32];
  std::snprintf(name, sizeof name, "FList%03d.txt", disk % 1000);
  return name;
}

std::string TargetOf(const UpdateFile& file) { return file.folder + "\\" + file.name; }

ListReading ReadUpdateList(const std::string& text, const std::string& installation) {
  ListReading reading;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.empty()) continue;
    const std::size_t slash = line.find_last_of("\\/");
    UpdateFile file;
    file.name = slash == std::string::npos ? line : line.substr(slash + 1);
    file.folder = slash == std::string::npos || slash == 0 ? "." : line.substr(0, slash);
    if (file.name.empty() || file.name == "." || file.name == ".." ||
        !platform::StaysBelow(installation, line)) {
      reading.refused.push_back(line);
      continue;
    }
    file.in_place = SameNameIgnoringCase(file.name, "QVTCP.EXE");
    reading.files.push_back(file);
  }
  return reading;
}

std::string CopyListText(const std::vector<UpdateFile>& files) {
  std::string text;
  for (const UpdateFile& file : files) {
    if (file.in_place || !file.staged) continue;
    text += std::string(kUpdateFolder) + file.name + "\r\n";
    text += TargetOf(file) + "\r\n";
  }
  return text;
}

}  // namespace qvtserv
