// The Service program with its window: the maintenance functions of the installation in
// the current folder, until the user or the library closes the window; or the second
// phase of a program update with its windows. Qt-free header.
#pragma once

namespace service {

// Shows the window and runs it; the program's exit code (0 when it closed normally).
// `updateStaged` tells whether a program update was staged and waits for the copier.
int RunServiceWindow(int argc, char** argv, bool* updateStaged);

// The second phase of a program update with the window shown: the check's window (140),
// the progress windows and the error dialog over it. Ends once the update's after-update
// program has ended; false when the lock was refused.
bool RunSecondPhaseWindow(int argc, char** argv);

}  // namespace service
