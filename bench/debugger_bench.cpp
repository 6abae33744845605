// The script debugger's cost on a script that it does not stop. Measures, each one line:
//   a DURVO loop of 10^7 executed lines, compiled with debug information, run alone
//   (the best of three runs, as each figure here);
//   the same run with the debugger up (its own thread, offscreen when there is no
//   display) and 20 breakpoints patched in a function the loop never calls;
//   the ratio of the two (the aim is at most 3).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Dvrun/host/debug_interface.h"
#include "Dvrun/host/mac_macro.h"
#include "debugger/debugger.h"
#include "debugger/entry_points.h"
#include "platform/base/environment.h"

namespace {

// Four line markers per round (the loop's test, two statements, the jump back).
constexpr int kRounds = 2500000;

std::string BenchSource() {
  std::string source = "INT N;\nINT Unused()\n{\n";
  for (int i = 0; i < 20; ++i) source += "  N = N - 1;\n";  // lines 4 to 23
  source += "  RETURN N;\n}\n";
  source += "INT MacMain()\n{\n  INT I;\n  I = 0;\n  N = 0;\n  WHILE (I < " + std::to_string(kRounds) +
            ")\n  {\n    I = I + 1;\n    N = N + 1;\n  }\n  RETURN N;\n}\n";
  return source;
}

std::vector<std::uint8_t> Compile(const std::string& source) {
  dvclib::Compiler().debug_switch = dvclib::kFlagOn;
  dvclib::Compiler().total_errors = 0;
  std::vector<std::uint8_t> image;
  if (!dvclib::CompileSourceText("BENCH.DV", source, &image)) {
    std::fprintf(stderr, "the bench program does not compile\n");
    std::exit(1);
  }
  return image;
}

double RunOnceSeconds(dvrun::MacMacro& macro) {
  auto start = std::chrono::steady_clock::now();
  int result = macro.ExecAt(macro.FindFunction("MacMain"))->integer;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != kRounds) {
    std::fprintf(stderr, "the bench program computed %d, not %d\n", result, kRounds);
    std::exit(1);
  }
  return seconds;
}

// The best of three runs: the machine's other work only ever adds time.
double RunSeconds(dvrun::MacMacro& macro) {
  double best = RunOnceSeconds(macro);
  for (int i = 0; i < 2; ++i) best = std::min(best, RunOnceSeconds(macro));
  return best;
}

}  // namespace

int main() {
  std::vector<std::uint8_t> image = Compile(BenchSource());
  dvrun::MacMacro macro(SString("BENCH.DX"), std::span<const std::uint8_t>(image), nullptr);
  double alone = RunSeconds(macro);
  std::printf("%-58s %8.3f s\n", "10^7 lines, no debugger", alone);

  if (!dvdebug::NoDisplayReason().empty()) platform::SetEnvironmentVariable("QT_QPA_PLATFORM", "offscreen");
  if (StartDebug(0) == 0) {
    std::fprintf(stderr, "the debugger did not start\n");
    return 1;
  }
  CallMeBack* debugger = dvrun::GetDebugger();
  for (int line = 4; line < 24; ++line) {
    std::string text = std::to_string(line) + ",BENCH.DV";
    debugger->Call(4869, text.data(), nullptr);
  }
  double debugged = RunSeconds(macro);
  int stops = static_cast<dvdebug::Debugger*>(GetDebug())->session().stop_count();
  StopDebug();
  std::printf("%-58s %8.3f s\n", "10^7 lines, debugger with 20 breakpoints, none hit", debugged);
  std::printf("%-58s %8.2f\n", "ratio (aim: at most 3)", debugged / alone);
  if (stops != 0) {
    std::fprintf(stderr, "the debugger stopped %d times\n", stops);
    return 1;
  }
  return 0;
}
