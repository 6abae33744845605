// Loading libraries by their system names: "NAME.DLL" in any letter case is the file
// libNAME.so in any letter case, beside the program or in the caller's folders.
#include "platform/processes/dynamic_library.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/base/environment.h"
#include "platform/base/last_error.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

using AddFunction = int (*)(int, int);

// The expected names show the steps: the folder part goes, one final ".dll" in any letter case
// goes, then "lib" and ".so" are put around the rest. Letter case is kept, and "a.b.DLL" loses
// only its last suffix, giving "liba.b.so".
TEST(DynamicLibrary, FileNameForSystemName) {
  struct Case {
    const char* name;
    const char* file;
  };
  const Case cases[] = {
      {"DVXDB.DLL", "libDVXDB.so"},   {"Dvxdb.dll", "libDvxdb.so"}, {"DVXDB", "libDVXDB.so"},
      {"/opt/x/QVTX.DLL", "libQVTX.so"}, {"a.b.DLL", "liba.b.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DynamicLibrary::FileNameFor(c.name), c.file);
  }
}

TEST(DynamicLibrary, FindsLibraryBesideProgramInAnyLetterCase) {
  for (const char* name : {"QVTSAMPLE.DLL", "qvtsample.dll", "QvtSample", "QVTSAMPLE.dll"}) {
    SCOPED_TRACE(name);
    auto library = DynamicLibrary::Load(name);
    ASSERT_TRUE(library);
    // Path() gives the spelling found on disk, not the one asked for, so all four names lead to
    // the same string.
    EXPECT_EQ(library->Path(), ProgramFolder() + "/libQvtSample.so");
    auto add = reinterpret_cast<AddFunction>(library->FindSymbol("QvtSampleAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    // Symbols are found by their exact name only.
    EXPECT_EQ(library->FindSymbol("qvtsampleadd"), nullptr);
    // The call through add has to come before this, since the pointer may dangle once the library
    // is unloaded.
    library->Unload();
    EXPECT_FALSE(library->Loaded());
    EXPECT_EQ(library->FindSymbol("QvtSampleAdd"), nullptr);
  }
}

TEST(DynamicLibrary, FindsLibraryInExtraFolders) {
  testsupport::TempDir dir;
  std::filesystem::copy_file(ProgramFolder() + "/libQvtSample.so", dir.File("libextraSAMPLE.so"));
  // Without the folder list the copy must stay unfound, or the next load would prove nothing about
  // extra folders.
  EXPECT_FALSE(DynamicLibrary::Load("EXTRASAMPLE.DLL"));
  // The missing folder comes first to show that it is passed over and the search goes on.
  auto library = DynamicLibrary::Load("ExtraSample.DLL", {"/nonexistent", dir.path()});
  ASSERT_TRUE(library);
  EXPECT_EQ(library->Path(), dir.File("libextraSAMPLE.so"));
  EXPECT_NE(library->FindSymbol("QvtSampleAdd"), nullptr);
  // A name with a folder is looked for in that folder only.
  EXPECT_TRUE(DynamicLibrary::Load(dir.path() + "/EXTRASAMPLE.DLL"));
  // The bare name would load from beside the program, so this failure shows there is no fall-back
  // to that folder.
  EXPECT_FALSE(DynamicLibrary::Load("/nonexistent/QVTSAMPLE.DLL"));
}

TEST(DynamicLibrary, MissingOrBrokenLibraryIsRefusedWithReason) {
  std::string why;
  // Cleared so that ENOENT below can only come from this Load.
  SetLastError(0);
  EXPECT_FALSE(DynamicLibrary::Load("QVTNOSUCHLIB.DLL", {}, &why));
  EXPECT_EQ(LastError(), ENOENT);
  EXPECT_NE(why.find("QVTNOSUCHLIB.DLL"), std::string::npos);

  testsupport::TempDir dir;
  { std::ofstream(dir.File("libBROKEN.so")) << "not a library"; }
  // Here the file is found but is no library, hence ENOEXEC instead of ENOENT, and the reason
  // names the file found.
  EXPECT_FALSE(DynamicLibrary::Load("BROKEN.DLL", {dir.path()}, &why));
  EXPECT_EQ(LastError(), ENOEXEC);
  EXPECT_NE(why.find("libBROKEN.so"), std::string::npos);
}

}  // namespace
}  // namespace platform
