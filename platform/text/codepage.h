// Code pages of the system's texts: 1252 (every text inside the system) and 850 (the OEM
// code page of previous-generation tables, dBase files and some exports). Converts both to
// and from UTF-8 for the edges (terminal, file names, Qt), and 1252 <-> 850 directly in
// place of the Windows functions CharToOemA and OemToCharA. Pure functions, thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

enum class CodePage { k1252, k850 };

// What a conversion could not carry over exactly. Each such character became one byte:
// "?" or, for 1252 <-> 850, the best-fitting byte listed in codepage.cpp.
struct ConversionReport {
  std::size_t unmappable = 0;  // characters without a byte in the target code page
  std::size_t invalid = 0;     // malformed UTF-8 sequences (each maximal bad part is one "?")

  bool Exact() const { return unmappable == 0 && invalid == 0; }
};

// Unicode code point of a byte. Every byte has one: the five bytes that 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control points U+0081 etc.,
// so that any byte string survives the way to UTF-8 and back.
PLATFORM_API char32_t ToUnicode(CodePage page, unsigned char byte);

// Byte of the code page for a code point, or -1 when the code page has none.
PLATFORM_API int FromUnicode(CodePage page, char32_t code_point);

// Bytes of the code page as UTF-8.
PLATFORM_API std::string ToUtf8(CodePage page, std::string_view bytes);

// UTF-8 as bytes of the code page. A character the code page lacks and every malformed
// sequence (bad lead byte, missing continuation, overlong form, surrogate, above U+10FFFF)
// becomes "?"; `report`, when given, receives the counts (added to what it holds).
PLATFORM_API std::string FromUtf8(CodePage page, std::string_view utf8,
                                  ConversionReport* report = nullptr);

// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values past U+10FFFF).
PLATFORM_API void AppendUtf8(std::string& out, char32_t code_point);

// 1252 <-> 850, one byte for one byte, so texts keep their length (fields are converted in
// place). A character missing on the other side takes its best fit ("Š" -> "S", "–" -> "-",
// "│" -> "|") or "?" and counts as unmappable.
PLATFORM_API unsigned char Cp1252ToCp850Byte(unsigned char byte);
PLATFORM_API unsigned char Cp850ToCp1252Byte(unsigned char byte);
PLATFORM_API std::string Cp1252ToCp850(std::string_view text, ConversionReport* report = nullptr);
PLATFORM_API std::string Cp850ToCp1252(std::string_view text, ConversionReport* report = nullptr);
PLATFORM_API void Cp1252ToCp850InPlace(char* text, std::size_t n);
PLATFORM_API void Cp850ToCp1252InPlace(char* text, std::size_t n);

}  // namespace platform
