// The previous-generation engine's process-wide settings and its two ways to fail: the
// numbered error report of the file layers (report_error: file, operation, code) and the
// message of the layers above them (report_message: a finished text). Both hand their
// text to a call-back, which is expected to throw; when it returns (or none is set), a
// QVTFileError with the text is thrown, so neither ever returns. Texts are code page 850
// bytes; file paths in them stay as the caller gave them.
// Thread safety: the settings are process-wide and unguarded; one thread at a time uses
// the engine (the script run time's thread).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Dvdb51/export.h"

namespace dvdb51 {

class RecordFile;

// Called with the error argument of engine_init, the operation number, the error code
// and the composed text. Should throw a QVTError.
using EngineErrorCallback = void (*)(std::int64_t argument, int operation, int code,
                                     const char* text);
// Called after every refused attempt of a header lock (LD_LOCK) with the attempt number
// (from 1) and the file's path; a non-zero answer ends the waiting with that answer.
using LockWaitCallback = int (*)(int attempt, const char* path);
// Called with a finished message text. Should throw a QVTError.
using MessageCallback = void (*)(const char* text);

struct EngineSettings {
  std::int64_t error_argument = 0;
  EngineErrorCallback on_error = nullptr;
  LockWaitCallback on_lock_wait = nullptr;
  bool shared_buffers = false;
  int max_open_handles = 80;
  int descriptor_text_selector = 0;
  MessageCallback on_message = nullptr;
};

// Stores the settings (the descriptor-text selector goes back to 0; the message call-back
// stays). A maximum below 1 counts as 1.
DVDB51_API void engine_init(std::int64_t error_argument, EngineErrorCallback on_error,
                            LockWaitCallback on_lock_wait, bool shared_buffers,
                            int max_open_handles);
DVDB51_API void set_message_callback(MessageCallback on_message);
// While not 0, file contexts open the text descriptor "<name><n as two digits>.DSC" in
// place of the binary "<name>00.DBD".
DVDB51_API void set_descriptor_text_selector(int selector);
DVDB51_API const EngineSettings& engine_settings();

// Operation numbers of error reports.
enum Operation : int {
  kOpGetFree = 3,
  kOpSetFree = 4,
  kOpLRead = 5,
  kOpLWrite = 6,
  kOpGetIndex = 7,
  kOpWriteIndex = 8,
  kOpLock = 9,
  kOpUnlock = 10,
  kOpRead = 11,
  kOpWrite = 12,
  kOpFlush = 13,
  kOpCreate = 14,
  kOpOpen = 15,
  kOpIsCreate = 16,
  kOpIsOpen = 17,
  kOpKill = 18,
  kOpBlockWrite = 19,
  kOpBlockRead = 20,
  kOpBlockDelete = 21,
  kOpNextRec = 22,
  kOpBdbOpen = 23,
};

// Results and error codes of the file layers. 0 and 1 are results, the rest errors.
enum ErrorCode : int {
  kOk = 0,
  kLockedByOther = 1,
  kUnknownError = 5,
  kDeletedRecord = 6,
  kWrongRecordLength = 7,
  kNoEngineFile = 8,
  kWrongVersion = 9,
  kDirectoryDamaged = 10,
  kNoIsamFile = 11,
  kWrongBlockType = 12,
  kWrongPosition = 13,
  kShareModesDiffer = 14,
  kFreeRecords = 15,
  kRecordMarkDamaged = 16,
  kCannotOpen = 17,
  kCannotCreate = 20,
  kOpenFailed = 21,
  kSeekFailed = 22,
  kNotLocked = 23,
  kCannotExtend = 24,
  kReadFailed = 25,
  kWriteFailed = 26,
  kSwapFailed = 27,
};

// The name of an operation and the text of a code (850 bytes); empty for numbers
// without one.
DVDB51_API const std::string& operation_name(int operation);
DVDB51_API const std::string& error_text(int code);

// A German text written in UTF-8 in the source, as the engine stores it (code page 850).
DVDB51_API std::string engine_text(std::string_view utf8);

// "path : " (when a file is given), the operation name, " : " and the error text, handed
// to the error call-back.
[[noreturn]] DVDB51_API void report_error(const RecordFile* file, int operation, int code);
// The same for a file known only by its path (empty: none).
[[noreturn]] DVDB51_API void report_error(const std::string& path, int operation, int code);
// Hands a finished message text (850 bytes) to the message call-back.
[[noreturn]] DVDB51_API void report_message(const std::string& text);

}  // namespace dvdb51
