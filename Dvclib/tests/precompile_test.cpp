// The preprocessor: directives, conditions, comments, includes and text expansion, as
// rows of (source, delivered lines, messages).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_options.h"
#include "Dvclib/input/precompile.h"
#include "Dvclib/tests/compiler_fixture.h"
#include "Qvtcom/base/library_startup.h"
#include "platform/files/native_path.h"
#include "testsupport/child_process.h"

namespace dvclib {
namespace {

// Runs the preprocessor alone over text held in memory. Delivered registers the text as source
// T.DV and reads until ReadLine returns null; the tests then compare the joined lines, and
// separately the messages from Errors(). A test that feeds several sources calls ClearSourceFiles
// between them.
class PrecompileTest : public testing::CompilerTest {
 protected:
  // Lines the preprocessor delivers for `text`, joined by "|".
  std::string Delivered(const std::string& text) {
    MemSourceFile* source = CurrentMemSource("T.DV", text);
    // The define table is emptied along with this local, so names defined by one text do not reach
    // the next call. A test that inspects the table has to hold a PreCompile of its own.
    PreCompile preprocessor(source);
    std::string lines;
    while (const char* line = preprocessor.ReadLine()) {
      // The bar goes in only once some text has been gathered, so empty lines at the very start
      // leave no trace in the result, while a later empty line still adds a bar.
      if (!lines.empty()) lines += '|';
      lines += line;
    }
    return lines;
  }
};

TEST_F(PrecompileTest, DirectivesAndConditions) {
  struct Case {
    const char* name;
    std::string source;
    std::string lines;
    // Complete message text, compared for equality: an empty string demands that the row reports
    // nothing.
    std::string errors;
  };
  const Case cases[] = {
      {"define without value keeps the line", "#define A\nX = A;\n", "X = A;", ""},
      {"and with not, A only", "#define A\n#ifdef A && !B\nT\n#endif\nE\n", "T|E", ""},
      {"and with not, A and B", "#define A\n#define B\n#ifdef A && !B\nT\n#endif\n", "", ""},
      {"or and parentheses", "#define B\n#ifdef (A || B) && !(C)\nT\n#endif\n", "T", ""},
      {"quoted operand", "#define A\n#ifdef \"A\"\nT\n#endif\n", "T", ""},
      {"#not with ifdef", "#ifdef #not A\nT\n#endif\n", "T", ""},
      {"#not with ifndef", "#ifndef #not A\nT\n#endif\n", "", ""},
      {"elseif branch taken, else dead", "#define B\n#ifdef A\n1\n#elseif B\n2\n#else\n3\n#endif\n", "2", ""},
      {"first branch only", "#define A\n#define B\n#ifdef A\n1\n#elseif B\n2\n#else\n3\n#endif\n", "1", ""},
      {"elseifnot", "#ifdef A\n1\n#elseifnot B\n2\n#endif\n", "2", ""},
      {"nested inside a skipped section", "#ifdef A\n#ifdef B\n1\n#else\n2\n#endif\n3\n#else\n4\n#endif\n", "4", ""},
      {"else outside a section", "#else\nX\n", "X", "T.DV(1) : error M1104: Meta-Command #else without if\r\n"},
      {"second else ends the section", "#ifdef A\n1\n#else\n2\n#else\n3\n#endif\n", "2",
       "T.DV(5) : error M1104: Meta-Command #else without if\r\n"},
      {"endif outside a section", "#endif\n", "", "T.DV(1) : error M1104: Meta-Command #endif without if\r\n"},
      {"define in a skipped section", "#ifdef A\n#define B\n#endif\n#ifdef B\nT\n#endif\n", "", ""},
      {"unknown directive", "#pragma x\n", "", "T.DV(1) : error M1106: Meta-Command #pragma unknown\r\n"},
      {"directive without argument", "#define\n", "", "T.DV(1) : error M1105: Meta-Command #define without ident\r\n"},
      {"operator with nothing after", "#ifdef A &&\nT\n#endif\n", "",
       "T.DV(1) : error M1105: Meta-Command && without ident\r\n"},
      {"open parenthesis without close", "#define A\n#ifdef (A\nT\n#endif\n", "",
       "T.DV(2) : error M1105: Meta-Command ( without ident\r\n"},
      {"operand after operand in a chain", "#define A\n#define B\n#ifdef A && B C\nT\n#endif\n", "T",
       "T.DV(3) : error M1107: Meta-Operator C unknown\r\n"},
      {"error directive is a warning", "#error stop here\n", "", "T.DV(1) : warning M1111: #error stop here\r\n"},
      {"redefinition warns", "#define A 1\n#define A 2\n", "", "T.DV(2) : warning M1101: Redefined A\r\n"},
      {"undef", "#define A\n#undef A\n#undef A\n#ifdef A\nT\n#endif\n", "",
       "T.DV(3) : warning M1102: undef undefined A\r\n"},
      {"too long a condition", "#ifdef " + std::string(150, '!') + "A\nT\n#endif\n", "",
       "T.DV(1) : error M1112: Meta Command Syntax\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new temporary file per row keeps messages of earlier rows out of the exact comparison
    // below.
    ErrorFile = std::tmpfile();
    EXPECT_EQ(Delivered(c.source), c.lines);
    EXPECT_EQ(Errors(), c.errors);
    CloseErrorFile();
    ClearSourceFiles(nullptr);
  }
}

// Lines left blank once comments are gone are not delivered. Double quotes protect comment signs,
// even past an escaped quote, but single quotes do not: 'x // y' is cut after x. Blanks around a
// removed comment stay, hence the two spaces in "A  B  C".
TEST_F(PrecompileTest, Comments) {
  struct Case {
    std::string source;
    std::string lines;
  };
  const Case cases[] = {
      {"// only a comment\n  \nX\n", "X"},
      {"A /* one\ntwo\nthree */ B\nC\n", "A |B|C"},
      {"P \"a // b\" // c\n", "P \"a // b\" "},
      {"P \"a \\\" /* b\" /* c */ D\n", "P \"a \\\" /* b\"  D"},
      {"P 'x // y'\n", "P 'x "},
      {"A /* x */ B /* y */ C\n", "A  B  C"},
      {"   /* x */ #define Q 1\nQ\n", "Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Delivered(c.source), c.lines);
    ClearSourceFiles(nullptr);
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(PrecompileTest, DefineValueLosesItsComment) {
  // The table is emptied with the preprocessor; look while one exists.
  MemSourceFile* source = CurrentMemSource("T.DV", "#define A 12 // twelve\n#define B\n");
  PreCompile preprocessor(source);
  // Defines take effect as lines are read, so the source is read to its end before the lookups;
  // both lines are directives, which leaves nothing to deliver.
  EXPECT_EQ(preprocessor.ReadLine(), nullptr);
  ASSERT_NE(PreCompile::FindDefine("A"), nullptr);
  // The lookup skips the leading blank and ends the word at +, so it finds A. The value keeps the
  // blank that stood before the comment.
  EXPECT_EQ(*PreCompile::FindDefine(" A+1"), "12 ");
  // A name defined without a value yields an empty string, whereas an undefined name yields null.
  EXPECT_EQ(*PreCompile::FindDefine("B"), "");
  EXPECT_EQ(PreCompile::FindDefine("C"), nullptr);
  EXPECT_EQ(PreCompile::FindDefine(""), nullptr);
}

// NOTHING is undefined, so the section delivers no line, yet both options of the directive inside
// it still take effect.
TEST_F(PrecompileTest, CompileDirectiveAppliesInSkippedSections) {
  EXPECT_EQ(Delivered("#ifdef NOTHING\n#compile /D /N\n#endif\n"), "");
  EXPECT_EQ(Compiler().debug_switch, kFlagOn);
  EXPECT_EQ(Compiler().line_number_switch, kFlagOn);
}

class IncludeTest : public PrecompileTest {
 protected:
  void SetUp() override {
    PrecompileTest::SetUp();
    saved_include_path_ = IncludePath;
    // IncludePath is a bare pointer into include_folder_, so the string must stay unchanged while
    // it is in use; TearDown puts the old pointer back before the members are destroyed.
    IncludePath = include_folder_.data();
  }
  void TearDown() override {
    IncludePath = saved_include_path_;
    PrecompileTest::TearDown();
  }

  // Declared ahead of include_folder_, whose initialiser reads this path.
  testsupport::TempDir dir_;
  // The folder as a Windows-style path without a trailing backslash.
  std::string include_folder_ = dir_.path();
  char* saved_include_path_ = nullptr;
};

TEST_F(IncludeTest, AngleBracketsFindTheFileInTheIncludeFolderInAnyLetterCase) {
  // Binary mode keeps the CR LF line ends as written; the delivered lines must come without the
  // CR.
  std::ofstream(dir_.File("x.dvh"), std::ios::binary) << "IN1\r\n#define FROM_HEADER\r\nIN2\r\n";
  EXPECT_EQ(Delivered("A\n#include <X.DVH>\n#ifdef FROM_HEADER\nB\n#endif\n"), "A|IN1|IN2|B");
  EXPECT_EQ(Errors(), "");
  // The outermost source is current again after the include ended.
  ASSERT_NE(CurrentSource(), nullptr);
  EXPECT_EQ(CurrentSource()->Name(), "T.DV");
}

// With C: mapped to the temporary folder, C:\INC and X.DVH must be found as inc/x.dvh, so letter
// case is ignored for the folder as well as the file.
TEST_F(IncludeTest, WindowsIncludeFolderWithoutTrailingBackslash) {
  std::filesystem::create_directory(dir_.File("inc"));
  std::ofstream(dir_.File("inc/x.dvh"), std::ios::binary) << "FROM_C\r\n";
  ASSERT_TRUE(platform::SetDriveMap("C=" + dir_.path()).ok());
  std::string folder = "C:\\INC";
  IncludePath = folder.data();
  EXPECT_EQ(Delivered("#include <X.DVH>\n"), "FROM_C");
  EXPECT_EQ(Errors(), "");
  // TearDown restores only IncludePath, so the drive map has to be put back here.
  ASSERT_TRUE(platform::LoadDriveMapFromEnvironment().ok());
}

TEST_F(IncludeTest, QuotedNameAndMessagesFromTheIncludedSource) {
  std::ofstream(dir_.File("inc.dvh"), std::ios::binary) << "#error inside\n";
  std::string quoted = "#include \"" + dir_.path() + "\\INC.DVH\"\nX\n";
  EXPECT_EQ(Delivered(quoted), "X");
  // The message carries the included file's name as the directive spelled it, INC.DVH rather than
  // inc.dvh, and counts lines within that file.
  EXPECT_EQ(Errors(), dir_.path() + "\\INC.DVH(1) : warning M1111: #error inside\r\n");
}

TEST_F(IncludeTest, BadNamesAreFatal) {
  EXPECT_THROW(Delivered("#include X.DVH\n"), MacFatal);
  // The exception left Delivered midway, so the sources it had registered are dropped before the
  // second attempt.
  ClearSourceFiles(nullptr);
  try {
    Delivered("#include <MISSING.DVH>\n");
    FAIL() << "opened";
  } catch (const MacFatal& fatal) {
    // The folder has no trailing backslash, so the one before the file name was added when the
    // path was built.
    EXPECT_EQ(std::string(fatal.what()), "QVTMAC-Error : Can't open : " + dir_.path() + "\\MISSING.DVH");
  }
}

TEST_F(PrecompileTest, PreCompileStringExpandsDefinedWordsOnce) {
  std::string text = "#define A B\n#define B 7\n#define X1 no\nA+B X1 \"A\"\n#ifdef A\nyes\n#endif";
  // A becomes B and that B is not expanded again, while the B written in the source becomes 7. The
  // word inside quotes is replaced too, but X1 stays although it is defined. Each delivered line
  // ends in CR LF.
  EXPECT_EQ(PreCompileString(text), "B+7 X1 \"B\"\r\nyes\r\n");
  // The define table is emptied afterwards.
  EXPECT_EQ(PreCompileString("A\n"), "A\r\n");
}

TEST_F(PrecompileTest, PredefinitionsComeFromSwitchesHostAndText) {
  // _DURVO is also among the names MakePredefinitions supplies itself, so defining it here
  // provokes the redefinition warning expected below.
  SetPreDefines("#define FROM_TEXT 1\r\n#define _DURVO\r\n");
  Compiler().debug_switch = kFlagOn;
  MemSourceFile* source = CurrentMemSource("T.DV", "");
  PreCompile preprocessor(source);
  MakePredefinitions(preprocessor, "HOSTWORD");
  // Emptied again so that this text does not reach predefinitions made by a later test.
  SetPreDefines("");
  EXPECT_TRUE(preprocessor.IsDefined("_DURVO && _DEBUG && HOSTWORD && FROM_TEXT"));
  EXPECT_TRUE(preprocessor.IsDefined("#not NOTHING"));
  // The line number is 0 because no line of the source has been read yet.
  EXPECT_EQ(Errors(), "T.DV(0) : warning M1101: Redefined _DURVO\r\n");
}

}  // namespace
}  // namespace dvclib
