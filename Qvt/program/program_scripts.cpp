/*
 * Turns a command line into script arguments, loads the compiled program into a new script window,
 * and puts that window in the frame's MDI area only once loading has succeeded.
 */
#include "Qvt/program/program_scripts.h"

#include <QMdiArea>

#include "Dvrun/tasks/command_args.h"
#include "Qvt/console/macro_wnd.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/command_line.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/window/text.h"

namespace {

// Arguments 1-19 from the words after the program's name; the rest are emptied.
void SetScriptArguments(const CString& commandLine) {
  const std::vector<std::string> words = SplitCommandLine(commandLine);
  for (std::int32_t i = 1; i < static_cast<std::int32_t>(kMaxCommandWords); ++i) {
    const auto index = static_cast<std::size_t>(i);
    // Word 0 is the program's name, so "prog a b" sets 1 to "a", 2 to "b" and empties the others.
    dvrun::SetCmdArg(i, index < words.size() ? words[index].c_str() : "");
  }
}

}  // namespace

MacroWnd* ProgramScripts::Run(const CString& file, const CString& commandLine) {
  SetScriptArguments(commandLine);
  auto* window = new MacroWnd;
  window->setAttribute(Qt::WA_DeleteOnClose);
  const std::size_t slash = file.find_last_of("\\/");
  // Either separator counts: "dir\sub/x.mac" gives the title "x.mac".
  window->Create(qvtwin::ToQString(slash == CString::npos ? file : file.substr(slash + 1)));
  try {
    window->LoadProgram(file, std::nullopt);
  } catch (const QVTError& error) {
    // The area doesn't own the window yet and no close will trigger WA_DeleteOnClose, so it is
    // freed here.
    delete window;
    QVTMessageBox(error.ErrorText().GetData(), kMbOk | kMbIconStop, &frame_);
    return nullptr;
  }
  frame_.Area().addSubWindow(window);
  window->resize(560, 300);
  window->show();
  window->InitView(nullptr);
  window->RunMain();
  return window;
}
