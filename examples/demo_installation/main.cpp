// Writes the demo installation into a folder (see demo_installation.h).
//   build/bin/demo_installation FOLDER
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/text/codepage.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("usage: demo_installation FOLDER\n"
                "Writes a demo installation into FOLDER: QVTCONF, the definitions of the\n"
                "application list AA and the user table US in Formular, and the client firm\n"
                "Mandant0 with a few entries and the users demo (password demo) and gast,\n"
                "the compiled demo script DEMO.DX, and a few articles and customers.\n");
    // argc is 2 here only when --help was asked for, which counts as success; a wrong number of
    // arguments ends with 2.
    return argc == 2 ? 0 : 2;
  }
  int code = 0;
  try {
    demo::WriteDemoInstallation(argv[1]);
    demo::WriteDemoRecords(argv[1]);
  } catch (const QVTError& error) {
    // The engine's error text is in code page 1252 and is converted to UTF-8 for the terminal;
    // what() in the next handler is printed as it is.
    std::fprintf(stderr, "demo_installation: %s\n",
                 platform::ToUtf8(platform::CodePage::k1252, error.ErrorText().GetData()).c_str());
    code = 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo_installation: %s\n", error.what());
    code = 1;
  }
  // Reached after a reported error too, because both handlers only print and set the exit code.
  ld_shutdown();
  return code;
}
