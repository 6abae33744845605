// Sources that once broke the compiler, kept as saved findings of the compile fuzz target
// (Dvclib/fuzz/regressions/): each still compiles to an image or to messages, and each
// fault's own rows check the messages the compiler now gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Dvclib/entry/dx_output.h"
#include "Dvclib/tests/compiler_fixture.h"

namespace dvclib {
namespace {

class CompileRegressionsTest : public testing::CompilerTest {
 protected:
  // The compiler's messages for the source; "" when it compiled to an image.
  std::string Messages(const std::string& source) {
    std::vector<std::uint8_t> image;
    const bool ok = CompileSourceText("R.DV", source, &image);
    EXPECT_EQ(ok, !image.empty());
    std::string errors = Errors();
    std::fclose(ErrorFile);
    ErrorFile = std::tmpfile();
    Compiler().total_errors = 0;
    return ok ? "" : errors;
  }
};

TEST_F(CompileRegressionsTest, SavedFindingsEndAsImagesOrMessages) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QVT_COMPILE_REGRESSIONS)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    (void)Messages(text.str());
  }
}

// Label names of a function with a name of 63 letters or more were cut to 63 characters,
// so all its labels became one, and the unknown label's message was cut from past the end.
TEST_F(CompileRegressionsTest, LabelsOfFunctionsWithLongNamesStayApart) {
  const std::string f63(63, 'F');
  const std::string f70(70, 'G');
  EXPECT_EQ(Messages("VOID " + f63 + "() { GOTO N; }"), "R.DV(1) : error M1019: Symbol not defined -> N\r\n");
  EXPECT_EQ(Messages("VOID " + f70 + "() { GOTO N; }"), "R.DV(1) : error M1019: Symbol not defined -> N\r\n");
  EXPECT_EQ(Messages("INT " + f70 + "(INT X) { IF (X > 1) GOTO A; ELSE GOTO B;\n A: RETURN 1;\n B: RETURN 2; }\n"),
            "");
}

// A declaration too large for its segment overflowed the size's rounding to a word and
// grew the segment by a negative size.
TEST_F(CompileRegressionsTest, DeclarationsPastTheirSegmentAreMessages) {
  const struct {
    const char* source;
    const char* messages;
  } cases[] = {
      {"INT A[536870911];", "QVTMAC-Error : R.DV(1) : error M1018: Segment Overflow (DATA)\r\n"},
      {"INT A[2147483646];", "QVTMAC-Error : R.DV(1) : error M1018: Segment Overflow (DATA)\r\n"},
      {"STRING S[1000][1000][1000];", "QVTMAC-Error : R.DV(1) : error M1018: Segment Overflow (DATA)\r\n"},
      {"INT A[132000];", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Messages(c.source), c.messages);
  }
}

}  // namespace
}  // namespace dvclib
