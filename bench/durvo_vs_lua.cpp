// DURVO programs, compiled by the compiler, beside the same programs in Lua 5.4, in one run:
//   loop    a counting loop of 10^8 iterations
//   fib     the recursive Fibonacci function of 30
//   concat  10^6 concatenations of a short string and one character (not a growing
//           string: that measures copying, not concatenation)
// Each line gives the machine's processor time, Lua's (measured inside Lua with os.clock,
// run as "lua5.4", Debian's package) and their ratio. Then the compiler's speed on a
// generated source of 100,000 lines, in lines per second (the aim is at least 100,000).
// Usage: durvo_vs_lua [scale]   (scale divides the sizes, for a quick run)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/tasks/task_runner.h"
#include "bench/script_bench_run.h"

namespace {

struct DurvoWorkload {
  const char* name;
  std::string durvo;  // MAIN leaves its result in RESULT, the first word of DATA
  std::string lua;    // prints its own run time in seconds
  std::int32_t result;
};

std::int32_t DurvoFibonacci(std::int32_t n) { return n < 2 ? n : DurvoFibonacci(n - 1) + DurvoFibonacci(n - 2); }

std::string DurvoReplace(std::string text, const std::string& key, std::int64_t value) {
  for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), std::to_string(value));
  return text;
}

std::vector<DurvoWorkload> DurvoWorkloads(int scale) {
  const std::int64_t loop = 100000000 / scale;
  const std::int64_t fib = scale > 1 ? 24 : 30;
  const std::int64_t concat = 1000000 / scale;
  return {
      {"loop",
       DurvoReplace("INT RESULT;\nVOID MAIN() { INT I; I = 0; WHILE (I < @N) I = I + 1; RESULT = I; }\n", "@N", loop),
       DurvoReplace("local t = os.clock() local i = 0 while i < @N do i = i + 1 end print(os.clock() - t)", "@N", loop),
       static_cast<std::int32_t>(loop)},
      {"fib",
       DurvoReplace("INT RESULT;\nINT FIB(INT N) { IF (N < 2) RETURN N; RETURN FIB(N - 1) + FIB(N - 2); }\n"
                    "VOID MAIN() { RESULT = FIB(@N); }\n",
                    "@N", fib),
       DurvoReplace("local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
                    "local t = os.clock() local r = fib(@N) print(os.clock() - t)",
                    "@N", fib),
       DurvoFibonacci(static_cast<std::int32_t>(fib))},
      {"concat",
       DurvoReplace("INT RESULT;\nVOID MAIN() { INT I; STRING S; STRING T; S = \"abcdefgh\";\n"
                    " FOR (I = 0; I < @N; I = I + 1) T = S + \"x\"; RESULT = I; }\n",
                    "@N", concat),
       DurvoReplace("local t = os.clock() local s = 'abcdefgh' local r for i = 1, @N do r = s .. 'x' end "
                    "print(os.clock() - t)",
                    "@N", concat),
       static_cast<std::int32_t>(concat)},
  };
}

std::vector<std::uint8_t> DurvoCompile(const std::string& source) {
  std::vector<std::uint8_t> image;
  dvclib::ErrorFile = stderr;
  if (!dvclib::CompileSourceText("BENCH.DV", source, &image)) {
    std::fprintf(stderr, "a bench program does not compile\n");
    std::exit(1);
  }
  return image;
}

double DurvoRun(const std::string& source, std::int32_t result) {
  std::vector<std::uint8_t> image = DurvoCompile(source);
  return scriptbench::RunImage(image, result);
}

// A source of `lines` lines within the segment sizes: functions with declarations,
// arithmetic, strings, loops and calls for the first few thousand lines, then program data
// with folded initialisers, named in scattered order as real programs name them.
std::string DurvoGeneratedSource(int lines) {
  std::string source = "INT TOTAL;\nSTRING NAME = \"bench\";\n";
  int written = 2;
  const int code_lines = std::min(lines / 2, 2000);
  for (int f = 0; written < code_lines; ++f) {
    const std::string name = "F" + std::to_string(f);
    source += "INT " + name + "(INT A, STRING S) {\n INT I;\n INT J;\n STRING T;\n";
    written += 4;
    for (int k = 0; k < 20; ++k, ++written) {
      switch (k % 4) {
        case 0:
          source += " I = A * " + std::to_string(k) + " + J - 7;\n";
          break;
        case 1:
          source += " T = S + \"x\" + ITOS(I);\n";
          break;
        case 2:
          source += " IF (I > J) J = I; ELSE J = J + 1;\n";
          break;
        default:
          source += " WHILE (I < 10) I = I + 1;\n";
          break;
      }
    }
    source += " RETURN I + J;\n}\n";
    written += 2;
  }
  char name[16];
  for (std::uint32_t i = 0; written < lines; ++i, ++written) {
    std::snprintf(name, sizeof name, "V%08X", i * 2654435761u);
    source += std::string("INT ") + name + " = " + std::to_string(i % 1000) + " * 3 + 1;\n";
  }
  return source;
}

}  // namespace

int main(int argc, char** argv) {
  int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  std::printf("%-8s %12s %12s %8s\n", "program", "machine s", "lua5.4 s", "ratio");
  for (const DurvoWorkload& w : DurvoWorkloads(scale)) {
    double machine = DurvoRun(w.durvo, w.result);
    std::optional<double> lua = scriptbench::RunLua(w.lua);
    if (lua) {
      std::printf("%-8s %12.3f %12.3f %8.2f\n", w.name, machine, *lua, *lua > 0 ? machine / *lua : 0.0);
    } else {
      std::printf("%-8s %12.3f %12s %8s\n", w.name, machine, "(no lua5.4)", "-");
    }
  }
  const int lines = 100000 / scale;
  const std::string source = DurvoGeneratedSource(lines);
  const auto start = std::chrono::steady_clock::now();
  DurvoCompile(source);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("compile  %d lines in %.3f s: %.0f lines/s\n", lines, seconds, lines / seconds);
  return 0;
}
