// Tests of ProgramFileFor: Windows program names become the lower-case executable in the
// same folder, whatever their letter case; other names stay as written. The system's own
// programs are found beside the running one.
#include "platform/processes/program_file.h"

#include <gtest/gtest.h>

#include "platform/base/environment.h"

namespace {

TEST(ProgramFile, ExeNamesBecomeTheExecutableInTheSameFolder) {
  struct Case {
    const char* windows;
    const char* program;
  };
  const Case cases[] = {
      {"BIN\\QVT.EXE", "BIN\\qvt"},
      {"Service.exe", "service"},
      {"QVTCp.EXE", "qvtcp"},
      {"C:\\Qvt\\Bin\\Morv.eXe", "C:\\Qvt\\Bin\\morv"},
      {"bin/dvr.EXE", "bin/dvr"},
      {"BIN\\QVT.X", "BIN\\QVT.X"},          // not a program name: kept
      {"BIN\\QVT.EXE\\LOG", "BIN\\QVT.EXE\\LOG"},  // only the last component counts
      {".EXE", ".EXE"},                      // no name before the extension
      {"BIN\\QVTEXE", "BIN\\QVTEXE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows);
    EXPECT_EQ(platform::ProgramFileFor(c.windows), c.program);
  }
}

TEST(ProgramFile, BundledProgramsLieBesideTheRunningProgram) {
  const std::string folder = platform::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(platform::BundledProgramPath("SERVICE.EXE"), folder + "/service");
  EXPECT_EQ(platform::BundledProgramPath("QVTCp.exe"), folder + "/qvtcp");
  EXPECT_EQ(platform::BundledProgramPath("SERVICE.EXE").front(), '/');
}

}  // namespace
