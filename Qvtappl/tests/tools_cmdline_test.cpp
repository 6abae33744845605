// A script job's command line becomes the run time's command arguments.
#include <gtest/gtest.h>

#include <string>

#include "Dvrun/tasks/command_args.h"
#include "Qvtappl/tools/tools_cmdline.h"

namespace {

std::string CmdArg(int index) {
  const SString arg = dvrun::GetCmdArg(index);
  return arg.Empty() ? std::string() : std::string(arg.View());
}

TEST(ToolsCmdLine, WordsBecomeArgumentsAndAnEarlierLineLeavesNothing) {
  ParseMacroCommandLine("a.dx eins zwei drei");
  ParseMacroCommandLine("  Prog.DX \tErster   Zweiter ");
  EXPECT_EQ(CmdArg(1), "Erster");  // case and order as typed, blanks and tabs separate
  EXPECT_EQ(CmdArg(2), "Zweiter");
  EXPECT_EQ(CmdArg(3), "");        // the earlier job's third word is gone
  ParseMacroCommandLine("");
  EXPECT_EQ(CmdArg(1), "");
}

TEST(ToolsCmdLine, WordsBeyondTheTwentiethAreDropped) {
  std::string line = "prog.dx";
  for (int i = 1; i <= 25; ++i) line += " w" + std::to_string(i);
  ParseMacroCommandLine(line);
  EXPECT_EQ(CmdArg(1), "w1");
  EXPECT_EQ(CmdArg(19), "w19");
  EXPECT_EQ(CmdArg(20), "");  // not a script argument
  ParseMacroCommandLine("");
}

}  // namespace
