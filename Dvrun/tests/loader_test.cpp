// The program loader: images from memory and files, the program search and its error
// texts, the version check, the fix-up of instruction words, module names and use counts,
// imports of GLOBAL, EXTERN and function symbols, used modules, debug records, typed
// variables, and the refusals of images whose values would be overwritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "Dvrun/loader/record_layout.h"
#include "Dvrun/loader/shared_variables.h"
#include "Dvrun/machine/handler_table.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/tests/script_test_support.h"
#include "Qvtcom/base/library_startup.h"
#include "dvcommon/dx_writer.h"
#include "dvcommon/testing/dx_assembler.h"
#include "testsupport/child_process.h"

namespace dvrun {
namespace {

using dvcommon::Segment;
using test::Assemble;
using test::LoadImage;
using test::WordAt;

// What came of an attempted load. The text is a copy, because the exception that carried it is
// gone by the time a test compares it.
struct Refusal {
  std::string text;
  std::int32_t code = 0;
};

// Only QVTMacError counts as a refusal; any other exception passes through and fails the test. An
// action that ends normally gives the text "(loaded)" and code 0, so one table can hold accepted
// and refused cases side by side.
Refusal RefusalOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const QVTMacError& e) {
    return {e.ErrorText().GetData(), e.ErrorCode()};
  }
  return {"(loaded)", 0};
}

// Binary mode matters because images contain bytes that a text stream could translate as line
// ends.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Points the script include folder at a test folder for the life of the object.
class IncludeFolder {
 public:
  // IncludePath is a bare pointer into path_, so the object must stay where it is and path_ must
  // not change while it is installed. That is why copying is deleted: a copy's destructor would
  // also put the old pointer back too early. The slash is added here because the folder's path is
  // passed in without one.
  explicit IncludeFolder(const std::string& folder) : saved_(IncludePath), path_(folder + "/") {
    IncludePath = path_.data();
  }
  // The old pointer is put back before path_ is destroyed, so IncludePath does not dangle. Nested
  // objects must end in reverse order, which scopes give by themselves.
  ~IncludeFolder() { IncludePath = saved_; }
  IncludeFolder(const IncludeFolder&) = delete;
  IncludeFolder& operator=(const IncludeFolder&) = delete;

 private:
  char* saved_;
  std::string path_;
};

// result is the first word of DATA, so a test finds it at the segment's base. MAIN is the only
// entry.
constexpr const char* kSeven = R"(
.segment DATA
result: .word 0
.segment CODE
main:   LOAD 7
        STOREINT result
        RETURN 0
.entry MAIN VOID main
)";

// The same program is loaded once from disk and once from memory, and both copies must run. They
// live in one ScriptProgram under different names, each with a DATA segment of its own.
TEST(Loader, ProgramsLoadFromMemoryAndFromFiles) {
  testsupport::TempDir dir;
  WriteFile(dir.File("SEVEN.DX"), Assemble(kSeven));
  ScriptProgram program;
  // With std::nullopt as the image the name is taken as a file to find and read. LoadImage passes
  // the bytes along, and the name then merely labels the module.
  ScriptModule* from_file = LoadModule(&program, dir.File("SEVEN.DX"), std::nullopt, nullptr);
  ScriptModule* from_memory = LoadImage(program, "MEMORY", Assemble(kSeven));
  for (ScriptModule* module : {from_file, from_memory}) {
    MacTask task(&program, 64);
    task.Start(module->FindEntry("MAIN")->address);
    RunTaskToEnd(task);
    std::int32_t result;
    std::memcpy(&result, ArenaPtr(module->SegmentBase(Segment::kData)), sizeof result);
    EXPECT_EQ(result, 7);
  }
  // The machine state outlives the test while program ends with this block, so the pointer is
  // cleared here. Other tests that run tasks do the same.
  Machine().program = nullptr;
}

