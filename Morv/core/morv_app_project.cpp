#include <algorithm>
#include <cctype>
#include <filesystem>

#include "Morv/core/morv_app.h"
#include "Qvtappl/tools/tools_folder.h"

namespace {

// Folder part with its trailing separator, separators made backslashes, in upper case,
// so that Windows and Linux forms of one folder compare equal.
CString UpperFolder(const CString& path) {
  CString folder = path;
  std::replace(folder.begin(), folder.end(), '/', '\\');
  folder = ExtractPathName(folder);
  for (char& c : folder) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folder;
}

}  // namespace

void CMorvApp::LoadProject(const std::string& path) {
  const std::string full = ResolveInCurrentDir(path);
  if (!project_.ReadFile(full)) return;
  if (!project_.Title().empty()) ui_.SetWindowTitle(CString(kMainWindowTitle) + " - " + project_.Title());
  std::error_code ignored;
  projectPath_ = std::filesystem::absolute(full, ignored).string();
}

bool CMorvApp::CheckProjectFile(const CString& documentPath) {
  if (documentPath.empty()) return true;
  const CString projectFolder = UpperFolder(projectPath_);
  CString documentFolder = UpperFolder(documentPath);
  static constexpr std::string_view kFormFolder = "FORMULAR\\";
  if (documentFolder.size() > kFormFolder.size() && documentFolder.ends_with(kFormFolder))
    documentFolder.resize(documentFolder.size() - kFormFolder.size());
  if (documentFolder == projectFolder) return true;
  return ui_.AskYesNo("Die Datei \"" + documentPath + "\" geh\xF6rt nicht zum Projekt !\r\nTrotzdem verarbeiten ?");
}
