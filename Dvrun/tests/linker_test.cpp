// The linker: extension libraries named by a program or loaded by name, call cells bound
// at their first call and unbound when their library or module goes, resources, and the
// object registry behind bound library functions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/object_registry.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using dvcommon::Segment;
using test::Assemble;
using test::ErrorOf;
using test::LoadImage;
using test::WordAt;

// The call cell is the first thing in CONST, so the tests take the segment's base as its address.
// The .library line makes loading this module take one use of the library.
constexpr const char* kCaller = R"(
.library DVTESTLIB.DLL
.segment CONST
add:    .callcell DVTestAdd
.segment CODE
main:   RETURN 0
)";

// A call cell holds 0 until it is bound. Binding looks the function up, writes an id into the cell
// and returns the same id; the real function pointer stays in the object registry, because a cell
// has only 32 bits.
TEST(Linker, LibraryFunctionsAreBoundOnceAndUnboundWithTheirLibrary) {
  ScriptProgram program;
  ScriptModule* m = LoadImage(program, "CALLER", Assemble(kCaller));
  ScriptLibrary* library = program.FindLibrary("dvtestlib.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->use_count, 1);

  SAddr cell = m->SegmentBase(Segment::kConst);
  std::uint32_t id = BindLibraryCall(&program, cell);
  EXPECT_EQ(WordAt(cell), id);
  auto add = reinterpret_cast<int (*)(int, int)>(ObjectFromId(id, ObjectKind::kEntryPoint));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);

  // The module's own use was the only one, so this call takes the count from 1 to 0 and the
  // library goes while the module stays. The cell and the registry entry must both be cleared, or
  // a later call would jump into unloaded code.
  UnloadLibraryForProgram(&program, "DVTESTLIB.DLL");
  EXPECT_EQ(WordAt(cell), 0u) << "the next call looks the function up again";
  EXPECT_EQ(ObjectFromId(id, ObjectKind::kEntryPoint), nullptr);
  EXPECT_EQ(ErrorOf([&] { BindLibraryCall(&program, cell); }), "Unresolved External Call :DVTestAdd");
}

// Names differing only in letter case mean one library. The count runs 1, 2, 1, 0, and the entry
// disappears only at 0.
TEST(Linker, LibrariesAreSharedByNameWithUseCounts) {
  ScriptProgram program;
  ScriptLibrary* first = LoadLibraryForProgram(&program, "DVTESTLIB.DLL");
  ScriptLibrary* second = LoadLibraryForProgram(&program, "DvTestLib.dll");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->use_count, 2);
  UnloadLibraryForProgram(&program, "dvtestlib.dll");
  EXPECT_EQ(program.FindLibrary("DVTESTLIB.DLL"), first);
  UnloadLibraryForProgram(&program, "DVTESTLIB.DLL");
  EXPECT_EQ(program.FindLibrary("DVTESTLIB.DLL"), nullptr);

  EXPECT_EQ(ErrorOf([&] { LoadLibraryForProgram(&program, "NOPE.DLL"); }), "Cannot Load Library : NOPE.DLL");
  // A program that names a missing library fails as a whole: the module must not stay in the list
  // half loaded.
  EXPECT_EQ(ErrorOf([&] { LoadImage(program, "X", Assemble(".library NOPE.DLL\n")); }),
            "Cannot Load Library : NOPE.DLL");
  EXPECT_TRUE(program.Modules().empty());
}

// The module and the explicit load each hold one use, so the count is 2 before the unload and 1
// after it.
TEST(Linker, ModulesReleaseTheirLibraries) {
  ScriptProgram program;
  LoadImage(program, "CALLER", Assemble(kCaller));
  LoadLibraryForProgram(&program, "DVTESTLIB.DLL");  // as CLOAD would
  UnloadModule(&program, "CALLER");
  ASSERT_NE(program.FindLibrary("DVTESTLIB.DLL"), nullptr) << "the CLOAD keeps it";
  EXPECT_EQ(program.FindLibrary("DVTESTLIB.DLL")->use_count, 1);
}

// The library is loaded by name first, so it outlives the module. A library keeps a list of the
// cells bound to it and sets them to 0 when it goes; a module therefore has to take its cells off
// that list before its CONST is freed.
TEST(Linker, ACellOfAnUnloadedModuleIsNotWrittenLater) {
  ScriptProgram program;
  LoadLibraryForProgram(&program, "DVTESTLIB.DLL");
  ScriptModule* m = LoadImage(program, "CALLER", Assemble(kCaller));
  BindLibraryCall(&program, m->SegmentBase(Segment::kConst));
  UnloadModule(&program, "CALLER");
  EXPECT_TRUE(program.FindLibrary("DVTESTLIB.DLL")->call_cells.empty());
  UnloadLibraryForProgram(&program, "DVTESTLIB.DLL");  // under ASan: no write into freed CONST
}

TEST(Linker, ResourcesComeFromTheFirstLibraryThatHasThem) {
  ScriptProgram program;
  LoadLibraryForProgram(&program, "DVTESTLIB.DLL");
  SString text;
  // The name and the number must both match: the same name with 5 and another name with 6 are not
  // found.
  EXPECT_TRUE(FindLibraryResource(&program, "GRUSS", 6, &text));
  EXPECT_EQ(text, "Hallo");
  EXPECT_FALSE(FindLibraryResource(&program, "GRUSS", 5, &text));
  EXPECT_FALSE(FindLibraryResource(&program, "ANDERS", 6, &text));
}

// Unlike a library call, a dynamic call stores the entry's script address itself in the cell, with
// no registry id. Unloading the callee sets the cell back to 0, so the next bind searches again
// and fails by name.
TEST(Linker, DynamicCallsBindToEntriesAndComeUndoneWithTheirModule) {
  ScriptProgram program;
  ScriptModule* callee = LoadImage(program, "CALLEE", Assemble(".segment CODE\nf: RETURN 0\n.entry F VOID f\n"));
  ScriptModule* caller = LoadImage(program, "CALLER", Assemble(".segment CONST\ncell: .callcell F\n.segment CODE\nmain: RETURN 0\n"));
  SAddr cell = caller->SegmentBase(Segment::kConst);
  EXPECT_EQ(BindDynamicCall(&program, cell), callee->FindEntry("F")->address);
  EXPECT_EQ(WordAt(cell), callee->FindEntry("F")->address);
  UnloadModule(&program, "CALLEE");
  EXPECT_EQ(WordAt(cell), 0u);
  EXPECT_EQ(ErrorOf([&] { BindDynamicCall(&program, cell); }), "Symbol not found F");
}

// An id is good only together with the kind it was registered under. A null object gets 0, and
// since 0 in a call cell means not yet bound, no real object may have that id.
TEST(Linker, RegistryIdsAreTypedAndNeverZero) {
  int object = 0;
  std::uint32_t id = RegisterObject(ObjectKind::kHostObject, &object);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(ObjectFromId(id, ObjectKind::kHostObject), &object);
  EXPECT_EQ(ObjectFromId(id, ObjectKind::kWindow), nullptr);
  EXPECT_EQ(RegisterObject(ObjectKind::kWindow, nullptr), 0u);
  UnregisterObject(id);
  EXPECT_EQ(ObjectFromId(id, ObjectKind::kHostObject), nullptr);
}

}  // namespace
}  // namespace dvrun