// Loading replaces the opcode words in CODE by handler indexes. The loader has to know the length
// of each instruction to do that, or it would also rewrite operands. The two words in DATA are
// there to look like instructions.
TEST(Loader, FixUpTouchesOnlyInstructionWords) {
  auto image = Assemble(R"(
.segment CODE
main:   POP
        ENTER done, 7
done:   LEAVE
        RETURN 5
.segment DATA
        .word 0x1000B, 0x30009
.entry MAIN VOID main
)");
  ScriptProgram program;
  ScriptModule* m = LoadImage(program, "FIX", image);
  SAddr code = m->SegmentBase(Segment::kCode);
  using dvcommon::Opcode;
  EXPECT_EQ(WordAt(code), HandlerIndexOf(Opcode::kPOP));
  EXPECT_EQ(WordAt(code + 4), HandlerIndexOf(Opcode::kENTER));
  // CODE is laid out as POP at 0, ENTER at 4 with its operands at 8 and 12, LEAVE at 16, and
  // RETURN at 20 with its operand at 24. The label done is therefore code + 16, and the plain
  // number 7 behind it must stay as it is.
  EXPECT_EQ(WordAt(code + 8), code + 16) << "an address operand: relocated, not fixed up";
  EXPECT_EQ(WordAt(code + 12), 7u);
  EXPECT_EQ(WordAt(code + 16), HandlerIndexOf(Opcode::kLEAVE));
  EXPECT_EQ(WordAt(code + 20), HandlerIndexOf(Opcode::kRETURN));
  EXPECT_EQ(WordAt(code + 24), 5u);
  SAddr data = m->SegmentBase(Segment::kData);
  EXPECT_EQ(WordAt(data), 0x1000Bu) << "words outside CODE look like instructions and stay";
  EXPECT_EQ(WordAt(data + 4), 0x30009u);
}

