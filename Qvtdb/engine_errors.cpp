// The engine's error classes, their text composition, and the class factories that let an
// error object sent back by the table server be created again by its stored class name.
#include "Qvtdb/engine_errors.h"

#include <string>

#include "Qvtcom/comm/qvtsocketerror.h"
#include "Qvtcom/store/dynamic_factory.h"

namespace {

// Registered while the library loads, beside those of the base library: the engine is
// what receives stored error objects from the table server. The index file's error is
// registered too, or an index error raised in the server could not come back.
dynamic::factory<QVTError> errorFactory;
dynamic::factory<QVTFileError> fileErrorFactory;
dynamic::factory<QVTLFileError> indexFileErrorFactory;
dynamic::factory<QVTSocketError> socketErrorFactory;

}  // namespace

QVTFileError::QVTFileError() = default;
QVTFileError::QVTFileError(const char* text, std::int32_t code)
    : QVTError(text, qvtdb::kEngineErrorClass, code) {}
QVTFileError::QVTFileError(const QVTFileError& other) = default;
QVTFileError& QVTFileError::operator=(const QVTFileError& other) = default;
QVTFileError::~QVTFileError() = default;

QVTLFileError::QVTLFileError() = default;
QVTLFileError::QVTLFileError(SString text, std::int32_t openFailed)
    : QVTFileError(text, 0), openFailed_(openFailed) {}
QVTLFileError::QVTLFileError(const QVTLFileError& other) = default;
QVTLFileError& QVTLFileError::operator=(const QVTLFileError& other) = default;
QVTLFileError::~QVTLFileError() = default;

namespace qvtdb {

SString FileHandleErrorText(const char* fileName, int operation, int code, const char* systemText) {
  SString text("FileHandle::");
  text += OperationName(operation);
  text += " () : Datei : ";
  text += fileName;
  text += MessageText(code);
  text += systemText;
  return text;
}

QVTFileError RecordFileError(const char* fileName, int operation, int code) {
  SString text;
  if (fileName != nullptr && *fileName != '\0') {
    text = fileName;
    text += " : ";
  }
  text += OperationName(operation);
  text += MessageText(code);
  return QVTFileError(text, code);
}

QVTFileError RecordFileErrorAt(const char* fileName, int operation, int code,
                               std::int64_t position) {
  SString text(RecordFileError(fileName, operation, code).ErrorText());
  text += " : Position ";
  text += std::to_string(position).c_str();
  return QVTFileError(text, code);
}

QVTFileError WrapFileError(const QVTError& caught, const char* fileName, int operation, int code) {
  const int messageCode = code != 0 ? code : caught.ErrorCode();
  SString text(caught.ErrorText());
  text += " : ";
  text += fileName;
  text += " : ";
  text += OperationName(operation);
  text += MessageText(messageCode);
  return QVTFileError(text, messageCode);
}

}  // namespace qvtdb
