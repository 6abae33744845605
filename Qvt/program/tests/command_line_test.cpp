// The command line as the program reads it: words, quotes, every word however many and
// the options in order until the first word that is none.
#include <gtest/gtest.h>

#include "Qvt/program/command_line.h"

namespace {

TEST(CommandLine, WordsKeepTheirQuotesAndAnOptionBehindThousandsIsRead) {
  EXPECT_TRUE(SplitCommandLine("   ").empty());
  EXPECT_EQ(SplitCommandLine(" qvt  /M:3   \"/D:a b\" x "),
            (std::vector<std::string>{"qvt", "/M:3", "\"/D:a b\"", "x"}));
  EXPECT_EQ(SplitCommandLine("qvt \"offen bis zum Ende"), (std::vector<std::string>{"qvt", "\"offen bis zum Ende"}));
  // An option behind thousands of others is read: a "/D:" there still names the folder.
  std::string line = "qvt";
  for (int i = 1; i <= 5000; ++i) line += " /M:" + std::to_string(i);
  line += " /D:/opt/qvt";
  const auto words = SplitCommandLine(line);
  ASSERT_EQ(words.size(), 5002u);
  EXPECT_EQ(ProcessOptions(words).mandant, "5000");
  EXPECT_EQ(ProcessOptions(words).folder, "/OPT/QVT");
}

TEST(CommandLine, ArgumentVectorsBecomeTheLineAPersonTyped) {
  const char* argv[] = {"qvt", "/D:/tmp/mein ordner", "", "/M:1"};
  EXPECT_EQ(JoinArguments(4, argv), "qvt \"/D:/tmp/mein ordner\" \"\" /M:1");
}

struct OptionCase {
  const char* line;
  std::optional<std::string> folder;
  std::optional<std::string> mandant;
};

TEST(CommandLine, OptionsAsTheyAreRead) {
  const OptionCase cases[] = {
      // The firm of the first option, the folder in upper case; "/M:5" follows a plain
      // word and is never read.
      {"qvt /M:3 /D:/tmp/demo wort /M:5", "/TMP/DEMO", "3"},
      {"qvt /NL", std::nullopt, std::nullopt},
      {"qvt /nl /m:a", std::nullopt, "A"},
      {"qvt /m:/srv/Firmen/Nord", std::nullopt, "/srv/Firmen/Nord"},  // a path keeps its letters
      {"qvt \"/M:3\" /M:4", std::nullopt, std::nullopt},  // a quoted option ends the options
      {"qvt /X:1 /M:2", std::nullopt, "2"},               // an unknown option is passed over
      {"qvt", std::nullopt, std::nullopt},
  };
  for (const OptionCase& c : cases) {
    const StartOptions options = ProcessOptions(SplitCommandLine(c.line));
    EXPECT_EQ(options.folder, c.folder) << c.line;
    EXPECT_EQ(options.mandant, c.mandant) << c.line;
  }
}

}  // namespace
