// Application commands without windows. The configuration reset works on bare names in
// the thread's current folder, as the engine's file functions resolve them; the database
// update starts the Service host by its absolute path from an argument vector, never
// through a shell or the search path (a system program of the same name must not run).
#include "Morv/program/app_commands.h"

#include "Qvtappl/tools/tools_folder.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "platform/processes/process.h"
#include "platform/text/case_map.h"
#include "platform/text/codepage.h"

namespace morvprog {
namespace {

bool Exists(const char* name) { return FileExists(ResolveInCurrentDir(name).c_str()) != 0; }

// German texts typed in UTF-8, as the engine's 1252 (no Qt here).
CString Message1252(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

void Replace(const char* parked, const char* live) {
  // Results unchecked on purpose: a file another program holds open stays as it is.
  (void)FileDelete(ResolveInCurrentDir(live).c_str());
  (void)FileRename(ResolveInCurrentDir(parked).c_str(), ResolveInCurrentDir(live).c_str());
}


}  // namespace

bool ResetConfiguration(const std::function<bool(const CString&)>& ask,
                        const std::function<void(const CString&)>& showError) {
  const bool parkedConfig = Exists("FNOCTVQ");
  const bool parkedProgram = Exists("QVT.X");
  if (!parkedConfig && !parkedProgram) return false;
  if (!ask(Message1252("QVTCONF Rücksetzen !\r\nEs läuft möglicherweise ein Update\r\nSind Sie sicher"))) return true;
  if (parkedConfig) Replace("FNOCTVQ", "QVTCONF");
  if (parkedProgram) Replace("QVT.X", "QVT.EXE");
  try {
    InitQVTPathes();
  } catch (const QVTError& error) {
    showError(error.ErrorText().GetData());
  }
  return true;
}

std::vector<std::string> ServiceArguments(const std::string& program) { return {program, "/RL:SPAWNED", "/U2"}; }

bool RunDatabaseUpdate(const std::string& program, const UpdateSteps& steps) {
  try {
    CloseQVTAppFile();
  } catch (const QVTError& error) {
    steps.showError(error.ErrorText().GetData());
  }
  ClearDBMap();
  std::optional<platform::ChildProcess> host = platform::ChildProcess::Start(ServiceArguments(program));
  bool started = host.has_value();
  if (started) {
    if (steps.whileRunning) steps.whileRunning(true);
    host->Wait();
    if (steps.whileRunning) steps.whileRunning(false);
  } else {
    steps.showError(Message1252("Kann SERVICE nicht ausführen"));
  }
  // Definitions the update changed are read again.
  ClearDBMap();
  return started;
}

std::string HelpFilePath(const std::string& helpFile) {
  // ".HLP" is looked for in any case; the rest of the path keeps its letters, as a
  // case-sensitive file system needs them.
  std::string upper = helpFile;
  for (char& c : upper) c = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
  if (const std::size_t at = upper.find(".HLP"); at != std::string::npos) return helpFile.substr(0, at) + ".chm";
  return helpFile;
}

std::string HelpTarget(const std::string& chmPath, int command, unsigned context) {
  std::string folder = chmPath;
  if (const std::size_t dot = folder.rfind('.'); dot != std::string::npos && folder.find_first_of("\\/", dot) == std::string::npos)
    folder.resize(dot);
  const std::string page = folder + "/index.html";
  if (command == kHelpFinder) return page;
  if (command == kHelpContext) return page + "#" + std::to_string(context);
  return {};
}

CString WithHelpIdSeparator(const CString& folder) {
  if (folder.size() > 1 && folder.back() != '\\') return folder + "\\";
  return folder;
}

CString ProposedListName(const CString& path, const std::function<bool(const std::string&)>& isDocumentExtension,
                         const char* suffix) {
  if (path.size() <= 3) return {};
  std::string ending(path.substr(path.size() - 3));
  for (char& c : ending) c = static_cast<char>(platform::ToLower1252(static_cast<unsigned char>(c)));
  if (!isDocumentExtension(ending)) return {};
  return CString(path.substr(0, path.size() - 3)) + suffix;
}

}  // namespace morvprog
