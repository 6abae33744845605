// Conversion of the converter's own German texts into code page 1252.
#include "accounting_converter/converter_error.h"

#include "platform/text/codepage.h"

namespace zorb {

std::string Text1252(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

}  // namespace zorb
