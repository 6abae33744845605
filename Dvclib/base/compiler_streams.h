// The compiler's two outputs: the list stream (source lines, preprocessed lines and
// emitted instructions, when switched on) and the error stream (one line per message).
// Both are process-wide (atomic: a host may switch them while another thread writes) and
// live across compiles until a host changes them. Texts inside are 1252 bytes; what
// reaches a stream is written as UTF-8.
#pragma once

#include <atomic>
#include <cstdio>
#include <string_view>

#include "Dvclib/export.h"

namespace dvclib {

// Null while there is no such stream; standard output is stdout.
extern DVCLIB_API std::atomic<std::FILE*> ListFile;
extern DVCLIB_API std::atomic<std::FILE*> ErrorFile;

// No list stream; the error stream is standard output.
DVCLIB_API void InitFiles();
// The list stream becomes standard output.
DVCLIB_API void OpenListFile();
// Creates (truncates) the named file as the list stream; fatal "Cannot open Listfile".
DVCLIB_API void OpenListFile(std::string_view name);
// Closes the list stream unless it is standard output; afterwards there is none.
DVCLIB_API void CloseListFile();
// Creates "ERRS" in the current folder as the error stream; fatal "Cannot open Errorfile".
DVCLIB_API void OpenErrorFile();
// Creates the named file as the error stream; fatal "Cannot open ErrorFile".
DVCLIB_API void OpenErrorFile(std::string_view name);
// Closes the error stream unless it is standard output; afterwards there is none.
DVCLIB_API void CloseErrorFile();

// Writes 1252 text to a stream as UTF-8; nothing when the stream is null.
DVCLIB_API void WriteCompilerText(std::FILE* stream, std::string_view text1252);
// Writes to the list stream (nothing when there is none).
DVCLIB_API void WriteListing(std::string_view text1252);

}  // namespace dvclib
