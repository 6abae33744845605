// The designer's application commands that need no window: the configuration reset after
// an update left its lock behind, the database update through the Service host, the
// help file's name and target, the help-id folder's separator rule and the listing names
// the compile options propose. Qt-free; texts are 1252 bytes; GUI thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Qvtappl/tools/tools_string.h"

namespace morvprog {

// "QVTCONF rücksetzen" in the thread's current folder: nothing (and no question) when
// neither "FNOCTVQ" nor "QVT.X" exists; else after a Yes of ask "FNOCTVQ" replaces
// "QVTCONF" and "QVT.X" replaces "QVT.EXE" (each only when it exists), and the paths are
// set up again (a failure's text goes to showError). True when it asked.
bool ResetConfiguration(const std::function<bool(const CString& question)>& ask,
                        const std::function<void(const CString& text)>& showError);

// The Service host's arguments for the post-update check the database update starts.
inline constexpr const char* kServiceProgram = "SERVICE.EXE";
std::vector<std::string> ServiceArguments(const std::string& program);

// The database update's steps around the Service host: the configuration table closed
// and the definition cache cleared, the host started at program with "/RL:SPAWNED /U2"
// and waited for (whileRunning brackets the wait: minimise before, restore after), the
// definition cache cleared again. False when the host could not start ("Kann SERVICE
// nicht ausführen" goes to showError); a failing close of the table goes to showError
// and the update goes on, as maintenance then finds the table closed.
struct UpdateSteps {
  std::function<void(const CString& text)> showError;
  std::function<void(bool running)> whileRunning;
};
bool RunDatabaseUpdate(const std::string& program, const UpdateSteps& steps);

// The help file path as the help reads it: a ".HLP" (in any case) and everything after
// it becoming ".chm", the rest as it stands.
std::string HelpFilePath(const std::string& helpFile);
// What the desktop's browser opens for a help file (after HelpFilePath): the page
// "index.html" of the folder named like the ".chm" without its extension; a context
// number is the page's anchor. Help commands: 1 context, 11 finder; others answer "".
inline constexpr int kHelpContext = 1;
inline constexpr int kHelpFinder = 11;
std::string HelpTarget(const std::string& chmPath, int command, unsigned context);

// A help-id folder of more than one character without a final "\" gets one.
CString WithHelpIdSeparator(const CString& folder);

// The listing name proposed for a document path: its last three characters, lower-cased,
// an extension of a registered template, replaced by suffix (".COD" or ".DV"); empty
// when the path is three characters or shorter or does not end so.
CString ProposedListName(const CString& path, const std::function<bool(const std::string&)>& isDocumentExtension,
                         const char* suffix);

}  // namespace morvprog
