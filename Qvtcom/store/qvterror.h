// QVTError, the exception of the whole system, and QVTCommError for serial-port
// failures. Thrown by value, caught by reference. A QVTError is storable, so an error
// raised in one process can be sent over a connection and thrown again in another.
// QVTSocketError lives in comm/qvtsocketerror.h.
#pragma once

#include <cstdint>
#include <exception>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/export.h"
#include "Qvtcom/store/persistent.h"

class QVTCOM_API QVTError : public persistent, public std::exception {
 public:
  QVT_STORED_CLASS(QVTError)

  // Empty text; code, system error number and class 0.
  QVTError();
  // The text is copied; the system error number is the calling thread's last error
  // number right after the text was stored; a code of 0 becomes that number.
  explicit QVTError(const char* text, std::int32_t errorClass = 0, std::int32_t code = 0);
  QVTError(const QVTError& other);
  QVTError& operator=(const QVTError& other);
  ~QVTError() override;

  SString& ErrorText() { return text_; }
  const SString& ErrorText() const { return text_; }
  std::int32_t ErrorClass() const { return class_; }
  std::int32_t ErrorCode() const { return code_; }
  std::int32_t ErrNo() const { return systemError_; }

  // Stored fields after the header: text, class, system error number, code.
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;

  const char* what() const noexcept override;

 private:
  SString text_;
  std::int32_t code_ = 0;
  std::int32_t systemError_ = 0;
  std::int32_t class_ = 0;
};

class QVTCOM_API QVTCommError : public QVTError {
 public:
  QVT_STORED_CLASS(QVTCommError)

  QVTCommError();
  explicit QVTCommError(const char* text, std::int32_t errorClass = 0, std::int32_t code = 0);
};
