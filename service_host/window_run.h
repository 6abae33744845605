// The Service program with its window: the maintenance functions of the installation in
// the current folder, until the user or the library closes the window. Qt-free header.
#pragma once

namespace service {

// Shows the window and runs it; the program's exit code (0 when it closed normally).
// `updateStaged` tells whether a program update was staged and waits for the copier.
int RunServiceWindow(int argc, char** argv, bool* updateStaged);

}  // namespace service
