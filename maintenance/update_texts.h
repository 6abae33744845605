// The instruction texts of the update dialog (field 1035), 1252, lines joined by CR LF.
#pragma once

#include <string>

#include "maintenance/export.h"

namespace qvtserv {

enum class UpdateInstruction { kStart, kAfterDisk, kReadError, kOutOfOrder };

QVTSERV_API std::string UpdateInstructionText(UpdateInstruction which);

}  // namespace qvtserv
