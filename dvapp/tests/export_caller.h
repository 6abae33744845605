// Calls DvApp's exports by name as the run time does: the library loaded with dlopen, the
// export found with dlsym, every argument one machine word (numbers, ids, addresses and a
// text's two words alike).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dvapp_test {

using Words = std::array<std::uint64_t, 6>;

// The path of libDvApp.so beside the test program.
std::string LibraryPath();
// Calls the export with up to six argument words; its result register.
std::int64_t CallExport(const std::string& name, const Words& words);
// The 32-bit result of an export as a script reads its INT.
inline std::int32_t Result32(std::int64_t result) { return static_cast<std::int32_t>(result); }

}  // namespace dvapp_test
