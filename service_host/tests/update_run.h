// Helpers of the program update tests across processes: the built programs run in a
// scratch installation with or without a display, the files of an update (a new runtime
// program, a customer definition with a field more and an after-update program that
// leaves a marker), and the checks of an installation the whole update went through.
#pragma once

#include <string>
#include <vector>

#include "maintenance/tests/serv_fixture.h"
#include "testsupport/child_process.h"
#include "unzip/tests/zip_writer.h"

namespace servicetest {

// What the after-update program writes into the main folder.
inline constexpr const char* kAfterUpdateMarker = "MARKE.TXT";

// The program of that name built beside the test program.
std::string BuiltProgram(const char* name);

struct ProcessRun {
  int exit_code = -1;
  std::string output;
};

enum class Display { kNone, kOffscreen };

// Runs the program in the folder, without a display or with Qt's offscreen one, and reads
// the output it shares with the programs it starts to its end.
ProcessRun RunInFolder(const std::string& folder, const std::vector<std::string>& argv,
                       Display display = Display::kNone);

// The files of disk 1 with their list; KD's definition in the installation stays as it was.
std::vector<ziptest::ZipMember> UpdateFiles(const servtest::Installation& install,
                                            const testsupport::TempDir& media);

// The new files are in place, KD was rebuilt with its records, AP left, the installation
// unlocked and the after-update program has run.
void ExpectUpdated(const servtest::Installation& install, const ProcessRun& run);

}  // namespace servicetest
