// The script machine beside Lua 5.4 on the same three programs, in one run:
//   loop    a counting loop of 10^8 iterations
//   fib     the recursive Fibonacci function of 30
//   concat  a string grown by one character 20,000 times
// Each line gives the machine's processor time, Lua's (measured inside Lua with os.clock,
// run as "lua5.4", Debian's package) and their ratio; without lua5.4 its column says so.
// Usage: script_vs_lua [scale]   (scale divides the sizes, for a quick run)
#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/tasks/task_runner.h"
#include "bench/script_bench_run.h"
#include "dvcommon/testing/dx_assembler.h"

namespace {

struct Workload {
  const char* name;
  std::string script;  // assembled; its entry MAIN runs the work
  std::string lua;     // Lua code that prints its own run time in seconds
  std::int32_t result;  // the first word of the script's DATA when it is done
};

std::int32_t Fibonacci(std::int32_t n) { return n < 2 ? n : Fibonacci(n - 1) + Fibonacci(n - 2); }

std::string Replace(std::string text, const std::string& key, std::int64_t value) {
  for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), std::to_string(value));
  return text;
}

std::vector<Workload> Workloads(int scale) {
  std::int64_t loop = 100000000 / scale;
  std::int64_t fib = scale > 1 ? 24 : 30;
  std::int64_t concat = 20000 / scale;
  return {
      {"loop",
       Replace(R"(
.segment DATA
i:      .word 0
.segment CODE
main:   LOAD 0
        STOREINT i
loop:   LOADINT i
        PUSH
        LOAD 1
        ADDINT
        STOREINT i
        PUSH
        LOAD @N
        CMPLESSINT
        JUMPIFNOTZERO loop
        RETURN 0
.entry MAIN VOID main
)", "@N", loop),
       Replace("local t = os.clock() local i = 0 while i < @N do i = i + 1 end print(os.clock() - t)", "@N", loop),
       static_cast<std::int32_t>(loop)},
      {"fib",
       Replace(R"(
.segment DATA
result: .word 0
.segment CODE
main:   PUSH
        LOAD @N
        PUSH
        CALL fib
        STOREINT result
        RETURN 0
fib:    ENTER fibend, 0
        LOADINTBP -3
        PUSH
        LOAD 2
        CMPLESSINT
        JUMPIFZERO rec
        LOADINTBP -3
        STOREINTBP -4
        JUMP fibend
rec:    PUSH
        LOADINTBP -3
        PUSH
        LOAD 1
        SUBINT
        PUSH
        CALL fib
        PUSH
        PUSH
        LOADINTBP -3
        PUSH
        LOAD 2
        SUBINT
        PUSH
        CALL fib
        ADDINT
        STOREINTBP -4
fibend: LEAVE
        RETURN 2
.entry MAIN VOID main
)", "@N", fib),
       Replace("local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
               "local t = os.clock() local r = fib(@N) print(os.clock() - t)", "@N", fib),
       Fibonacci(static_cast<std::int32_t>(fib))},
      {"concat",
       Replace(R"(
.segment DATA
i:      .word 0
s:      .strings 1
.segment CONST
x:      .text "x"
.segment CODE
main:   LOAD 0
        STOREINT i
loop:   LOADSTRING s
        PUSH
        LOADSTRINGCONST x
        ADDSTRING
        STORESTRING s
        LOADINT i
        PUSH
        LOAD 1
        ADDINT
        STOREINT i
        PUSH
        LOAD @N
        CMPLESSINT
        JUMPIFNOTZERO loop
        RETURN 0
.entry MAIN VOID main
)", "@N", concat),
       Replace("local t = os.clock() local s = '' for i = 1, @N do s = s .. 'x' end print(os.clock() - t)", "@N",
               concat),
       static_cast<std::int32_t>(concat)},
  };
}

double RunScript(const std::string& source, std::int32_t result) {
  std::vector<std::uint8_t> image;
  if (!dvcommon::AssembleDxImage(source, &image).ok()) {
    std::fprintf(stderr, "a bench program does not assemble\n");
    std::exit(1);
  }
  return scriptbench::RunImage(image, result);
}

}  // namespace

int main(int argc, char** argv) {
  int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  std::printf("%-8s %12s %12s %8s\n", "program", "machine s", "lua5.4 s", "ratio");
  for (const Workload& w : Workloads(scale)) {
    double machine = RunScript(w.script, w.result);
    std::optional<double> lua = scriptbench::RunLua(w.lua);
    if (lua) {
      std::printf("%-8s %12.3f %12.3f %8.2f\n", w.name, machine, *lua, *lua > 0 ? machine / *lua : 0.0);
    } else {
      std::printf("%-8s %12.3f %12s %8s\n", w.name, machine, "(no lua5.4)", "-");
    }
  }
  return 0;
}
