// The codes with which the standard stream "STDIO" calls the program's I/O call-back, and
// which every host that answers line input (dvr's console, test hosts) must use alike.
#pragma once

namespace dvrun {

inline constexpr int kIoCodeOutput = 4100;     // a printed text, zero-terminated
inline constexpr int kIoCodeInput = 4102;      // a line is wanted; first: the answer object
inline constexpr int kIoCodeFetchLine = 4103;  // first: the SString to receive the line
inline constexpr int kIoCodeAnswered = 4104;   // sent by the host to the answer object
inline constexpr int kIoCodeAtEnd = 4105;      // 1 when standard input has ended

}  // namespace dvrun
