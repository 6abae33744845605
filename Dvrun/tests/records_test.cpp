// Record instances: empty strings and separately allocated nested instances, members
// placed as the compiler places them (sizes rounded up to whole words), and everything
// freed again; MAKERECORDBP and DELRECORDBP over the loader's layouts.
#include "Dvrun/loader/record_layout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Dvrun/machine/mac_error.h"
#include "Dvrun/tests/script_test_support.h"
#include "Qvtcom/base/sstring.h"

namespace dvrun {
namespace {

using dvcommon::TypeCode;

// Copies the word out with memcpy because an instance is raw arena bytes. For a RECORD element
// that word is the arena address of the nested instance.
SAddr WordAt(SAddr instance, std::int32_t offset) {
  SAddr v;
  std::memcpy(&v, ArenaPtr(instance) + offset, sizeof v);
  return v;
}

// Builds the layouts by hand, so NewRecord and DeleteRecord are checked without the loader. The
// members must agree with the sizes: in inner an INT at 0 and an 8-byte STRING at 4 make 12.
TEST(Records, NewRecordBuildsStringsAndNestedInstances) {
  RecordLayout inner;
  inner.size = 12;
  inner.members = {{TypeCode::kInt, 0, 1, nullptr}, {TypeCode::kString, 4, 1, nullptr}};
  RecordLayout outer;
  // CHAR C[3] takes 4 bytes, so the STRING after it lies at 4 and the RECORDs at 12.
  outer.size = 20;
  // Each member gives type, offset, element count and nested layout. The two RECORD elements are
  // one address word each, at 12 and 16, which brings the size to 20. The layout points at inner,
  // so inner has to live until DeleteRecord is done.
  outer.members = {{TypeCode::kChar, 0, 3, nullptr}, {TypeCode::kString, 4, 1, nullptr},
                   {TypeCode::kRecord, 12, 2, &inner}};

  auto blocks = test::ArenaBlocksInUse();
  SAddr instance = NewRecord(outer);
  const SString& text = *reinterpret_cast<const SString*>(ArenaPtr(instance) + 4);
  EXPECT_TRUE(text.Empty());
  EXPECT_NE(text.CharsAddr(), 0u) << "an SString was built, not left as zero bytes";
  SAddr first = WordAt(instance, 12);
  SAddr second = WordAt(instance, 16);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_TRUE(reinterpret_cast<const SString*>(ArenaPtr(first) + 4)->Empty());
  // One block for the outer instance and one for each of the two nested ones; the empty strings
  // add nothing to the count.
  EXPECT_EQ(test::ArenaBlocksInUse(), blocks + 3);

  // Gives a nested string some text, so that the block count returns to its start only if
  // DeleteRecord also releases strings inside nested instances.
  reinterpret_cast<SString*>(ArenaPtr(first) + 4)->Assign("nested");
  DeleteRecord(instance, outer);
  EXPECT_EQ(test::ArenaBlocksInUse(), blocks);
  EXPECT_EQ(ArenaBlockSize(first), 0u);
}

// The descriptors state sizes and counts but no offsets, so the loader has to place the members.
// In outer, KURZ takes 3 bytes rounded up to 4, NAME lies at 4 and TEIL at 12, which gives 16.
// MAKE leaves the instance's address in rec, and DROP, a separate run, fetches it from there to
// delete it.
TEST(Records, FrameRecordsComeFromTheProgramsDescriptors) {
  test::ScriptFixture f(R"(
.segment CONST
inner:  .descriptor 12
        .member INT 4 1 NR
        .member STRING 8 1 TEXT
outer:  .descriptor 16
        .member CHAR 3 3 KURZ
        .member STRING 8 1 NAME
        .member RECORD 4 1 TEIL inner
.segment DATA
rec:    .word 0
.segment CODE
make:   ENTER mend, 1
        MAKERECORDBP outer, 1
        LOADWORDBP 1
        STOREWORD rec
mend:   LEAVE
        RETURN 0
drop:   ENTER dend, 1
        LOADWORD rec
        STOREWORDBP 1
        DELRECORDBP outer, 1
dend:   LEAVE
        RETURN 0
.entry MAKE VOID make
.entry DROP VOID drop
)");
  // Taken after the fixture has loaded the module, so the module's own blocks are part of the
  // baseline.
  auto blocks = test::ArenaBlocksInUse();
  f.Run("MAKE");
  SAddr instance = static_cast<SAddr>(f.DataInt(0));
  ASSERT_NE(instance, 0u);
  EXPECT_TRUE(reinterpret_cast<const SString*>(ArenaPtr(instance) + 4)->Empty());
  SAddr nested = WordAt(instance, 12);
  ASSERT_NE(nested, 0u);
  EXPECT_TRUE(reinterpret_cast<const SString*>(ArenaPtr(nested) + 4)->Empty());
  // One block for outer and one for the instance behind TEIL.
  EXPECT_EQ(test::ArenaBlocksInUse(), blocks + 2);
  f.Run("DROP");
  EXPECT_EQ(test::ArenaBlocksInUse(), blocks);
  // An unhandled script error would arrive here as output text, so an empty string shows that
  // neither run failed.
  EXPECT_EQ(f.io.output, "");
}

TEST(Records, LayoutsAreKnownWhileTheirModuleIsLoaded) {
  auto image = test::Assemble(R"(
.segment CONST
        .word 0
outer:  .descriptor 4
        .member INT 4 1 NR
.segment CODE
main:   ENTER done, 1
        MAKERECORDBP outer, 1
        DELRECORDBP outer, 1
done:   LEAVE
        RETURN 0
)");
  ScriptProgram program;
  ScriptModule* module = LoadModule(&program, "REC", std::span<const std::uint8_t>(image), nullptr);
  // The .word before outer moves the descriptor to offset 4. That way descriptor - 4 is still an
  // address inside CONST, but one where no descriptor starts.
  SAddr descriptor = module->SegmentBase(dvcommon::Segment::kConst) + 4;
  ASSERT_NE(FindRecordLayout(descriptor), nullptr);
  EXPECT_EQ(FindRecordLayout(descriptor)->size, 4);
  EXPECT_EQ(FindRecordLayout(descriptor - 4), nullptr) << "only descriptor addresses have layouts";
  UnloadModule(&program, "REC");
  // Only the number is looked up here; the address must not be read once its module is unloaded.
  EXPECT_EQ(FindRecordLayout(descriptor), nullptr);
}

// The byte sizes alone would not give the member away: 0 for NICHTS plus 4 for NR matches the
// declared 4. The refusal has to come from LoadModule, since main is never run.
TEST(Records, MembersOfATypeWithoutSizeAreRefused) {
  // A VOID member of two thousand million elements takes no byte of the record, but would
  // make every record creation walk its elements.
  auto image = test::Assemble(R"(
.segment CONST
huge:   .descriptor 4
        .member VOID 0 2147483647 NICHTS
        .member INT 4 1 NR
.segment CODE
main:   ENTER done, 1
        MAKERECORDBP huge, 1
done:   LEAVE
        RETURN 0
)");
  ScriptProgram program;
  try {
    LoadModule(&program, "HUGE", std::span<const std::uint8_t>(image), nullptr);
    FAIL() << "the module loaded";
  } catch (const QVTMacError& e) {
    EXPECT_EQ(e.ErrorCode(), kErrInvalidMacroFile);
    EXPECT_NE(std::string(e.ErrorText()).find("NICHTS"), std::string::npos) << e.ErrorText();
  }
  // A refused load must not leave a half-built module listed in the program.
  EXPECT_TRUE(program.Modules().empty());
}

}  // namespace
}  // namespace dvrun