TEST(Loader, VersionsBelowOneDotThreeAreRefused) {
  struct Case {
    const char* version;
    const char* result;
  };
  // The major number decides first. 0.99 is refused although 99 is above 3, and 2.0 loads although
  // 0 is below it; a check of each part alone would get one of them wrong.
  const Case cases[] = {
      {"1 2", "Invalid Macro File"}, {"0 99", "Invalid Macro File"}, {"1 3", "(loaded)"}, {"2 0", "(loaded)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ScriptProgram program;
    Refusal r = RefusalOf([&] { LoadImage(program, "V", Assemble(std::string(".version ") + c.version + "\n")); });
    EXPECT_EQ(r.text, c.result);
    if (r.text != "(loaded)") {
      EXPECT_EQ(r.code, kErrInvalidMacroFile);
    }
  }
  ScriptProgram program;
  // Bytes that are no image at all, and far fewer than a header record, get the same text as an
  // old version.
  EXPECT_EQ(RefusalOf([&] { LoadImage(program, "TEXT", {'h', 'a', 'l', 'l', 'o'}); }).text, "Invalid Macro File");
}

// The length of a record sits 8 bytes into it, so the bytes from 100 to 103 are cleared. The
// program is created before the blocks are counted, so that its own memory does not show up as a
// difference.
TEST(Loader, DamagedImagesAreRefusedBeforeAnythingIsAllocated) {
  auto image = Assemble(kSeven);
  // The second record's length (the header record takes 92 bytes) becomes 0.
  std::fill(image.begin() + 92 + 8, image.begin() + 92 + 12, 0);
  ScriptProgram program;
  auto blocks = test::ArenaBlocksInUse();
  Refusal r = RefusalOf([&] { LoadImage(program, "DAMAGED", image); });
  // Only the beginning is compared: rfind with position 0 gives 0 exactly when the text starts
  // with the prefix. What follows describes the damage and is left open.
  EXPECT_EQ(r.text.rfind("Invalid Macro File : ", 0), 0u) << r.text;
  EXPECT_EQ(r.code, kErrInvalidMacroFile);
  EXPECT_EQ(test::ArenaBlocksInUse(), blocks);
  EXPECT_TRUE(program.Modules().empty());
}

// The given path is quoted and ends in the program's name; both the quotes and the name have to go
// before the folder can be joined with NOPE.DX. The error then shows the place that was searched.
TEST(Loader, MissingFileNamesTheStartupPath) {
  ScriptProgram program;
  SetStartupPath("\"/nowhere/bin/dvr\"");
  Refusal r = RefusalOf([&] { LoadModule(&program, "NOPE.DX", std::nullopt, nullptr); });
  EXPECT_EQ(r.text, "File not found :/nowhere/bin/NOPE.DX");
  EXPECT_EQ(r.code, kErrFileNotFound);
  // The startup path is a global setting, so it is emptied again for the tests that follow.
  SetStartupPath("");
}

// The file exists only in the include folder and is asked for by its bare name. The load can
// succeed only if the search goes on after the first place fails.
TEST(Loader, TheIncludeFolderIsTheSecondPlaceToLook) {
  testsupport::TempDir dir;
  WriteFile(dir.File("INC.DX"), Assemble(kSeven));
  IncludeFolder include(dir.path());
  ScriptProgram program;
  ScriptModule* m = LoadModule(&program, "INC.DX", std::nullopt, nullptr);
  EXPECT_NE(m->FindEntry("MAIN"), nullptr);
}

TEST(Loader, StartupPathIsTheFolderOfTheGivenPath) {
  struct Case {
    const char* given;
    const char* path;
  };
  // The folder runs up to and including the last separator, and both kinds of slash count. Quotes
  // are taken off only when the path begins with one. A bare name has no folder and gives an empty
  // path, not ".".
  const Case cases[] = {
      {"\"C:\\QVT\\DVR.EXE\"", "C:\\QVT\\"},
      {"C:\\A\"B\\DVR\"", "C:\\A\"B\\"},  // no leading quote: the quotes stay
      {"/opt/qvt/bin/dvr", "/opt/qvt/bin/"},
      {"dvr", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    SetStartupPath(c.given);
    EXPECT_EQ(StartupPath(), c.path);
  }
  SetStartupPath("");
}

// The count runs 1, 2, 1, 0, each time with another spelling, and the module goes only with its
// last use.
TEST(Loader, ModuleNamesIgnoreLetterCaseAndCountUses) {
  ScriptProgram program;
  ScriptModule* first = LoadImage(program, "util.dx", Assemble(kSeven));
  // No image is given and no such file was written, so this works only because loaded modules are
  // looked up before the file search.
  ScriptModule* second = LoadModule(&program, "UTIL.DX", std::nullopt, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->use_count, 2);
  UnloadModule(&program, "Util.Dx");
  EXPECT_EQ(program.FindModule("UTIL.DX"), first);
  UnloadModule(&program, "UTIL.DX");
  EXPECT_EQ(program.FindModule("UTIL.DX"), nullptr);
}

// Two modules offer MAIN, and the one loaded last wins.
TEST(Loader, TheNewestModuleAnswersFindEntry) {
  ScriptProgram program;
  LoadImage(program, "OLD", Assemble(kSeven));
  ScriptModule* newer = LoadImage(program, "NEW", Assemble(kSeven));
  EXPECT_EQ(FindEntry(&program, "MAIN"), newer->FindEntry("MAIN")->address);
  EXPECT_EQ(FindEntry(&program, "Main"), 0u) << "entry names keep their letter case";
  // FindEntry reports a missing name by returning 0, while FindEntryOrFail throws. The caller
  // picks the one that suits it.
  Refusal r = RefusalOf([&] { FindEntryOrFail(&program, "FEHLT"); });
  EXPECT_EQ(r.text, "Symbol not found FEHLT");
  EXPECT_EQ(r.code, kErrSymbolNotFound);
}

// A GLOBAL belongs to no program: its storage is made by the first module that declares it and
// found by name by later ones. Both programs are alive together and each runs BUMP once, so the
// counter goes from 0 to 1 to 2. With separate storage it would show 1.
TEST(Loader, GlobalsAreSharedBetweenPrograms) {
  const std::string source = R"(
.global COUNTER INT 4 1
.global NAMES STRING 16 2
.global SATZ RECORD 8 2
.segment CODE
bump:   LOADINT COUNTER
        PUSH
        LOAD 1
        ADDINT
        STOREINT COUNTER
        RETURN 0
.entry BUMP VOID bump
)";
  {
    // The inner block ends the programs before FreeSharedVariables is called, since their code
    // holds addresses in the shared storage.
    ScriptProgram first;
    ScriptProgram second;
    LoadImage(first, "A", Assemble(source));
    LoadImage(second, "B", Assemble(source));
    for (ScriptProgram* program : {&first, &second}) {
      MacTask task(program, 64);
      task.Start(FindEntry(program, "BUMP"));
      RunTaskToEnd(task);
    }
    const SharedVariable* counter = FindSharedVariable("COUNTER");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(WordAt(counter->storage), 2u) << "both programs counted in one storage";
    const SharedVariable* names = FindSharedVariable("NAMES");
    ASSERT_NE(names, nullptr);
    for (int i = 0; i < 2; ++i) {
      // NAMES is declared with 16 bytes for 2 elements, so the strings lie 8 bytes apart. Each
      // must have been constructed: an empty string still has an address for its characters, which
      // bytes merely set to zero would lack.
      const SString& s = *reinterpret_cast<const SString*>(ArenaPtr(names->storage) + 8 * i);
      EXPECT_TRUE(s.Empty());
      EXPECT_NE(s.CharsAddr(), 0u) << "a string, not zero bytes";
    }
    const SharedVariable* satz = FindSharedVariable("SATZ");
    ASSERT_NE(satz, nullptr);
    EXPECT_EQ(WordAt(satz->storage), 0u) << "record references start as null, not as whatever was there";
    EXPECT_EQ(WordAt(satz->storage + 4), 0u);

    // A third program declares COUNTER as a STRING while the first two still hold it as an INT.
    // The types have to agree, because the code of one would otherwise treat the other's number as
    // a string.
    ScriptProgram third;
    Refusal r = RefusalOf([&] { LoadImage(third, "C", Assemble(".global COUNTER STRING 8 1\n")); });
    EXPECT_EQ(r.text, "Invalid Object TypeCOUNTER") << "the text runs into the name, as the run time words it";
    EXPECT_EQ(r.code, kErrInvalidObjectType);
    Machine().program = nullptr;
  }
  FreeSharedVariables();
}

// The loader asks the host for every EXTERN in the order of declaration, with code 4098 for the
// INT and 4097 for the DBFIELD. The host answers with a machine pointer, which the loader turns
// into a script address.
TEST(Loader, ExternSymbolsComeFromTheHost) {
  SAddr zahl = ArenaAlloc(16);
  SAddr feld = ArenaAlloc(16);
  // The bytes 2a 00 00 00 are 42 with the low byte first.
  std::memcpy(ArenaPtr(zahl), "\x2a\0\0\0", 4);
  test::RecordingCallBack host;
  std::vector<std::string> asked;
  host.answer = [&](int code, void* first, void*) -> intptr_t {
    std::string name = static_cast<const char*>(first);
    asked.push_back(std::to_string(code) + " " + name);
    if (name == "ZAHL") return reinterpret_cast<intptr_t>(ArenaPtr(zahl));
    if (name == "FELD") return reinterpret_cast<intptr_t>(ArenaPtr(feld));
    // The variable is static so that its address stays good after the call. It lies outside the
    // script arena, so it has no script address and must be refused like a missing symbol.
    static int outside;
    if (name == "AUSSEN") return reinterpret_cast<intptr_t>(&outside);
    return 0;
  };
  // The second DATA section continues the first, so its word lies at copy+4 and receives the
  // address of FELD. LOADINT fetches the value behind an EXTERN, LOADADR its address.
  auto image = Assemble(R"(
.extern ZAHL INT 4 1
.extern FELD DBFIELD 16 1
.segment DATA
copy:   .word 0
.segment CODE
main:   LOADINT ZAHL
        STOREINT copy
        LOADADR FELD
        STOREWORD copy+4
        RETURN 0
.segment DATA
        .word 0
.entry MAIN VOID main
)");
  ScriptProgram program(&host);
  ScriptModule* m = LoadImage(program, "EXT", image, &host);
  EXPECT_EQ(asked, (std::vector<std::string>{"4098 ZAHL", "4097 FELD"}));
  MacTask task(&program, 64);
  task.Start(m->FindEntry("MAIN")->address);
  RunTaskToEnd(task);
  SAddr data = m->SegmentBase(Segment::kData);
  EXPECT_EQ(WordAt(data), 42u);
  EXPECT_EQ(WordAt(data + 4), feld);

  struct Case {
    const char* source;
    CallMeBack* host;
    const char* text;
  };
  const Case cases[] = {
      {".extern ZAHL INT 4 1\n", nullptr, "Symbol not found ZAHL"},
      {".extern FEHLT INT 4 1\n", &host, "Symbol not found FEHLT"},
      {".extern AUSSEN INT 4 1\n", &host, "Symbol not found AUSSEN"},  // not in the script arena
  };
  // Three ways to find nothing, with one text for all: no host to ask, a host that answers 0, and
  // a pointer the script cannot reach.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ScriptProgram other(c.host);
    EXPECT_EQ(RefusalOf([&] { LoadImage(other, "X", Assemble(c.source), c.host); }).text, c.text);
  }
  Machine().program = nullptr;
  ArenaFree(zahl);
  ArenaFree(feld);
}

