// Starting programs from Windows command lines. The line is split into arguments by the
// Windows rules (platform/text/command_line.h) and the program is started directly, never
// through a shell, so no character of the line acts as shell syntax. The program name is
// looked up on PATH when it has no slash.
// A failed start leaves its system error number for DVGetLastError.
#pragma once

#include "Qvtcom/export.h"

// Starts the program; nonzero when it started, 0 when it did not.
QVTCOM_API int ExecCmd(const char* command_line);

// Starts the program and waits for its end without a time limit. 0 when the start
// failed, else the result of the wait: 0 when the program ended (whatever its exit
// code), -1 when the wait itself failed.
QVTCOM_API int ExecCmdWait(const char* command_line);
