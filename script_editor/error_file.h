// The compiler's error file ("ERRS", or the file a "#compile" line or the designer names)
// as the error windows of the workbench and the designer show it. The compiler writes it
// in UTF-8; a file of an older compiler is in 1252.
#pragma once

#include <string>
#include <string_view>

namespace morvscript {

// The file's text in UTF-8 with '\n' line ends (a CR LF or a lone CR ends a line too);
// each byte that does not belong to a UTF-8 sequence is read as a 1252 character.
std::string ErrorFileText(std::string_view bytes);

}  // namespace morvscript