// The result goes to slot -3 below the frame, which is the word the caller pushed before the call.
// The program has to be loaded before any module that imports HELPER.
constexpr const char* kHelper = R"(
.segment CODE
helper: ENTER hend, 0
        LOAD 5
        STOREINTBP -3
hend:   LEAVE
        RETURN 1
.entry HELPER INT helper
)";

// LOAD 0 and PUSH make the room for the result before the call. HELPER puts 5 there, and the word
// is still there after the return for STOREINT to take.
constexpr const char* kUser = R"(
.import HELPER INT
.segment DATA
result: .word 0
.segment CODE
main:   LOAD 0
        PUSH
        CALL HELPER
        STOREINT result
        RETURN 0
.entry MAIN VOID main
)";

TEST(Loader, FunctionImportsComeFromModulesLoadedBefore) {
  ScriptProgram program;
  // The same name is loaded again after the helper arrives, so the failed attempt must not have
  // left a module called USER behind.
  EXPECT_EQ(RefusalOf([&] { LoadImage(program, "USER", Assemble(kUser)); }).text, "Symbol not found HELPER");
  LoadImage(program, "HELP", Assemble(kHelper));
  ScriptModule* user = LoadImage(program, "USER", Assemble(kUser));
  MacTask task(&program, 64);
  task.Start(user->FindEntry("MAIN")->address);
  RunTaskToEnd(task);
  EXPECT_EQ(WordAt(user->SegmentBase(Segment::kData)), 5u);
  Machine().program = nullptr;
}

