// Message lines, counting and the fatal limits; sources from files and memory; the
// option words.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_options.h"
#include "Dvclib/tests/compiler_fixture.h"
#include "platform/files/folder.h"
#include "testsupport/child_process.h"

namespace dvclib {
namespace {

using MessagesTest = testing::CompilerTest;

TEST_F(MessagesTest, LinesCarrySourceSeverityAndNumberAndEndWithCrLf) {
  MemSourceFile* source = CurrentMemSource("PROG.DV", std::string(12, '\n'));
  for (int i = 0; i < 12; ++i) ASSERT_NE(source->ReadLine(), nullptr);

  // The result tells the kinds apart: 0 for plain text, 1 for the warning, 2 or 3 for the errors.
  // Both 2 and 3 are written as "error".
  EXPECT_EQ(MacError(msg::kSymbolNotDefined, "COUNTER"), 2);
  EXPECT_EQ(MacError(msg::kRedefined, "A"), 1);
  EXPECT_EQ(MacError(msg::kMissingQuote, '"'), 2);
  EXPECT_EQ(MacError(msg::kTooManyIndices, 5), 2);
  EXPECT_EQ(MacError(msg::kModOnNonInteger), 3);
  EXPECT_EQ(MacError(msg::kPlainText, "just text"), 0);
  EXPECT_EQ(MacError(msg::kDifferentTypes, TypePairText(6, 3)), 2);
  EXPECT_EQ(Errors(),
            "PROG.DV(12) : error M1019: Symbol not defined -> COUNTER\r\n"
            "PROG.DV(12) : warning M1101: Redefined A\r\n"
            "PROG.DV(12) : error M1001: Error in String Constant - Missing \"\r\n"
            "PROG.DV(12) : error M1008: Too Many Indices (5)\r\n"
            "PROG.DV(12) : error M1035: % operator on non-integer Expression\r\n"
            "PROG.DV(12) : just text\r\n"
            "PROG.DV(12) : error M1016: Different Data Types STRING/INT\r\n");
  // Warnings count like errors; a plain text does not count.
  EXPECT_EQ(Compiler().total_errors, 6);
}

TEST_F(MessagesTest, NoSourcePrefixWithoutCurrentSource) {
  MacError(msg::kUnknownError, "from the host");
  EXPECT_EQ(Errors(), "error M1000: Unknown Error from the host\r\n");
}

TEST_F(MessagesTest, TextIsWrittenAsUtf8) {
  // The text comes in with one byte per letter, D6 and DF, and goes out with two bytes for each.
  // The literal is split before the E because E is a hex digit and would otherwise be read as part
  // of the escape.
  MacError(msg::kSymbolNotDefined, "GR\xD6\xDF" "E");
  EXPECT_EQ(Errors(), "error M1019: Symbol not defined -> GR\xC3\x96\xC3\x9F" "E\r\n");
}

TEST_F(MessagesTest, OverlongLineIsCutTo1023Characters) {
  // The limit covers the line with its "error M1019" beginning, and the line end is added after
  // the cut. So 2000 letters give 1023 characters plus CR and LF, 1025 bytes.
  MacError(msg::kSymbolNotDefined, std::string(2000, 'X'));
  std::string errors = Errors();
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors.size(), 1023u + 2u);
  EXPECT_EQ(errors.substr(errors.size() - 3), "X\r\n");
}

TEST_F(MessagesTest, FatalRowThrowsWithPrefixAndCountsTwice) {
  CurrentMemSource("P.DV", "x\r\n")->ReadLine();
  try {
    MacError(msg::kInvalidToken, "\xE4x");
    FAIL() << "no MacFatal";
  } catch (const MacFatal& fatal) {
    // The exception carries the text with its byte E4 unchanged; the conversion to UTF-8 belongs
    // to the error stream.
    EXPECT_STREQ(fatal.what(), "QVTMAC-Error : P.DV(1) : error M1002: Invalid Token (\xE4x)");
    EXPECT_EQ(fatal.ErrorClass(), 0);
    EXPECT_EQ(fatal.ErrorCode(), 0);
  }
  // A fatal row goes out through the exception alone. Whoever catches it has to show the text.
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Compiler().total_errors, 2);
}

