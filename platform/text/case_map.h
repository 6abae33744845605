// Case mapping and character classes over code page 1252 bytes. The C library's
// toupper/isalpha follow the process locale (Qt sets it from the environment), so the
// system uses these instead wherever it upper-cases, lower-cases or classifies text.
#pragma once

#include <cstddef>

#include "platform/export.h"

namespace platform {

// Upper-case form of a 1252 byte: a-z, the accented small letters, š œ ž ÿ.
// Bytes without an upper-case form ("ß", digits, symbols) come back unchanged.
PLATFORM_API unsigned char ToUpper1252(unsigned char c);
// Lower-case form of a 1252 byte; the inverse of ToUpper1252 on letters.
PLATFORM_API unsigned char ToLower1252(unsigned char c);
PLATFORM_API bool IsAlpha1252(unsigned char c);
PLATFORM_API bool IsUpper1252(unsigned char c);
PLATFORM_API bool IsLower1252(unsigned char c);
PLATFORM_API bool IsDigitAscii(unsigned char c);

// In-place mapping of n bytes.
PLATFORM_API void UpperInPlace1252(char* text, std::size_t n);
PLATFORM_API void LowerInPlace1252(char* text, std::size_t n);

}  // namespace platform