// A .module line loads another module by file name, here through the include folder, and holds one
// use of it for as long as its user stays. Unloading USER therefore takes HELP.DX along.
TEST(Loader, UsedModulesComeAndGoWithTheirUser) {
  testsupport::TempDir dir;
  WriteFile(dir.File("HELP.DX"), Assemble(kHelper));
  WriteFile(dir.File("SELF.DX"), Assemble(".module SELF.DX\n"));
  IncludeFolder include(dir.path());
  ScriptProgram program;
  LoadImage(program, "USER", Assemble(std::string(".module HELP.DX\n") + kUser));
  ASSERT_NE(program.FindModule("HELP.DX"), nullptr);
  UnloadModule(&program, "USER");
  EXPECT_EQ(program.FindModule("HELP.DX"), nullptr);

  // A load that fails after its used module was loaded leaves nothing behind.
  Refusal r = RefusalOf([&] { LoadImage(program, "BAD", Assemble(".module HELP.DX\n.extern FEHLT INT 4 1\n")); });
  EXPECT_EQ(r.text, "Symbol not found FEHLT");
  EXPECT_TRUE(program.Modules().empty());

  // SELF.DX names itself. Without a check the loader would either go round in circles or hold a
  // use that no unload could give back.
  r = RefusalOf([&] { LoadModule(&program, "SELF.DX", std::nullopt, nullptr); });
  EXPECT_EQ(r.text, "Invalid Macro File : module SELF.DX uses itself");
  EXPECT_TRUE(program.Modules().empty());
}