TEST_F(MessagesTest, HundredAndFirstCountedMessageIsFatalAndNotWritten) {
  // One hundred counted messages are still allowed. The plain text after them leaves the count at
  // 100, so the next division message is the one that throws.
  for (int i = 0; i < 100; ++i) MacError(msg::kDivisionByZero);
  MacError(msg::kPlainText, "plain texts do not count");
  EXPECT_THROW(
      {
        try {
          MacError(msg::kDivisionByZero);
        } catch (const MacFatal& fatal) {
          // The text is checked here and the exception thrown on, because EXPECT_THROW has to see
          // it as well.
          EXPECT_STREQ(fatal.what(), "QVTMAC-Error : TotalErrors exceeds 100, stop compilation");
          throw;
        }
      },
      MacFatal);
  std::string errors = Errors();
  std::size_t lines = 0;
  for (std::size_t at = errors.find("\r\n"); at != std::string::npos; at = errors.find("\r\n", at + 1)) ++lines;
  // 100 counted messages and the plain text make 101 lines; the message that broke the limit is
  // missing.
  EXPECT_EQ(lines, 101u);
}

TEST_F(MessagesTest, FatalTextIsCutTo511Characters) {
  try {
    MacFatalError("Can't open : %s", std::string(700, 'p'));
  } catch (const MacFatal& fatal) {
    // The 511 characters include the "QVTMAC-Error : " in front, so fewer than 511 of the 700
    // letters remain.
    EXPECT_EQ(std::string(fatal.what()).size(), 511u);
  }
}

TEST(MessageFormat, ConversionsTakeTheirArgumentInTheRequestedForm) {
  // A number given for %s, a text for %d and a missing argument never misread.
  EXPECT_EQ(FormatMessageText("%s|%d|%ld|%c|%%|%4.4d", {"a", 7, 9L, 'z', 42}), "a|7|9|z|%|0042");
  // The argument's own type decides the outcome: the number 12 is spelled out for %s, a text gives
  // 0 for %d, and 65 becomes the character A for %c.
  EXPECT_EQ(FormatMessageText("%s %d %c", {12, "x", 65}), "12 0 A");
  EXPECT_EQ(FormatMessageText("%s and %s", {"one"}), "one and ");
  // A percent sign at the very end has no conversion letter and stands for itself.
  EXPECT_EQ(FormatMessageText("100%", {}), "100%");
}

using SourcesTest = testing::CompilerTest;

// Reads until ReadLine gives null. Each line is copied as a C string, so a line holding a NUL ends
// there, just as in the reference reader for files.
std::vector<std::string> ReadAllLines(SourceFile* source) {
  std::vector<std::string> lines;
  while (const char* line = source->ReadLine()) lines.emplace_back(line);
  return lines;
}

TEST_F(SourcesTest, MemorySourceLineEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // In memory a line counts only once it is ended: the B without a line end in the first case is
  // dropped. CR LF is one end, while CR CR is two and gives an empty line between.
  const Case cases[] = {
      {"A\r\nB", {"A"}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\r\rB\r", {"A", "", "B"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MemSourceFile source;
    source.SetLineBuffer(c.text);
    EXPECT_EQ(ReadAllLines(&source), c.lines);
    // The call that finds the end counts a line too.
    EXPECT_EQ(source.LineNumber(), static_cast<int>(c.lines.size()) + 1);
  }
}

TEST_F(SourcesTest, FileLinesLongerThan511CharactersComeInPieces) {
  testsupport::TempDir dir;
  // The 1000 letters come as 511 and 489; the CR and LF behind them are cut off and make no piece
  // of their own.
  std::ofstream(dir.File("long.dv"), std::ios::binary) << std::string(1000, 'a') << "\r\nB\n";
  SourceFile source(dir.File("long.dv"));
  std::vector<std::string> lines = ReadAllLines(&source);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 511u);
  EXPECT_EQ(lines[1].size(), 489u);
  EXPECT_EQ(lines[2], "B");
  EXPECT_TRUE(source.AtEnd());
}

// The lines of a file, as fgets with the source's buffer and a cut at CR or LF give them.
std::vector<std::string> LinesAsTheCLibraryCutsThem(const std::string& path) {
  std::vector<std::string> lines;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  char buffer[SourceFile::kLineBufferSize];
  while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
    // fgets stops at LF but not at CR, so a CR inside a line loses the rest of it: "A\rB\n" gives
    // just "A".
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    lines.emplace_back(buffer);
  }
  std::fclose(file);
  return lines;
}

