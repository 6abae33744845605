// Compiles DURVO source text into a program image for the document tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace appltest {

// The image of the source; throws std::runtime_error with the compiler's messages when it
// does not compile.
std::vector<std::uint8_t> CompileScript(const std::string& source);

}  // namespace appltest
