// The instruction texts of the update dialog (field 1035), 1252, lines joined by CR LF.
#pragma once

#include <string>

namespace qvtserv {

enum class UpdateInstruction { kStart, kAfterDisk, kReadError, kOutOfOrder };

std::string UpdateInstructionText(UpdateInstruction which);

}  // namespace qvtserv