TEST_F(SourcesTest, FileLinesAreCutAsTheCLibraryCutsThem) {
  // Lines of every length up to beyond the buffer, so that lines and pieces cross the
  // blocks the source reads at every offset.
  std::string long_text;
  for (int i = 0; long_text.size() < 300000; ++i) {
    // For example, i = 1 gives 37 letters b and an LF, i = 5 gives 185 letters f and CR LF, i = 7
    // gives 259 letters h and a lone CR. That CR does not end the line for fgets, so the following
    // text up to the next LF is dropped.
    long_text += std::string(static_cast<std::size_t>(i * 37 % 1200), static_cast<char>('a' + i % 26));
    long_text += i % 5 == 0 ? "\r\n" : i % 7 == 0 ? "\r" : "\n";
  }
  // The length 6 keeps the NUL and what follows it in the string. With 511 letters the LF no
  // longer fits the first piece and gives an empty line of its own; with 510 the CR is the last
  // character that fits, and the LF alone gives the empty line.
  const std::string cases[] = {
      "A\r\nB",          std::string("X\0Y\nZ\n", 6), "",  "\n\n",
      "A\rB\n",          std::string(511, 'a') + "\n", std::string(510, 'a') + "\r\nB",
      long_text,
  };
  testsupport::TempDir dir;
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    // The temporary stream closes at the end of the statement, so both readers find the complete
    // text on disk.
    std::ofstream(dir.File("lines.dv"), std::ios::binary | std::ios::trunc) << text;
    const std::vector<std::string> expected = LinesAsTheCLibraryCutsThem(dir.File("lines.dv"));
    SourceFile source(dir.File("lines.dv"));
    EXPECT_EQ(ReadAllLines(&source), expected);
    // Unlike a memory source, a file source does not count the call that finds the end.
    EXPECT_EQ(source.LineNumber(), static_cast<int>(expected.size()));
    EXPECT_TRUE(source.AtEnd());
  }
}

TEST_F(SourcesTest, FileIsFoundInAnyLetterCase) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("Prog.Dv"), std::ios::binary) << "X\n";
  SourceFile source(dir.File("PROG.DV"));
  EXPECT_EQ(ReadAllLines(&source), std::vector<std::string>{"X"});
}

TEST_F(SourcesTest, MissingFileIsFatal) {
  try {
    SourceFile source("/nonexistent/folder/X.DV");
    FAIL() << "opened";
  } catch (const MacFatal& fatal) {
    EXPECT_STREQ(fatal.what(), "QVTMAC-Error : Can't open : /nonexistent/folder/X.DV");
  }
}

TEST_F(SourcesTest, ListingOfMemoryLines) {
  CaptureListing();
  Compiler().source_list_switch = kFlagOn;
  MemSourceFile source;
  source.SetLineBuffer("A\r\nB\r\n");
  source.ReadLine();
  Compiler().line_number_switch = kFlagOn;
  source.ReadLine();
  source.ReadLine();
  EXPECT_EQ(Listing(), "A\n2: B\n");
}

TEST_F(SourcesTest, ClearSourceFilesFreesTheChainFromTheCurrentSource) {
  auto* outer = new MemSourceFile();
  auto* inner = new MemSourceFile();
  // The outer source is both in the chain and the argument of ClearSourceFiles, so it must be
  // freed just once.
  inner->SetNext(outer);
  inner->SetCurrent();
  ClearSourceFiles(outer);
  EXPECT_EQ(CurrentSource(), nullptr);
  // Without a current source only the given one goes.
  ClearSourceFiles(new MemSourceFile());
}

using OptionsTest = testing::CompilerTest;

TEST_F(OptionsTest, WordsSetSwitchesAndStopAfterR) {
  // Words are taken in either letter case and over double blanks, and -x does not keep the words
  // behind it from working. What follows /R stays in the string for the caller, here "A B".
  SString options(" /d /LS  -x /N /R A B");
  EXPECT_EQ(SetCompilerOptions(options), 0);
  EXPECT_EQ(Compiler().debug_switch, kFlagOn);
  EXPECT_EQ(Compiler().source_list_switch, kFlagOn);
  EXPECT_EQ(Compiler().line_number_switch, kFlagOn);
  EXPECT_EQ(Compiler().run_switch, kFlagOn);
  EXPECT_STREQ(options.GetData(), "A B");

  // An N in front turns a switch off, yet /N alone turns line numbers on. Without /R the whole
  // string is used up, the X included.
  SString more("/ND /NLS /NN /C /P /S X");
  SetCompilerOptions(more);
  EXPECT_EQ(Compiler().debug_switch, kFlagOff);
  EXPECT_EQ(Compiler().source_list_switch, kFlagOff);
  EXPECT_EQ(Compiler().line_number_switch, kFlagOff);
  EXPECT_EQ(Compiler().compile_switch, kFlagOn);
  EXPECT_EQ(Compiler().pause_switch, kFlagOn);
  EXPECT_EQ(Compiler().stat_switch, kFlagOn);
  EXPECT_TRUE(more.Empty());
}

