// Running the whole program in a test as a person would: the program starts on a demo
// installation, the logon window is answered as "demo", and the test gets the main frame
// once the user is logged on.
#pragma once

#include <functional>
#include <string>

class CLogon;
class CMainFrame;

namespace programtest {

struct ProgramRun {
  int exitCode = -1;
  bool loggedOn = false;  // the logon window came and was answered
  bool used = false;      // the frame came up and was handed to the test
};

// Runs QvtMain with the installation option (for example "/D:" + folder): answers the
// logon window as "demo" (seeLogon sees it first), hands the frame to use once its title
// names the user, and returns when the program has ended. use must end the program, for
// example by closing the frame.
ProgramRun RunAsDemo(const std::string& folderOption, const std::function<void(CMainFrame&)>& use,
                     const std::function<void(CLogon&)>& seeLogon = {});

}  // namespace programtest
