// Ten thousand mutations of sound images: each is either refused by the loader with a
// QVTMacError or loads cleanly and unloads again leaving the script arena as it was.
// Under AddressSanitizer this shows that the loader never writes outside the blocks it
// allocated, whatever the image says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dvrun/loader/shared_variables.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/tests/script_test_support.h"
#include "dvcommon/testing/image_mutator.h"

namespace dvrun {
namespace {

using dvcommon::ImageMutator;

using Bytes = std::vector<std::uint8_t>;

// Every record kind the loader acts on: segments with relocations, variable tables with
// strings and nested records, named entries, imports of all three kinds, a library and
// debug records.
constexpr const char* kRichProgram = R"(
.program REICH
.library DVTESTLIB.DLL
.import HILFE INT
.global ZAEHLER INT 4 1
.global NAMEN STRING 16 2
.extern FELD DBFIELD 16 1
.extern ZAHL INT 4 1
.segment CONST
gruss:  .text "Hallo"
cell:   .callcell DVTestAdd
inner:  .descriptor 12
        .member INT 4 1 NR
        .member STRING 8 1 TEXT
outer:  .descriptor 16
        .member CHAR 3 3 KURZ
        .member STRING 8 1 NAME
        .member RECORD 4 1 TEIL inner
tabelle: .word 0, 1, 2
.segment DATA
name:   .string gruss
leer:   .strings 2
satz:   .records 2 outer
felder: .fields 1
zeiger: .word tabelle, main
.segment CODE
main:   ENTER ende, 2
        MAKERECORDBP outer, 1
        LOADINT ZAEHLER
        PUSH
        LOADINT ZAHL
        ADDINT
        STOREINT ZAEHLER
        LOADADR FELD
        CALL HILFE
        LOAD 2
        SEARCHTBL tabelle
        LOADSTRINGCONST gruss
        CCALL cell, 1
ende:   DELRECORDBP outer, 1
        LEAVE
        RETURN 0
hilfe:  RETURN 0
.entry MAIN VOID main
.entry HILFE INT hilfe
.debug DATA:NAME NAME 2 STRING 1 DATA name 0 8 1 0
.debug MAIN MAIN 3 VOID 1 CODE main 0 0 0 0
.debug GLOBAL:ZAEHLER ZAEHLER 2 INT 1 GLOBAL 0 0 4 1 0
.debug EXTERN:ZAHL ZAHL 2 INT 1 EXTERN 0 0 4 1 0
)";

constexpr const char* kHelperModule = ".segment CODE\nhilfe: RETURN 0\n.entry HILFE INT hilfe\n";

// Values the loader treats specially: lengths, counts, offsets, segment numbers, record types.
ImageMutator NewMutator() {
  return ImageMutator(20240611, {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 28, 64, 84, 92, 168,
                                 0xFFFFFFFF, 0xFFFFFFFC, 0x7FFFFFFF, 0x80000000, 0x01000000,
                                 0x10000, 0x20000, 0x30000, 9001, 9002, 9003, 9004, 9005, 9006,
                                 9007, 9008, 9009, 9099});
}

TEST(LoaderMutation, TenThousandMutatedImagesAreRefusedOrLoadCleanly) {
  SAddr cells = ArenaAlloc(64);
  test::RecordingCallBack host;
  host.answer = [&](int code, void*, void*) -> intptr_t {
    return code == 4097 || code == 4098 ? reinterpret_cast<intptr_t>(ArenaPtr(cells)) : 0;
  };
  const std::vector<Bytes> seeds = {test::Assemble(kRichProgram), test::Assemble(kHelperModule)};
  Bytes helper = test::Assemble(kHelperModule);
  {
    ScriptProgram program(&host);
    LoadModule(&program, "HELFER", std::span<const std::uint8_t>(helper), &host);
    ASSERT_NE(LoadModule(&program, "REICH", std::span<const std::uint8_t>(seeds[0]), &host), nullptr);
  }
  FreeSharedVariables();
  const auto baseline = test::ArenaBlocksInUse();

  ImageMutator mutator = NewMutator();
  int loaded = 0;
  for (int i = 0; i < 10000; ++i) {
    Bytes image = seeds[static_cast<std::size_t>(i) % seeds.size()];
    mutator.Mutate(image);
    {
      ScriptProgram program(&host);
      LoadModule(&program, "HELFER", std::span<const std::uint8_t>(helper), &host);
      try {
        LoadModule(&program, "MUTANT", std::span<const std::uint8_t>(image), &host);
        ++loaded;
      } catch (const QVTMacError& e) {
        ASSERT_GT(e.ErrorText().Len(), 0) << "mutation " << i;
      }
    }
    FreeSharedVariables();
    ASSERT_EQ(test::ArenaBlocksInUse(), baseline) << "mutation " << i << " left script memory behind";
  }
  RecordProperty("images_loaded", loaded);
  EXPECT_GT(loaded, 100) << "the mutations should not all be refused";
  ArenaFree(cells);
}

}  // namespace
}  // namespace dvrun
