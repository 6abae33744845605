// The texts of a real program's message boxes on its standard error stream, for process
// tests of the window programs: the library qvt_box_echo, built beside the test programs,
// is loaded into the program by LD_PRELOAD and writes "Meldung: <text>" (UTF-8) for each
// box as it shows. A test program that uses it depends on the target qvt_box_echo.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "testsupport/child_process.h"

namespace testsupport {

inline constexpr char kBoxEchoPrefix[] = "Meldung: ";

// The environment entry that loads the echo into a started program.
inline std::pair<std::string, std::string> BoxEchoPreload() {
  return {"LD_PRELOAD", (std::filesystem::path(SelfPath()).parent_path() / "libqvt_box_echo.so").string()};
}

}  // namespace testsupport
