// QVTSocketError: a socket failure, its text the symbolic name of the socket error
// number as the Windows Sockets headers spell it ("WSAECONNRESET"), after the name of
// the failing call when one is given ("recv:WSAECONNRESET"); its code the number.
#pragma once

#include <cstdint>

#include "Qvtcom/export.h"
#include "Qvtcom/store/qvterror.h"

class QVTCOM_API QVTSocketError : public QVTError {
 public:
  QVT_STORED_CLASS(QVTSocketError)

  QVTSocketError();
  // Class 0, code socketError (0 becomes the last error number, as for QVTError).
  explicit QVTSocketError(std::int32_t socketError, const char* where = nullptr);

  // "WSAECONNRESET" for 10054 and so on; "Unknown Socket Error" for other numbers.
  static const char* SymbolicName(std::int32_t socketError);
};
