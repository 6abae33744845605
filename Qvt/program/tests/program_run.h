// Running the whole program in a test as a person would: the program starts on a demo
// installation, the logon window is answered as "demo", and the test gets the main frame
// once the user is logged on. The demo's users are asked before the program ends; the
// question is answered by its buttons, as a person answers it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLogon;
class CMainFrame;
class QMessageBox;

namespace programtest {

struct ProgramRun {
  int exitCode = -1;
  bool loggedOn = false;  // the logon window came and was answered
  bool used = false;      // the frame came up and was handed to the test
};

// Runs QvtMain with the installation option (for example "/D:" + folder): answers the
// logon window as "demo" (seeLogon sees it first), hands the frame to use once its title
// names the user, and returns when the program has ended. use must end the program, for
// example by closing the frame (the demo's user then says "Ja", see DemoUserEnds).
ProgramRun RunAsDemo(const std::string& folderOption, const std::function<void(CMainFrame&)>& use,
                     const std::function<void(CLogon&)>& seeLogon = {});
// The same with several options (for example the folder's and a client firm's "/M:").
ProgramRun RunAsDemo(const std::vector<std::string>& options, const std::function<void(CMainFrame&)>& use,
                     const std::function<void(CLogon&)>& seeLogon = {});

// Whether box is the question whether the program is to end.
bool IsEndQuestion(const QMessageBox& box);

// While one lives (each demo installation and each RunAsDemo holds one), the demo's user presses "Ja" when
// asked whether the program is to end, however the frame was closed, unless a test holds
// its own answer (below).
class DemoUserEnds {
 public:
  DemoUserEnds();
  ~DemoUserEnds();
  DemoUserEnds(const DemoUserEnds&) = delete;
  DemoUserEnds& operator=(const DemoUserEnds&) = delete;
};

// While it lives, acts on the question whether the program is to end whenever that is
// shown: in the question's own loop, before any other answer a test keeps for the boxes it
// expects gets to it. The demo's user leaves the question to it.
class EndQuestionAnswer {
 public:
  virtual ~EndQuestionAnswer() = default;
  // The question was shown and acted on.
  virtual bool Asked() const = 0;
};
std::unique_ptr<EndQuestionAnswer> OnEndQuestion(std::function<void(QMessageBox&)> act);
// Presses the question's button "Ja" or "Nein".
std::unique_ptr<EndQuestionAnswer> AnswerEndQuestion(const char* button);

}  // namespace programtest
