// The two configuration sources the runtime program reads once at start-up from the
// installation's main folder: the shared key file "QVTCONF" (two passes, the database
// keys and then the run-time keys) and the section "[RUNTIME]" of the designer's project
// file "VERSION.MPJ", whose lines set program globals. Also the few switches that only
// the runtime program keeps and these keys set. Not for concurrent readers: start-up
// runs on the program's main thread.
#pragma once

#include <string>

#include "Qvt/export.h"

// Bounds of the numbers the configuration sets; a value outside is clamped.
inline constexpr int kMaxCachePosLimit = 100000;  // lines of a mask's line buffer
inline constexpr int kIsamBuffersLimit = 4096;    // cache buffers of an index file
inline constexpr int kMaskCacheLimit = 100;       // closed masks kept
inline constexpr int kFinfoPagesLimit = 100;      // screen pages an info list reads ahead

// The configuration files, in the main folder (QVTMainPath).
inline constexpr const char* kConfigFileName = "QVTCONF";
inline constexpr const char* kProjectFileName = "VERSION.MPJ";

// Throws QVTError with a German sentence naming the file unless "QVTCONF" at fileName is
// a plain file of configuration size: missing, a fifo, a device, a folder or too large.
QVT_SHELL_API void RequireConfigFile(const char* fileName);

// The database keys of "QVTCONF": false when the file does not exist, else true after
// every line was read. "MAXCACHEPOS" sets the line-buffer lines, "ISAMBUFFERS" the index
// cache buffers, "MAXFINFOPAGES" the info lists' read-ahead, "RELDATAPATH" the table
// server's relative form path and "RELFORMPATH" its relative data path (the two names
// stand for each other's path in every installation's file, so they are kept so), and
// "RELMAINPATH" the relative main path. Throws QVTError when the file exists but cannot
// be opened or read (as RequireConfigFile says).
QVT_SHELL_API bool ReadDatabaseConfig(const char* fileName);
// The run-time keys: "MAXTABLECACHE" (the capacity of the closed-mask cache),
// "SETCOPYBUCHEN" and "APCACHE"/"AACACHE" (the application-list cache); the other 59
// known keys belong to other programs. Results and errors as ReadDatabaseConfig.
QVT_SHELL_API bool ReadRuntimeConfig(const char* fileName);

// One line of "QVTCONF" against the database or the run-time keys, applied. Exposed for
// the readers' fuzz target; the line is taken as given (no line end).
QVT_SHELL_API void ApplyDatabaseConfigLine(std::string line);
QVT_SHELL_API void ApplyRuntimeConfigLine(std::string line);

// The lines of the section "[RUNTIME]" of a project file's text: the text after the first
// exact "[RUNTIME]" up to the next "[" or the end; empty when there is no such header.
QVT_SHELL_API std::string ProjectRuntimeSection(const std::string& projectText);
// Sets the program globals from the "[RUNTIME]" section of the project file. A missing,
// unreadable or oversized file, or one without the section, changes nothing and shows
// nothing; a line naming no global, or without "=", is shown in the error dialog (the
// lines before it stay applied).
QVT_SHELL_API void ReadProjectVariables(const char* fileName);

// The booking-copy switch (0 at start): not 0 makes the booking runs copy a mask's fields
// with the running application's own copy.
QVT_SHELL_API void SetCopyBuchen(int on);
QVT_SHELL_API int GetCopyBuchen();

// The screen pages an info list reads ahead (4 at start; never below 2).
QVT_SHELL_API int MaxFinfoPages();
QVT_SHELL_API void SetMaxFinfoPages(int pages);
