// QVTError and QVTCommError, and their factories.
#include "Qvtcom/store/qvterror.h"

#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_stream.h"
#include "platform/base/last_error.h"

namespace {

dynamic::factory<QVTError> errorFactory;
dynamic::factory<QVTCommError> commErrorFactory;

}  // namespace

QVTError::QVTError() = default;

QVTError::QVTError(const char* text, std::int32_t errorClass, std::int32_t code)
    : text_(text), class_(errorClass) {
  // The number is read once the text is stored, so it is the one of that moment.
  systemError_ = platform::LastError();
  code_ = code != 0 ? code : systemError_;
}

QVTError::QVTError(const QVTError& other) = default;
QVTError& QVTError::operator=(const QVTError& other) = default;
QVTError::~QVTError() = default;

void QVTError::serialize(persistent_store& store, direction dir) {
  if (dir == storing) {
    store << text_ << class_ << systemError_ << code_;
  } else {
    store >> text_ >> class_ >> systemError_ >> code_;
  }
}

std::int16_t QVTError::version() const { return 1; }

const char* QVTError::what() const noexcept { return text_.GetData(); }

QVTCommError::QVTCommError() = default;

QVTCommError::QVTCommError(const char* text, std::int32_t errorClass, std::int32_t code)
    : QVTError(text, errorClass, code) {}
