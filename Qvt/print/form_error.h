// The form printing error: a cancelled question or a failed device. Without Qt, so that
// the spool file's reader, which throws it, builds without the windows.
#pragma once

#include <stdexcept>

#include "Qvt/print/export.h"

namespace qvtprint {

class QVT_REPORTS_PRINT_API QVTFormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qvtprint
