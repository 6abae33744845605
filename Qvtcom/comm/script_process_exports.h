// Process functions that scripts call by name: exported with C linkage under exactly
// these names. A STRING passed by value arrives as a DVStrArg, whose reference the
// function takes over and releases; an output STRING arrives as a pointer to the
// caller's SString. Every function returns a script INT and never throws.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/export.h"

extern "C" {

// ExecCmdWait when wait is nonzero, else ExecCmd; returns that result.
QVTCOM_API int DVExecCmd(DVStrArg command_line, int wait);

// The desktop's "execute" of file: with the operation "open", "explore" or an empty one
// (the default verb), a file that is an executable program is started with parameters
// (split by the Windows argument rules) in folder; any other file, folder or address
// ("http://...") is opened through xdg-open. Relative file names are taken from folder
// when one is given, else from the current folder; a name without a slash that is found
// in neither is looked up on PATH as a program. Empty strings count as none.
// window is the script's INT for the parent window (a registry id); nothing here needs
// it. show_mode is accepted and not used: no program is told how to show its window.
// Returns a value above 32 when the program or opener started, else an error number of
// the Windows shell: 2 file not found, 3 folder not found, 5 access denied, 8 out of
// memory, 31 no program for the operation or the file.
QVTCOM_API int DVShellExecute(int32_t window, DVStrArg operation, DVStrArg file,
                              DVStrArg parameters, DVStrArg folder, int32_t show_mode);

// The calling thread's last system error number (left by the last failing call of the
// platform layer) and, when the system has a text for it, that text in *text (English,
// as the system gives it). *text is left unchanged when there is no text. Returns the
// number.
QVTCOM_API int DVGetLastError(SString* text);

}  // extern "C"