// A source's own "#compile" line may name list and error files only below the current
// folder: an absolute name, one with "..", or one through a link out of the folder ends
// the compile and opens nothing.
TEST_F(OptionsTest, ASourceNamesListAndErrorFilesOnlyBelowTheCurrentFolder) {
  testsupport::TempDir here;
  testsupport::TempDir elsewhere;
  // The link lies below the current folder by name but leads out of it, so comparing names alone
  // would let it through.
  std::filesystem::create_directory_symlink(elsewhere.path(), here.File("raus"));
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(here.path());
  CloseErrorFile();
  // The last word spells the link in capitals; it must be refused too, whatever letter case the
  // link has on disk.
  for (const std::string& words :
       {"/L:" + elsewhere.File("out"), std::string("/E:../FEHLER.TXT"), std::string("/L:raus/out"),
        std::string("/E:RAUS/FEHLER.TXT")}) {
    EXPECT_THROW(ApplySourceCompilerOptions(words), MacFatal) << words;
    EXPECT_EQ(ListFile, nullptr) << words;
  }
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  ApplySourceCompilerOptions("/L:drin /E:fehler.txt");
  EXPECT_NE(ListFile, nullptr);
  // Closes both files again, so that the fixture is not left with streams into this folder.
  ApplyCompilerOptions("/NL /NE");
  EXPECT_TRUE(std::filesystem::exists(here.File("DRIN.COD")));
  EXPECT_TRUE(std::filesystem::exists(here.File("FEHLER.TXT")));
  // The current folder belongs to the process, so later tests would otherwise run in the temporary
  // one.
  std::filesystem::current_path(old);
  Compiler().total_errors = 0;
}

TEST_F(OptionsTest, ListAndErrorFileWords) {
  testsupport::TempDir dir;
  CloseErrorFile();
  ApplyCompilerOptions("/L:" + dir.File("out") + " /e:" + dir.File("msgs.txt"));
  EXPECT_EQ(Compiler().opcode_list_switch, kFlagOn);
  ASSERT_NE(ListFile, nullptr);
  ASSERT_NE(ErrorFile, nullptr);
  MacError(msg::kDivisionByZero);
  // Closing the files also brings buffered text to disk, which the reads below depend on.
  ApplyCompilerOptions("/NL /NE");
  EXPECT_EQ(ListFile, nullptr);
  EXPECT_EQ(ErrorFile, nullptr);
  EXPECT_EQ(Compiler().opcode_list_switch, kFlagOff);
  // The word is upper-cased as a whole, and ".COD" goes to a name without extension.
  EXPECT_EQ(testsupport::ReadWholeFile(dir.File("MSGS.TXT")), "error M1017: Division by Zero\r\n");
  EXPECT_EQ(testsupport::ReadWholeFile(dir.File("OUT.COD")), "");
  // The listing is empty, so opening it is what shows that it was created.
  std::ifstream listing(dir.File("OUT.COD"));
  EXPECT_TRUE(listing.good());
}

TEST_F(OptionsTest, LowerCaseErrorWordOpensErrsInTheCurrentFolder) {
  testsupport::TempDir dir;
  std::string previous;
  ASSERT_TRUE(platform::GetCurrentFolder(&previous).ok());
  ASSERT_TRUE(platform::SetCurrentFolder(dir.path()).ok());
  ApplyCompilerOptions("/e /L:LIST.TXT");
  MacError(msg::kDivisionByZero);
  CloseErrorFile();
  CloseListFile();
  // Going back before the checks is possible because they name the files by their full path.
  ASSERT_TRUE(platform::SetCurrentFolder(previous).ok());
  EXPECT_EQ(testsupport::ReadWholeFile(dir.File("ERRS")), "error M1017: Division by Zero\r\n");
  // A name with an extension is used as it stands.
  EXPECT_TRUE(std::ifstream(dir.File("LIST.TXT")).good());
  EXPECT_FALSE(std::ifstream(dir.File("LIST.TXT.COD")).good());
}

TEST_F(OptionsTest, UncreatableListFileIsFatal) {
  EXPECT_THROW(ApplyCompilerOptions("/L:/nonexistent/folder/x"), MacFatal);
}

TEST_F(OptionsTest, ListFileWithoutArgumentIsStandardOutputAndStaysOpen) {
  OpenListFile();
  EXPECT_EQ(ListFile, stdout);
  // Closing only lets go of the stream when it is standard output; the test program still writes
  // its own results there.
  CloseListFile();
  EXPECT_EQ(ListFile, nullptr);
}

TEST_F(OptionsTest, OutputPathGetsItsBackslash) {
  SetOutputPath("C:\\OUT");
  EXPECT_EQ(OutputPath(), "C:\\OUT\\");
  // An empty path means no output folder. With a backslash added it would name the root instead.
  SetOutputPath("");
  EXPECT_EQ(OutputPath(), "");
}

}  // namespace
}  // namespace dvclib
