// Error codes of the connection exports and their texts (code page 1252), in the
// numbering scripts know from dial-up networking.
#pragma once

#include <string>

namespace dvras {

inline constexpr int kInvalidHandle = 6;         // the connection handle is no longer valid
inline constexpr int kCommandNotStarted = 650;   // the command could not be started
inline constexpr int kCommandFailed = 651;       // the command ended with an error
inline constexpr int kPhoneBookUnreadable = 622; // no phone book, or it cannot be read
inline constexpr int kEntryMissing = 623;        // the phone book lacks the entry
inline constexpr int kCommandTimedOut = 638;     // the command did not end in time
inline constexpr int kNotConnected = 668;        // the status command reports no connection

// The text of a code; "Undefined RAS Dial Error (<code>)." for a code without one.
std::string RasErrorText(long code);

}  // namespace dvras
