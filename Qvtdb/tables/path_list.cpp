// The path list behind TableFiles::search_path. Entries are kept in file order in vectors, so
// a list longer than twenty lines (the room the old list had) loses nothing.
#include "Qvtdb/tables/path_list.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/table_files.h"
#include "platform/base/environment.h"
#include "platform/text/case_map.h"

namespace qvtdb {
namespace {

constexpr std::size_t kMaxExpandedLength = 1023;

struct PathList {
  std::mutex mutex;
  bool loaded = false;  // guarded by mutex
  std::uint32_t generation = 0;
  std::vector<std::string> names;
  std::vector<std::string> folders;
};

PathList& TheList() {
  static PathList* list = new PathList;  // never destroyed: used until the process ends
  return *list;
}

// False when the file does not exist. A file that exists but cannot be read throws: taking
// the fallback then would put tables into the wrong folder, and caching it would keep them
// there.
bool LoadFile(const SString& path, const SString& mainPath, PathList& list) {
  if (FileExists(path.GetData()) == 0) return false;
  FileHandle file;
  int size = 0;
  char* text = file.BLoad(path.GetData(), &size);
  std::string content(text, static_cast<std::size_t>(size));
  FileHandle::BUnload(text);
  std::size_t start = 0;
  while (start <= content.size()) {
    std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    start = end + 1;
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    std::string folder = line.substr(comma + 1);
    if (folder.size() >= 2 && folder[0] == '.' && folder[1] == '\\')
      folder = std::string(mainPath.GetData()) + folder.substr(2);
    list.names.push_back(line.substr(0, comma));
    list.folders.push_back(std::move(folder));
  }
  return true;
}

// Leaves the list unloaded when a read fails, so the next lookup reads the file again.
void Load(const SString& mainPath, const SString& dataPath, PathList& list) {
  list.loaded = false;
  list.names.clear();
  list.folders.clear();
  const SString inData = dataPath + SString("Pfade.cfg");
  const SString inMain = mainPath + SString("Pfade.cfg");
  // One folder for both (a single-folder installation): a file found missing once is not
  // looked for again, which would cost a folder listing in vain.
  if (!LoadFile(inData, mainPath, list) && inMain != inData) LoadFile(inMain, mainPath, list);
  list.loaded = true;
  list.generation = PathListGeneration();
}

std::optional<std::string> Variable(const std::string& name) {
  if (auto value = platform::EnvironmentVariable(name)) return value;
  // Windows takes variable names in any letter case; ours are usually upper case.
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
  return platform::EnvironmentVariable(upper);
}

}  // namespace

SString ExpandEnvironmentVariables(const SString& text) {
  const std::string in(text.GetData(), static_cast<std::size_t>(text.Len()));
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    const std::size_t open = in.find('%', i);
    if (open == std::string::npos) {
      out += in.substr(i);
      break;
    }
    out += in.substr(i, open - i);
    const std::size_t close = in.find('%', open + 1);
    if (close == std::string::npos) {
      out += in.substr(open);
      break;
    }
    const std::string name = in.substr(open + 1, close - open - 1);
    const auto value = name.empty() ? std::nullopt : Variable(name);
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      out += in.substr(open, close - open);  // as written; the closing % may open the next
      i = close;
    }
  }
  if (out.size() > kMaxExpandedLength) return text;
  return SString(out.data(), static_cast<int>(out.size()));
}

SString SearchPath(const SString& mainPath, const SString& dataPath, const SString& name) {
  SString result = dataPath;
  const SString upper = name.Upper();
  PathList& list = TheList();
  std::lock_guard<std::mutex> guard(list.mutex);
  if (IsTableServerProcess() || !list.loaded || list.generation != PathListGeneration())
    Load(mainPath, dataPath, list);
  for (std::size_t i = 0; i < list.names.size(); ++i) {
    if (list.names[i] != upper.GetData()) continue;
    result = SString(list.folders[i].data(), static_cast<int>(list.folders[i].size()));
    break;
  }
  if (result.InString('%') > 0) {
    result = ExpandEnvironmentVariables(result);
    if (result.InString('%') > 0) result = StringTime(GetSysTime(), result.GetData());
  }
  return result;
}

void ReloadPathList() {
  PathList& list = TheList();
  std::lock_guard<std::mutex> guard(list.mutex);
  list.loaded = false;
}

}  // namespace qvtdb

SString TableFiles::search_path(SString mainPath, SString dataPath, SString name) {
  return qvtdb::SearchPath(mainPath, dataPath, name);
}

void TableFiles::ReloadVolumes() { qvtdb::ReloadPathList(); }