TEST(Loader, DebugRecordsAreBoundToTheirAddresses) {
  auto image = Assemble(R"(
.global ZAEHLER INT 4 1
.segment DATA
        .word 0
total:  .word 0
.segment CODE
main:   RETURN 0
.entry MAIN VOID main
.debug DATA:TOTAL TOTAL 2 INT 1 DATA total 0 4 1 0
.debug MAIN MAIN 3 VOID 1 CODE main 0 0 0 0
.debug GLOBAL:ZAEHLER ZAEHLER 2 INT 1 GLOBAL 0 0 4 1 0
)");
  {
    ScriptProgram program;
    ScriptModule* m = LoadImage(program, "DBG", image);
    // total is the second word of DATA, hence the 4. A GLOBAL has no place in the module, so its
    // record points into the shared storage instead.
    EXPECT_EQ(m->FindDebugRecord("DATA:TOTAL")->address, m->SegmentBase(Segment::kData) + 4);
    EXPECT_EQ(m->FindDebugRecord("MAIN")->address, m->SegmentBase(Segment::kCode));
    EXPECT_EQ(m->FindDebugRecord("GLOBAL:ZAEHLER")->address, FindSharedVariable("ZAEHLER")->storage);
    // The addresses are also kept in a table of their own, so that a debugger can go from a code
    // address back to its record.
    EXPECT_EQ(m->debug_addresses.count(m->SegmentBase(Segment::kCode)), 1u);
  }
  FreeSharedVariables();
}

TEST(Loader, TypedVariablesAreBuiltAndReleased) {
  auto image = Assemble(R"(
.segment CONST
gruss:  .text "Hallo"
inner:  .descriptor 4
        .member INT 4 1 NR
.segment DATA
name:   .string gruss
leer:   .strings 2
satz:   .records 2 inner
.segment CODE
main:   RETURN 0
)");
  ScriptProgram program;
  ScriptModule* m = LoadImage(program, "VARS", image);
  // DATA holds the string name at 0, the two strings of leer at 8 and 16, and the record
  // references of satz at 24 and 28. A record variable is only a reference; the record itself is a
  // separate arena block.
  SAddr data = m->SegmentBase(Segment::kData);
  EXPECT_EQ(*reinterpret_cast<const SString*>(ArenaPtr(data)), "Hallo");
  EXPECT_TRUE(reinterpret_cast<const SString*>(ArenaPtr(data + 16))->Empty());
  SAddr first = WordAt(data + 24);
  SAddr second = WordAt(data + 28);
  EXPECT_NE(ArenaBlockSize(first), 0u);
  EXPECT_NE(ArenaBlockSize(second), 0u);
  // The references were read beforehand because DATA goes with the module. A size of 0 means that
  // no block starts at that address, so both records were freed.
  UnloadModule(&program, "VARS");
  EXPECT_EQ(ArenaBlockSize(first), 0u);
  EXPECT_EQ(ArenaBlockSize(second), 0u);
}

