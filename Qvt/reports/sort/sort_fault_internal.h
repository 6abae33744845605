// The error of a damaged or unreadable work file of a sort: a QVTError whose text names
// the file and what is wrong with it.
#pragma once

#include <string>

#include "Qvtcom/store/qvterror.h"

namespace qvtsort {

[[noreturn]] inline void RaiseSortFault(const std::string& text) { throw QVTError(text.c_str()); }

}  // namespace qvtsort
