// The session-bus adaptor of the automation interface (only when built with it): the built
// dvw in its own session bus (dbus-run-session), driven with gdbus, which waits for the
// service's name to appear.
#include <gtest/gtest.h>

#ifdef QVT_DVW_DBUS

#include <filesystem>
#include <fstream>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "platform/base/environment.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

// The script gets dvw's path as $1 and the program as $2. The text before "$@" joins its first
// word, so "call Run" names the method de.qvt.DVW.Makro.Run and further words become arguments.
// Output of the other calls is discarded, leaving three lines: DocName's answer, Run's answer and
// dvw's exit code. If the name does not appear within 30 seconds, dvw is killed.
constexpr char kDriver[] =
    "\"$1\" --automation > /dev/null & pid=$!\n"
    "call() { gdbus call --session --dest de.qvt.DVW --object-path /Makro --method de.qvt.DVW.Makro.\"$@\"; }\n"
    "gdbus wait --session --timeout 30 de.qvt.DVW || { kill $pid; exit 3; }\n"
    "call SetDocName \"$2\" > /dev/null\n"
    "call DocName\n"
    "call Run\n"
    "call Quit > /dev/null\n"
    "wait $pid\n"
    "echo \"ende $?\"\n";

TEST(DvwSessionBus, DocNameIsSetAndReadBackAndRunAnswersZero) {
  testsupport::TempDir folder;
  std::FILE* errors = std::tmpfile();
  dvclib::ErrorFile = errors;
  // The compiler's error stream and count are globals, so the count is cleared in case earlier
  // code in the process raised it.
  dvclib::TotalErrors = 0;
  std::vector<std::uint8_t> image;
  ASSERT_TRUE(dvclib::CompileSourceText("AUTO.DV", "VOID MacMain() { PRINT \"x\"; }\n", &image));
  // Reset before the file is closed, so the global does not keep a closed stream.
  dvclib::ErrorFile = nullptr;
  std::fclose(errors);
  const std::string program = folder.File("auto.dx");
  std::ofstream(program, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                 static_cast<std::streamsize>(image.size()));
  platform::ProcessOptions options;
  options.pipe_output = true;
  options.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
  // The word after the script becomes $0, so the two paths arrive as $1 and $2.
  auto session = platform::ChildProcess::Start(
      {"dbus-run-session", "--", "sh", "-c", kDriver, "sh", platform::ProgramFolder() + "/dvw", program}, options);
  ASSERT_TRUE(session);
  std::vector<std::string> lines;
  std::string line;
  while (session->ReadOutputLine(&line)) lines.push_back(line);
  // The output is read to its end before waiting, so the child cannot hang on a full pipe.
  ASSERT_EQ(session->Wait(), platform::WaitResult::kSignalled);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "('" + program + "',)");
  EXPECT_EQ(lines[1], "(int16 0,)");
  EXPECT_EQ(lines[2], "ende 0");
}

}  // namespace

#endif
