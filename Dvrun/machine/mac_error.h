// QVTMacError, the run time's exception (error class 1), with the run time's error codes
// and texts. Every QVTError that reaches the dispatch loop becomes a script exception of
// the running task (dispatch.h); a QVTMacError is the usual one.
#pragma once

#include <cstdint>
#include <string_view>

#include "Dvrun/export.h"
#include "Qvtcom/store/qvterror.h"

class DVRUN_API QVTMacError : public QVTError {
 public:
  static constexpr std::int32_t kErrorClass = 1;

  // With code 0 the code becomes the calling thread's last system error number, as for
  // every QVTError.
  QVTMacError(const char* text, std::int32_t code);
};

namespace dvrun {

// Error codes of the run time.
enum MacErrorCode : std::int32_t {
  kErrStringFunction = 1,   // LEFT, RIGHT, MID, STOC out of range
  kErrIndexRange = 2,       // "Index over-/underflow"
  kErrCannotLoad = 3,       // "Cannot load : " + file
  kErrFileNotFound = 4,     // "File not found :" + path
  kErrSymbolNotFound = 5,   // "Symbol not found " + name, "Unresolved External Call :" + name
  kErrInvalidObjectType = 6,  // "Invalid Object Type" + name
  kErrInvalidOpcode = 7,    // "Invalid Opcode"; also instructions this build does not run yet
  kErrOutOfResources = 8,   // "Out of Macro runtime resources"; stack overflow
  kErrResourceRange = 9,    // "Resource out of Range"
  kErrCannotLoadLibrary = 10,  // "Cannot Load Library : " + name
  kErrInvalidMacroFile = 13,   // "Invalid Macro File"
  kErrDbAttachFailed = 11,  // "DBATTACH() failed: " + name
  kErrDivideByZero = 14,    // "Divide by zero"
  kErrDebugBreak = 15,      // "DEBUG BREAK"
  kErrSerialIo = 17,        // serial-port transfers
};

inline constexpr std::string_view kTextCannotLoad = "Cannot load : ";
inline constexpr std::string_view kTextFileNotFound = "File not found :";
inline constexpr std::string_view kTextSymbolNotFound = "Symbol not found ";
inline constexpr std::string_view kTextUnresolvedCall = "Unresolved External Call :";
inline constexpr std::string_view kTextInvalidObjectType = "Invalid Object Type";
inline constexpr std::string_view kTextInvalidOpcode = "Invalid Opcode";
inline constexpr std::string_view kTextOutOfResources = "Out of Macro runtime resources";
inline constexpr std::string_view kTextResourceRange = "Resource out of Range";
inline constexpr std::string_view kTextResourceBadType = "Resource of bad Type - ";
inline constexpr std::string_view kTextCannotLoadLibrary = "Cannot Load Library : ";
inline constexpr std::string_view kTextInvalidMacroFile = "Invalid Macro File";
inline constexpr std::string_view kTextDbAttachFailed = "DBATTACH() failed: ";
inline constexpr std::string_view kTextFieldNotAvailable = "Field value not available";
inline constexpr std::string_view kTextDivideByZero = "Divide by zero";
inline constexpr std::string_view kTextIndexRange = "Index over-/underflow";
inline constexpr std::string_view kTextStocEmpty = "STOC on empty String";
inline constexpr std::string_view kTextDebugBreak = "DEBUG BREAK";
inline constexpr std::string_view kTextStackOverflow = "Stack overflow";
inline constexpr std::string_view kTextStackUnderflow = "Stack underflow";
inline constexpr std::string_view kTextNoStdInput = "No input for STDIO: no I/O call-back";

// Throws QVTMacError with the text followed by `name` (which may be empty).
[[noreturn]] DVRUN_API void ThrowMacError(std::string_view text, std::int32_t code,
                                          std::string_view name = {});

}  // namespace dvrun
