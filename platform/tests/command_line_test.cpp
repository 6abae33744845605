// Splitting Windows command lines by the rules of the Windows C run time.
#include "platform/text/command_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitsByWindowsRules) {
  struct Case {
    const char* line;
    Args args;
  };
  const Case cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog   a\tb  ", {"prog", "a", "b"}},
      {"", {}},
      {" \t ", {}},
      // The program name: quotes group, backslashes are plain.
      {R"("C:\Program Files\Q.V.T\qvt.exe" /x)", {R"(C:\Program Files\Q.V.T\qvt.exe)", "/x"}},
      {R"(C:\dir\prog.exe "a b" c)", {R"(C:\dir\prog.exe)", "a b", "c"}},
      {R"("C:\dir\\" x)", {R"(C:\dir\\)", "x"}},
      {R"(pro"g ram" x)", {"prog ram", "x"}},
      {R"("" a)", {"", "a"}},
      // Arguments: the examples of the Windows documentation.
      {R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
      {R"(p "ab\"c" "\\" d)", {"p", "ab\"c", "\\", "d"}},
      {R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
      {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
      {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
      {R"(p a"b"" c d)", {"p", R"(ab" c d)"}},
      // Empty and unterminated quoted arguments, trailing backslashes.
      {R"(p "" x "")", {"p", "", "x", ""}},
      {R"(p "unterminated arg)", {"p", "unterminated arg"}},
      {R"(p C:\dir\ x\\)", {"p", R"(C:\dir\)", R"(x\\)"}},
      // Shell characters are plain characters.
      {"p $HOME;ls|cat * `id` $(id) >out", {"p", "$HOME;ls|cat", "*", "`id`", "$(id)", ">out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.args);
  }
}

TEST(CommandLine, ArgumentTextHasNoProgramName) {
  EXPECT_EQ(SplitCommandArguments(R"("a b" "c:\x y\" z)"), (Args{"a b", R"(c:\x y" z)"}));
  EXPECT_EQ(SplitCommandArguments(R"("first" second)"), (Args{"first", "second"}));
  EXPECT_EQ(SplitCommandArguments("   "), Args{});
}

}  // namespace
}  // namespace platform
