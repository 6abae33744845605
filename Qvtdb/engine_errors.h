// The engine's errors: QVTFileError (file handle, record file, table) and QVTLFileError
// (index file), both of error class 2, and the rules that build their texts from the
// operation and message tables of engine_messages.h. The file layers say which operation
// and code failed; the texts come only from here. Thrown by value, caught by reference.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_messages.h"
#include "Qvtdb/export.h"

class QVTDB_API QVTFileError : public QVTError {
 public:
  QVT_STORED_CLASS(QVTFileError)

  // Empty text, class 0, code 0.
  QVTFileError();
  // Class 2; a code of 0 becomes the thread's last error number (as for QVTError).
  QVTFileError(const char* text, std::int32_t code);
  QVTFileError(const QVTFileError& other);
  QVTFileError& operator=(const QVTFileError& other);
  ~QVTFileError() override;
};

// An index-file error. Its extra number is the raiser's (1 when an index file could not
// be opened, else 0); nothing reads it, and it is not stored.
class QVTDB_API QVTLFileError : public QVTFileError {
 public:
  QVT_STORED_CLASS(QVTLFileError)

  QVTLFileError();
  // Class 2, code 0, so the code is the thread's last error number.
  QVTLFileError(SString text, std::int32_t openFailed);
  QVTLFileError(const QVTLFileError& other);
  QVTLFileError& operator=(const QVTLFileError& other);
  ~QVTLFileError() override;

  std::int32_t OpenFailed() const { return openFailed_; }

 private:
  std::int32_t openFailed_ = 0;
};

namespace qvtdb {

inline constexpr std::int32_t kEngineErrorClass = 2;

// "FileHandle::" + operation name + " () : Datei : " + file name + message text + the
// system's text, joined without further separators.
QVTDB_API SString FileHandleErrorText(const char* fileName, int operation, int code,
                                      const char* systemText);

// A record-file error: file name + " : " (only when a name is given), then the operation
// name directly followed by the message text. The code is the message code.
QVTDB_API QVTFileError RecordFileError(const char* fileName, int operation, int code);

// RecordFileError for a damaged file, naming the position where the damage was met:
// the same text, then " : Position " and the position.
QVTDB_API QVTFileError RecordFileErrorAt(const char* fileName, int operation, int code,
                                         std::int64_t position);

// A record-file operation's error around an error of the layer below: the caught text,
// " : ", the file name, " : ", the operation name and the message text. The message code
// (and the error's code) is `code`, or the caught error's code when `code` is 0.
QVTDB_API QVTFileError WrapFileError(const QVTError& caught, const char* fileName, int operation,
                                     int code);

}  // namespace qvtdb