// An image built from the assembler's program after `change` altered it.
std::vector<std::uint8_t> Altered(std::string_view source, const std::function<void(dvcommon::DxProgram&)>& change) {
  dvcommon::DxProgram program;
  // EXPECT is used because ASSERT would need a function that returns nothing. Changing the program
  // between assembling and encoding gives an image that is sound as a file and wrong only in the
  // value under test, so the loader's later checks are reached.
  EXPECT_TRUE(dvcommon::AssembleDx(source, &program).ok());
  change(program);
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(dvcommon::EncodeDxImage(program, &image).ok());
  return image;
}

// In DATA, a lies at 0 to 7, b at 8 to 15 and a plain word at 16. In CONST the five letters and
// their zero byte are followed by selbst at offset 8. The offsets in the cases are chosen against
// this layout.
TEST(Loader, ValuesThatOtherWritesWouldOverwriteAreRefused) {
  constexpr const char* kStrings = R"(
.segment CONST
gruss:  .text "Hallo"
selbst: .descriptor 4
        .member RECORD 4 1 ICH selbst
.segment DATA
a:      .strings 1
b:      .strings 1
        .word 0
.segment CODE
main:   RETURN 0
)";
  struct Case {
    const char* name;
    std::function<void(dvcommon::DxProgram&)> change;
    const char* text;
  };
  // Each case breaks one rule. Offset 4 puts b onto the second half of a. Offset 10 is clear of a,
  // so only the alignment is wrong. Overwriting a built value would lose the memory it owns, or
  // make its release free something else.
  const Case cases[] = {
      {"two values in one place",
       [](dvcommon::DxProgram& p) { p.segment(Segment::kData).variables[1].offset = 4; },
       "Invalid Macro File : variable entry 1 of DATA overlaps another value"},
      {"a relocation onto a string",
       [](dvcommon::DxProgram& p) {
         // Offset 4 is the second word of the string a, so adding a base there would change the
         // string after or before it is built.
         p.segment(Segment::kData).relocations.push_back({4, Segment::kConst, 0});
       },
       "Invalid Macro File : relocation at DATA:4 rewrites a typed value"},
      {"a value that is not aligned",
       [](dvcommon::DxProgram& p) { p.segment(Segment::kData).variables[1].offset = 10; },
       "Invalid Macro File : variable entry 1 of DATA is not aligned"},
      {"a record type that holds itself",
       [](dvcommon::DxProgram& p) {
         // The new record takes the place of the free word at 16, so it overlaps nothing. Its type
         // has a member of the same type, and building it would need records inside records
         // without end.
         dvcommon::DxVariable v;
         v.type = dvcommon::TypeCode::kRecord;
         v.offset = 16;
         v.count = 1;
         v.descriptor_offset = 8;
         p.segment(Segment::kData).variables.push_back(v);
       },
       "Invalid Macro File : the record type at CONST offset 8 holds itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptProgram program;
    auto blocks = test::ArenaBlocksInUse();
    EXPECT_EQ(RefusalOf([&] { LoadImage(program, "BAD", Altered(kStrings, c.change)); }).text, c.text);
    // The arena is compared after every refusal, since a check that came after the first
    // allocation would leave blocks behind.
    EXPECT_EQ(test::ArenaBlocksInUse(), blocks);
  }
}

