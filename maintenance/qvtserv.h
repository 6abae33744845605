// The maintenance library's exports, as the Service program calls them: file and index
// reorganisation, Rivo interchange files out and in, the maintenance lock, the reload
// command and the fatal exit. Every export catches the system's errors itself, reports
// them through the message-box seam and answers its failure result; none lets an
// exception out. Strings come as the plain two-word form that the callee adopts.
// The exports are meant to be called one at a time from the host's main thread.
#pragma once

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "maintenance/export.h"

// Results of FileReorg.
inline constexpr int kFileReorgDone = 0;
inline constexpr int kFileReorgLockRefused = 1;
// The export or the import failed (each reported its error), or a left-over work file
// stopped the run before anything was touched.
inline constexpr int kFileReorgFailed = 2;

// Results of IndexReorg.
inline constexpr int kIndexReorgDone = 1;
inline constexpr int kIndexReorgNotDone = 2;  // lock refused, failed or cancelled

extern "C" {

// Rewrites the table's record file through "REORG.TMP" under the maintenance lock.
QVTSERV_API int FileReorg(DVStrArg table);
// Rebuilds the table's index file from its record file under the maintenance lock.
QVTSERV_API int IndexReorg(DVStrArg table);
// Writes the table and its position records into a Rivo file; a non-zero remove flag
// deletes the table's files after a complete run. 0 done, 1 failed.
QVTSERV_API int RivoOut(DVStrArg table, DVStrArg outputFile, int removeTable);
// Reads a Rivo file into the table; empty symbol file names take the tables' own
// definitions. 0 done, 1 failed.
QVTSERV_API int RivoIn(DVStrArg table, DVStrArg inputFile, DVStrArg symbolFile,
                       DVStrArg extendedSymbolFile, int oneTransaction, int keepPositions,
                       int convertCharacterSet);
QVTSERV_API int RivoInEx(DVStrArg table, DVStrArg inputFile, DVStrArg symbolFile,
                         DVStrArg extendedSymbolFile, DVStrArg textSymbolFile,
                         int oneTransaction, int keepPositions, int convertCharacterSet);
// Takes the installation out of service; 0 locked, 1 cancelled by the user.
QVTSERV_API int ProgramLock(bool alsoProgramFile);
// Puts the installation back into service and sets its paths up again; 0.
QVTSERV_API int ProgramUnlock(bool alsoProgramFile);
// Imports foreign data into a table as the import description (".imp") tells: seqimport
// reads the description's FILENAME, seqimportfile the input file given when it is not
// empty. Failures are shown; neither answers a result.
QVTSERV_API void seqimport(DVStrArg description);
QVTSERV_API void seqimportfile(DVStrArg description, DVStrArg input);
// Stages a program update from update disks, folders or archives under the maintenance
// lock and leaves the update file copier as the reload command: 1 when the host was asked
// to close for the copier, 2 when cancelled or refused (the lock is then released).
QVTSERV_API int Program_Update();
// The second phase after the copier: rebuilds the tables whose definitions changed,
// releases the lock and starts "AFTERUPD.DX" when the update brought one, with the host's
// main window as its call-back. Always 0. The host stays until that program has ended
// (4155; qvtserv::WaitForAfterUpdateProgram in after_update.h waits for it).
QVTSERV_API int Program_Update_2();
QVTSERV_API void SetReload(const char* commandLine);
// The reload command; the empty text when none was set. Valid until the next SetReload.
QVTSERV_API const char* GetReload();
// Shows the text, asks the host's main window to close and ends the process with exit
// code 1.
[[noreturn]] QVTSERV_API void ErrorExit(const char* errorText);

}  // extern "C"

// The same with an error of the system: its text is shown.
[[noreturn]] QVTSERV_API void ErrorExit(QVTError error);
