// Per-thread folder stacks. The stack holds the folders pushed by the thread; its top is
// the thread's current folder. Nothing here calls the operating system's chdir.
#include "Qvtappl/tools/tools_folder.h"

#include <vector>

#include "platform/files/file_status.h"
#include "platform/files/folder.h"

namespace {

// Entries are stored already resolved, so popping one uncovers a folder that is usable as it
// stands.
thread_local std::vector<std::string> folderStack;

// A drive letter with a colon is enough: "C:forms" counts as absolute, while "C" alone is a
// relative name.
bool FolderIsAbsolute(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '\\' || name[0] == '/') return true;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return letter && name.size() >= 2 && name[1] == ':';
}

// Adds a backslash only where the folder doesn't already end in a separator or a colon: "C:\jobs"
// and "a.txt" give "C:\jobs\a.txt", "C:" and "a.txt" give "C:a.txt".
std::string FolderJoin(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '\\' || last == '/' || last == ':') return folder + name;
  return folder + "\\" + name;
}

}  // namespace

std::string CurrentDir() {
  if (!folderStack.empty()) return folderStack.back();
  std::string path;
  // On failure the folder is empty, and FolderJoin then hands the name back unchanged.
  if (!platform::GetCurrentFolder(&path).ok()) path.clear();
  return path;
}

std::string ResolveInCurrentDir(const std::string& name) {
  if (FolderIsAbsolute(name)) return name;
  return FolderJoin(CurrentDir(), name);
}

bool PushDir(const char* folder) {
  if (folder == nullptr || *folder == '\0') return false;
  // Resolved against the present top, so relative pushes nest: with "C:\jobs" on top, "forms"
  // pushes "C:\jobs\forms".
  const std::string target = ResolveInCurrentDir(folder);
  if (!platform::IsFolder(target)) return false;
  folderStack.push_back(target);
  return true;
}

void PopDir() {
  if (!folderStack.empty()) folderStack.pop_back();
}
