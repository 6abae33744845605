// Compiles a DURVO source of the demo installation into its program image, as the
// designer compiles the scripts of the documents it stores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// Throws std::runtime_error naming the source when it does not compile.
std::vector<std::uint8_t> CompileDemoSource(const char* name, const char* source);

}  // namespace demo
