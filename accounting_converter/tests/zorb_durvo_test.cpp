// The DURVO writer through the built zorb with a script compiled by the built dvc: the
// script notes each call and its command arguments in the output file it opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounting_converter/tests/zorb_process_fixture.h"

namespace {

namespace fs = std::filesystem;
using zorbtest::Group;
using zorbtest::ZorbRun;

// OpenOutput keeps the handle in the global H, which the later calls print to and CloseOutput
// closes. Its first argument is the output file name. ProcessField gets field number, value, value
// length and type, so "105=15.03.1999/10/7" is field 105 with ten characters of type 7.
constexpr const char* kNotingScript = R"(INT H;
INT OpenOutput() {
  OPEN# H, GETCMDARG(1), CHR(10), 512;
  PRINT# H, "open " + GETCMDARG(2) + " " + GETCMDARG(3) + " " + GETCMDARG(4) + " " + GETCMDARG(5) + " " + GETCMDARG(6);
  RETURN 0;
}
INT StartRecord() { PRINT# H, "start"; RETURN 0; }
INT ProcessField() {
  PRINT# H, GETCMDARG(1) + "=" + GETCMDARG(2) + "/" + GETCMDARG(3) + "/" + GETCMDARG(4);
  RETURN 0;
}
INT EndRecord() { PRINT# H, "end"; RETURN 0; }
INT CloseOutput() { PRINT# H, "close"; CLOSE# H; RETURN 0; }
)";

class ZorbDurvo : public zorbtest::ZorbProcess {
 protected:
  // Compiles NAME.DV of the work folder with the built dvc.
  void Compile(const std::string& name, const std::string& source) {
    WriteWork(name + ".DV", source);
    const fs::path built = fs::path(testsupport::SelfPath()).parent_path();
    platform::ProcessOptions options;
    options.working_folder = work_.path();
    options.pipe_output = true;
    options.error_to_output = true;
    // Lets the loader find shared libraries that lie beside the built dvc.
    options.environment = {{"LD_LIBRARY_PATH", built.string()}};
    auto child = platform::ChildProcess::Start({(built / "dvc").string(), "/NS", name}, options);
    ASSERT_TRUE(child);
    // The output is read to its end before the wait, since a child blocked on a full pipe would
    // never exit. It is then shown if the exit code is not 0.
    std::string line, output;
    while (child->ReadOutputLine(&line)) output += line + "\n";
    (void)child->Wait();
    ASSERT_EQ(child->ExitCode(), 0) << output;
  }
};

TEST_F(ZorbDurvo, ScriptGetsEveryFieldOfEveryLine) {
  Compile("NOTIZ", kNotingScript);
  // The first line brings 10, 115 and 198, the second 115 and 105. The second record still passes
  // 10 and 198 from the first, and fields arrive by ascending number: 105 comes before 115
  // although the line has them the other way round. Group writes type 0, so the group of type 7 is
  // spelled out.
  const ZorbRun run = RunWith("TYP = DURVO\r\nDVMACRO = notiz.dx\r\nNAME1 = OUT.TXT\r\nMANDANT = 01\r\n",
                              {Group(10, "1") + Group(115, "12.5") + Group(198, "31.12.2001") + "000",
                               Group(115, "3") + "105010007" "15.03.1999" "000"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadWork("OUT.TXT"),
            "open 0 1 0 01 31.12.2001\n"
            "start\n10=1/1/0\n115=12.5/4/0\n198=31.12.2001/10/0\nend\n"
            "start\n10=1/1/0\n105=15.03.1999/10/7\n115=3/1/0\n198=31.12.2001/10/0\nend\n"
            "close\n")
      << "the second line passes field 10 of the first";
}

TEST_F(ZorbDurvo, MissingProgramOrFunction) {
  // HALB has OpenOutput alone, so it compiles and loads, and the run stops at the functions it
  // lacks. The other case names a program that is never compiled here.
  Compile("HALB", "INT OpenOutput() { RETURN 0; }\n");
  const struct {
    const char* name;
    std::string config;
    std::string text;
  } cases[] = {
      {"no program", "TYP = DURVO\r\nDVMACRO = fehlt.dx\r\n", "Kann Macro FEHLT.DX nicht Laden"},
      {"no functions", "TYP = DURVO\r\nDVMACRO = halb.dx\r\n", "Macrofunktion nicht gefunden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ZorbRun run = RunWith(c.config, {Group(10, "1") + "000"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "zorb: " + c.text + "\n");
  }
}

}  // namespace
