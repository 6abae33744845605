// The copier's command line and list by its own rules: tokens, options up to the first
// word without "/", pairs of complete lines, and the runtime program's locked name.
#include <gtest/gtest.h>

#include "update_copier/copier_options.h"
#include "update_copier/copy_pairs.h"

namespace qvtcp {
namespace {

using Tokens = std::vector<std::string>;

TEST(CopierOptions, TokensEndAtBlanksOrTheirClosingQuote) {
  EXPECT_EQ(SplitCopierCommandLine("  QVTCp.EXE   /rl:spawned  x"), (Tokens{"QVTCp.EXE", "/rl:spawned", "x"}));
  EXPECT_EQ(SplitCopierCommandLine("\"C:\\Q V T\\QVTCp.EXE\" /RL:\"a b"),
            (Tokens{"\"C:\\Q V T\\QVTCp.EXE\"", "/RL:\"a", "b"}));
  EXPECT_EQ(SplitCopierCommandLine("QVTCp.EXE \"offen bis zum Ende"), (Tokens{"QVTCp.EXE", "\"offen bis zum Ende"}));
  EXPECT_EQ(SplitCopierCommandLine(""), Tokens{});
}

TEST(CopierOptions, TheReloadValueComesFromTheOptionsBeforeTheFirstWord) {
  struct Case {
    Tokens tokens;
    std::optional<std::string> reload;
  };
  const Case cases[] = {
      {{"qvtcp"}, std::nullopt},
      {{"qvtcp", "/rl:spawned", "/X"}, "SPAWNED"},
      {{"qvtcp", "/RL:"}, std::nullopt},
      {{"qvtcp", "WORT", "/RL:A"}, std::nullopt},
      {{"qvtcp", "/Y", "/RL:a b"}, "A B"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReloadValueOf(c.tokens), c.reload) << c.tokens.size();
  EXPECT_EQ(ServiceArguments("A B"), (Tokens{"/RL:A B", "/U2"})) << "the value stays one argument";
  EXPECT_EQ(ServiceArguments(std::nullopt), Tokens{"/U2"});
}

TEST(CopyPairs, OnlyCompletePairsOfCompleteLines) {
  const auto pairs = ReadCopyPairs("UpdData\\A\r\n.\\A\r\nUpdData\\B\r\nBIN\\B\r\nUpdData\\C\r\nC");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].source, "UpdData\\B");
  EXPECT_EQ(pairs[1].target, "BIN\\B");
  EXPECT_EQ(ReadCopyPairs("UpdData\\A\r\n.\\A\r\nUpdData\\B\r\n").size(), 1u) << "an odd line is unused";
}

TEST(CopyPairs, TheRuntimeProgramGetsItsLockedName) {
  EXPECT_EQ(CopierTarget("BIN\\QVT.EXE"), "BIN\\QVT.X");
  EXPECT_EQ(CopierTarget("Bin\\qvt.exe"), "Bin\\QVT.X");
  EXPECT_EQ(CopierTarget("BIN\\QVTCP.EXE"), "BIN\\qvtcp");
  EXPECT_EQ(CopierTarget("Formular\\KD.DB"), "Formular\\KD.DB");
}

}  // namespace
}  // namespace qvtcp
