// The code walk of the loader's fix-up: where instructions start, what each operand word
// is, and the walks that must be refused.
#include "dvcommon/code_walk.h"

#include <gtest/gtest.h>

#include "dvcommon/tests/dx_bytes.h"

namespace dvcommon {
namespace {

using test::Bytes;

Bytes Code(std::initializer_list<std::int64_t> words) {
  Bytes out;
  for (std::int64_t w : words) {
    Bytes b = test::W(w);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// One instruction of length 1 followed by one of length 3: exactly words 0 and 1 are
// instruction words, and the two operands of the second keep their kinds.
TEST(CodeWalk, MapsInstructionAndOperandWords) {
  CodeMap map;
  ASSERT_TRUE(CodeMap::Build(Code({0x10007, 0x3000B, 40, 2, 0x10190, 0x20190, 7}), &map).ok());
  EXPECT_TRUE(map.IsInstruction(0));
  EXPECT_TRUE(map.IsInstruction(4));
  EXPECT_FALSE(map.IsInstruction(8));
  EXPECT_EQ(map.OperandKindAt(8), OperandKind::kCodeAddress);
  EXPECT_EQ(map.OperandKindAt(12), OperandKind::kImmediate);
  EXPECT_EQ(map.OpcodeAt(12), static_cast<std::uint32_t>(Opcode::kENTER));
  // Opcode 400 loads with any length; its operands have no kind.
  EXPECT_TRUE(map.IsInstruction(16));
  EXPECT_TRUE(map.IsInstruction(20));
  EXPECT_FALSE(map.OperandKindAt(24).has_value());
  EXPECT_FALSE(map.OperandKindAt(0).has_value());
  EXPECT_FALSE(map.OperandKindAt(10).has_value());
  EXPECT_FALSE(map.OperandKindAt(28).has_value());
  EXPECT_FALSE(map.IsInstruction(-4));

  std::vector<std::int64_t> addresses;
  map.ForEachAddressOperand([&](std::int64_t offset, OperandKind) { addresses.push_back(offset); });
  EXPECT_EQ(addresses, std::vector<std::int64_t>{8});
}

TEST(CodeWalk, EmptyCodeIsSound) {
  CodeMap map;
  EXPECT_TRUE(CodeMap::Build({}, &map).ok());
  EXPECT_FALSE(map.IsInstruction(0));
}

TEST(CodeWalk, RefusedWalks) {
  struct Case {
    const char* name;
    Bytes code;
    const char* fragment;
  };
  const Case cases[] = {
      {"length 0", Code({0x10007, 0x00007}), "code offset 4: instruction length 0"},
      {"length 0 of an invalid opcode", Code({0x00190}), "instruction length 0"},
      {"length other than the opcode's", Code({0x20007, 0}), "PUSH has length 2, not 1"},
      {"operand missing at the end", Code({0x10007, 0x10012}), "JUMP has length 1, not 2"},
      {"past the end", Code({0x10007, 0x30190, 1}), "code offset 4: instruction of 3 words runs past the end"},
      {"huge length", Code({0xFFFF0190}), "runs past the end"},
      {"size no multiple of 4", Bytes{0x07, 0x00, 0x01, 0x00, 0x00}, "code size 5 is no multiple of 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodeMap map;
    DxStatus status = CodeMap::Build(c.code, &map);
    EXPECT_EQ(status.code(), DxStatusCode::kCorrupt);
    EXPECT_NE(status.message().find(c.fragment), std::string::npos) << status.message();
  }
}

}  // namespace
}  // namespace dvcommon
