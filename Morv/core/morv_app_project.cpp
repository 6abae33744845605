#include <algorithm>

#include "Morv/core/morv_app.h"
#include "Qvtappl/tools/tools_folder.h"
#include "platform/files/folder.h"
#include "platform/text/case_map.h"
#include "platform/text/codepage.h"

namespace {

// Folder part with its trailing separator, separators made backslashes, in upper case,
// so that Windows and Linux forms of one folder compare equal.
CString UpperFolder(const CString& path) {
  CString folder = path;
  std::replace(folder.begin(), folder.end(), '/', '\\');
  folder = ExtractPathName(folder);
  for (char& c : folder) c = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
  return folder;
}

}  // namespace

void CMorvApp::LoadProject(const std::string& path) {
  const std::string full = ResolveInCurrentDir(path);
  if (!project_.ReadFile(full)) {
    // A missing project is no error (a new installation); one that cannot be read is.
    platform::FileInfo info;
    if (platform::GetFileInfo(full, &info).code() != platform::FileCode::kNotFound)
      ui_.ShowError("Projektdatei " + full + " kann nicht gelesen werden");
    return;
  }
  if (!project_.Title().empty()) ui_.SetWindowTitle(CString(kMainWindowTitle) + " - " + project_.Title());
  projectPath_ = full;
}

bool CMorvApp::CheckProjectFile(const CString& documentPath) {
  if (documentPath.empty()) return true;
  const CString projectFolder = UpperFolder(projectPath_);
  CString documentFolder = UpperFolder(documentPath);
  static constexpr std::string_view kFormFolder = "FORMULAR\\";
  if (documentFolder.size() > kFormFolder.size() && documentFolder.ends_with(kFormFolder))
    documentFolder.resize(documentFolder.size() - kFormFolder.size());
  if (documentFolder == projectFolder) return true;
  static const CString notInProject = platform::FromUtf8(platform::CodePage::k1252, "\" gehört nicht zum Projekt !\r\n");
  return ui_.AskYesNo("Die Datei \"" + documentPath + notInProject + "Trotzdem verarbeiten ?");
}
