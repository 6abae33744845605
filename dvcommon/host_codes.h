// The numbered call-back codes with which the script compiler and the script run time
// reach the program's host and its I/O call-back. Documents, forms, the script console,
// the main frames, the designer, the maintenance's import and dvr answer them by these
// names; the debugger's notes are in debug_codes.h.
#pragma once

namespace hostcode {

// The compiler asks its host about an identifier it cannot find (first: its text).
inline constexpr int kTypeOfName = 4106;   // the type name, or null: unknown
inline constexpr int kField = 4097;        // compiler: non-zero when the host supplies the field;
                                           // loader: the field of that name, or null
inline constexpr int kVariable = 4098;     // compiler: as kField for a variable;
                                           // loader: the variable's cell, or null
inline constexpr int kMetaCommand = 4192;  // a METACMD text: non-zero accepts it

// The run time asks the program's I/O call-back.
inline constexpr int kOutput = 4100;         // a printed text, zero-terminated
inline constexpr int kReadKey = 4101;        // INKEY: a character code, or -1 for none
inline constexpr int kInput = 4102;          // a line is wanted; first: the answer object
inline constexpr int kFetchLine = 4103;      // first: the SString to receive the line
inline constexpr int kAnswered = 4104;       // sent by the host to the answer object
inline constexpr int kAtEnd = 4105;          // 1 when standard input has ended
inline constexpr int kErrorBox = 4126;       // a text for an error box (else the host)
inline constexpr int kBeginCritical = 4127;  // BEGCRIT
inline constexpr int kEndCritical = 4128;    // ENDCRIT
inline constexpr int kFrameWindow = 4144;    // the frame window's handle (then the host)

// The run time asks, or tells, the program's host.
inline constexpr int kDatabase = 4113;       // DBATTACH: a table name -> a DVDBServer, or null
inline constexpr int kApplication = 4125;    // DBGETAPP: the host's application object
inline constexpr int kTaskEnded = 4155;      // first: the ended task; non-zero: taken over
inline constexpr int kMadeRunnable = 4158;   // first: the task a host made runnable
inline constexpr int kForm = 4160;           // DBGETFORM: the host's form document

}  // namespace hostcode
