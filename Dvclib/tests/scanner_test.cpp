// The token reader and the scanner: raw tokens, replacement of defined names, literal
// classes, keywords against identifiers, look-back and the invalid-token end.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/input/scanner.h"
#include "Dvclib/tests/compiler_fixture.h"

namespace dvclib {
namespace {

class FixedTypeNames : public TypeNameSet {
 public:
  bool IsTypeName(std::string_view name) const override { return names_.count(std::string(name)) != 0; }

 private:
  std::set<std::string> names_{"INT", "STRING", "RECORD", "MYTYPE"};
};

class ScannerTest : public testing::CompilerTest {
 protected:
  // Each token as text, then "#" and a class letter: k keyword, t type name, i identifier,
  // or the token code; tokens separated by blanks.
  std::string Tokens(const std::string& source_text) {
    MemSourceFile* source = CurrentMemSource("S.DV", source_text);
    TokenReader reader(source);
    Scanner scanner(reader, type_names_);
    std::string out;
    while (scanner.Next() == 0) {
      if (!out.empty()) out += ' ';
      out += std::string(scanner.Text()) + "#";
      if (scanner.Category() == TokenCategory::kKeyword) {
        out += scanner.Class() == KeywordClass::kTypeName ? "t" : "k";
      } else if (scanner.Category() == TokenCategory::kIdentifier) {
        out += "i";
      } else {
        out += std::to_string(scanner.Code());
      }
    }
    return out;
  }

  FixedTypeNames type_names_;
};

TEST_F(ScannerTest, TokensAndTheirClasses) {
  struct Case {
    std::string source;
    std::string tokens;
  };
  const Case cases[] = {
      {"if IF\n", "if#i IF#k"},
      {"2147483647 2147483648 10L .5 1.5 99999999999999999999\n",
       "2147483647#2 2147483648#3 10L#3 .5#4 1.5#4 99999999999999999999#3"},
      {"a<=b\n", "a#i <=#22 b#i"},
      {"a=-1\n", "a#i =#32 -#20 1#2"},
      {"a=!b\n", "a#i =#32 !#12 b#i"},
      {"x/=2\n", "x#i /#17 =#32 2#2"},
      {"A MOD B XOR C mod\n", "A#i MOD#18 B#i XOR#28 C#i mod#i"},
      {"'abc' \"x y\" \"\"\n", "abc#6 x y#5 #5"},
      {"PRINT# ? CNTWNZD# PRINT\n", "PRINT##k ?#k CNTWNZD##k PRINT#k"},
      {"INT MYTYPE RECORD\n", "INT#t MYTYPE#t RECORD#k"},
      {"a&&b||c&d|e\n", "a#i &&#30 b#i ||#31 c#i &#27 d#i |#29 e#i"},
      {"*/ x\n", "*/#k x#i"},
      {"{[(.)]},;:\n", "{#34 [#7 (#10 .#9 )#11 ]#8 }#35 ,#33 ;#36 :#37"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Tokens(c.source), c.tokens);
    ClearSourceFiles(nullptr);
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(ScannerTest, DefinedNamesAreReplacedAndTheRestOfTheLineFollows) {
  EXPECT_EQ(Tokens("#define N 10\n#define E\nX = N + 1; Y = E;\n"), "X#i =#32 10#2 +#19 1#2 ;#36 Y#i =#32 ;#36");
  ClearSourceFiles(nullptr);
  EXPECT_EQ(Tokens("#define A B 2\n#define B 1 +\nA;\n"), "1#2 +#19 2#2 ;#36");
}

TEST_F(ScannerTest, RecursiveDefinitionEndsWithAnError) {
  // Regression: a definition that expands into itself was replaced without end.
  const char* cases[] = {"#define A A\nA;\nZ;\n", "#define A B x\n#define B A y\nA;\nZ;\n"};
  for (const char* source : cases) {
    SCOPED_TRACE(source);
    ErrorFile = std::tmpfile();
    EXPECT_EQ(Tokens(source), "Z#i ;#36");
    std::string errors = Errors();
    EXPECT_NE(errors.find("S.DV(") , std::string::npos);
    EXPECT_NE(errors.find("error M1003: Syntax Error : recursive #define "), std::string::npos) << errors;
    CloseErrorFile();
    ClearSourceFiles(nullptr);
  }
}

TEST_F(ScannerTest, UnclosedQuoteIsReportedAndGivesAnEmptyText) {
  EXPECT_EQ(Tokens("A = \"xy\nB = \"\n"), "A#i =#32 #5 y#i B#i =#32 #5");
  EXPECT_EQ(Errors(),
            "S.DV(1) : error M1001: Error in String Constant - Missing \"\r\n"
            "S.DV(2) : error M1001: Error in String Constant - Missing \"\r\n");
}

TEST_F(ScannerTest, InvalidCharactersEndTheCompile) {
  struct Case {
    std::string source;
    std::string fatal;
  };
  const Case cases[] = {
      {"GR\xD6SSE = 1;\n", "QVTMAC-Error : S.DV(1) : error M1002: Invalid Token (\xD6SSE)"},
      {"A = B % C;\n", "QVTMAC-Error : S.DV(1) : error M1002: Invalid Token (%)"},
      {"X = \\y;\n", "QVTMAC-Error : S.DV(1) : error M1002: Invalid Token (\\y;)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      Tokens(c.source);
      ADD_FAILURE() << "no fatal error";
    } catch (const MacFatal& fatal) {
      EXPECT_EQ(std::string(fatal.what()), c.fatal);
    }
    ClearSourceFiles(nullptr);
  }
}

TEST_F(ScannerTest, KeptTokenIsDeliveredAgainWithItsClass) {
  MemSourceFile* source = CurrentMemSource("S.DV", "WHILE x\n");
  TokenReader reader(source);
  Scanner scanner(reader, type_names_);
  ASSERT_EQ(scanner.Next(), 0);
  ASSERT_EQ(scanner.Next(), 0);
  EXPECT_EQ(scanner.Category(), TokenCategory::kIdentifier);
  scanner.KeepToken();
  ASSERT_EQ(scanner.Next(), 0);
  EXPECT_EQ(scanner.Text(), "x");
  EXPECT_EQ(scanner.Code(), tok::kIdentifier);
  EXPECT_NE(scanner.Next(), 0);
}

TEST(KeywordTable, CommandStatementsCarryInstructionAndSignature) {
  const KeywordRow* dbread = FindKeyword("DBREAD#");
  ASSERT_NE(dbread, nullptr);
  EXPECT_EQ(dbread->keyword_class, KeywordClass::kCommand);
  EXPECT_EQ(dbread->token, kw::kDbRead);
  EXPECT_EQ(dbread->instruction, 318);
  EXPECT_EQ(dbread->signature, "+HP,+IP,*+SP!nPO");
  EXPECT_EQ(FindKeyword("CRITICAL")->instruction, 4);
  EXPECT_EQ(FindKeyword("CNTWNZD#")->instruction, kNoInstruction);
  EXPECT_EQ(FindKeyword("while"), nullptr);
  EXPECT_EQ(FindOperator(""), nullptr);
  EXPECT_EQ(FindOperator("XOR")->level, 10);
}

}  // namespace
}  // namespace dvclib