// An initialised STRING array: the array is built empty by one entry, then an element
// gets its text from a later entry in the same place. The other order would empty the
// text again and is refused.
TEST(Loader, TextsOfStringArrayElementsFollowTheArray) {
  constexpr const char* kArray = R"(
.segment CONST
gruss:  .text "Hallo"
.segment DATA
a:      .strings 2
.segment CODE
main:   RETURN 0
)";
  // The entry covers one element: offset 8 is the second string of a, and its text comes from the
  // start of CONST.
  dvcommon::DxVariable text;
  text.mode = dvcommon::VariableMode::kStringFromText;
  text.type = dvcommon::TypeCode::kString;
  text.offset = 8;
  text.count = 1;
  text.source_segment = Segment::kConst;
  text.source_offset = 0;
  const auto blocks = test::ArenaBlocksInUse();
  {
    ScriptProgram program;
    ScriptModule* m = LoadImage(program, "ARRAY", Altered(kArray, [&](dvcommon::DxProgram& p) {
                                  p.segment(Segment::kData).variables.push_back(text);
                                }));
    const SAddr data = m->SegmentBase(Segment::kData);
    // The strings were constructed by the loader in plain arena bytes, so std::launder is needed
    // to reach them through a cast pointer. The first element must still be empty.
    EXPECT_EQ(std::launder(reinterpret_cast<SString*>(ArenaPtr(data)))->Len(), 0);
    EXPECT_STREQ(std::launder(reinterpret_cast<SString*>(ArenaPtr(data + 8)))->GetData(), "Hallo");
  }
  // The element is covered by two entries but is one string, so the unload must release it once. A
  // double or a missing release would show in the arena or in this count.
  EXPECT_EQ(test::ArenaBlocksInUse(), blocks);
  ScriptProgram program;
  auto before = Altered(kArray, [&](dvcommon::DxProgram& p) {
    auto& variables = p.segment(Segment::kData).variables;
    // Entries count from 0. With the text in front, the array becomes entry 1, and it is the one
    // reported because it would cover an element already filled.
    variables.insert(variables.begin(), text);
  });
  EXPECT_EQ(RefusalOf([&] { LoadImage(program, "FIRST", before); }).text,
            "Invalid Macro File : variable entry 1 of DATA overlaps another value");
}

// 7 is no member of the enumeration, so it has to be written into the program after assembly. The
// loader reads the kind from the image and cannot assume that it is one it knows.
TEST(Loader, ImportsOfAnUnknownKindAreRefusedByName) {
  ScriptProgram program;
  auto image = Altered(".global G INT 4 1\n", [](dvcommon::DxProgram& p) {
    p.imports[0].kind = static_cast<dvcommon::ImportKind>(7);
  });
  Refusal r = RefusalOf([&] { LoadImage(program, "KIND", image); });
  EXPECT_EQ(r.text, "Invalid Object TypeG");
  EXPECT_EQ(r.code, kErrInvalidObjectType);
}

// The load is reported as 4138 at once. 4139 comes from the end of the block, where destroying the
// program unloads its module without an explicit call.
TEST(Loader, TheDebuggerHearsOfLoadsAndUnloads) {
  test::RecordingCallBack debugger;
  test::InstallDebugger(&debugger);
  {
    ScriptProgram program;
    LoadImage(program, "A", Assemble(kSeven));
    EXPECT_EQ(debugger.codes, (std::vector<int>{4138}));
  }
  EXPECT_EQ(debugger.codes, (std::vector<int>{4138, 4139}));
  // The debugger is a local object, so the machine must forget it before the test returns.
  Machine().debugger = nullptr;
}

// A null buffer with size 0 asks for the whole file in memory that bload allocates, and the caller
// gives it back with bunload. With a buffer, at most the given size is read, here 3 of 5 bytes,
// and the same pointer comes back, which stays the caller's. A missing file gives null instead of
// an exception.
TEST(Loader, BloadReadsWholeFiles) {
  testsupport::TempDir dir;
  WriteFile(dir.File("DATEN.BIN"), {1, 2, 3, 4, 5});
  void* whole = bload(dir.File("DATEN.BIN").c_str(), nullptr, 0, 0);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(std::memcmp(whole, "\1\2\3\4\5", 5), 0);
  bunload(whole);
  char buffer[3] = {};
  EXPECT_EQ(bload(dir.File("DATEN.BIN").c_str(), buffer, 3, 0), buffer);
  EXPECT_EQ(std::memcmp(buffer, "\1\2\3", 3), 0);
  EXPECT_EQ(bload(dir.File("FEHLT.BIN").c_str(), nullptr, 0, 0), nullptr);
}

}  // namespace
}  // namespace dvrun
