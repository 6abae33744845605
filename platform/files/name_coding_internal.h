// File names at the edge of the file system: inside the system a name is code page 1252
// bytes, on disk it is UTF-8. Only the file and path code uses these few functions; the
// general text conversions live in platform/codepage.*. Not exported.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// 1252 bytes to UTF-8. The five bytes 1252 leaves undefined map to the C1 controls of the
// same value, as Windows converts them, so every 1252 name has a UTF-8 form.
std::string NameToUtf8(std::string_view name1252);

// UTF-8 to 1252; false when the name is not valid UTF-8 or holds a character 1252 lacks.
bool NameFromUtf8(std::string_view utf8, std::string* name1252);

// Equal without regard to letter case, over 1252 letters (a/A, ä/Ä, š/Š, ...).
bool NamesEqualIgnoringCase(std::string_view a1252, std::string_view b1252);

}  // namespace platform
