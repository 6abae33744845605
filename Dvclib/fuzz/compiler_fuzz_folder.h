// What the compiler's fuzz targets need around a compilation: "#compile" lines name
// list and error files ("/L:name", "/E:name", "/E" for "ERRS") that the compiler
// creates relative to the working folder. The targets compile inside the scratch folder
// (emptied for each input) and keep those names inside it.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

#include "Qvtcom/fuzz/fuzz_scratch.h"

namespace dvclib_fuzz {

// The text with the name after every "/L:" and "/E:" (any letter case) cut down to a
// plain file name: separators and drive colons become '_', so no file is created
// outside the working folder.
inline std::string ConfineStreamNames(std::string text) {
  for (std::size_t at = text.find('/'); at != std::string::npos; at = text.find('/', at + 1)) {
    if (at + 2 >= text.size() || text[at + 2] != ':') continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
    if (letter != 'L' && letter != 'E') continue;
    for (std::size_t i = at + 3; i < text.size(); ++i) {
      char& c = text[i];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0) break;
      if (c == '/' || c == '\\' || c == ':') c = '_';
    }
  }
  return text;
}

}  // namespace dvclib_fuzz
