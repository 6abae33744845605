// DURVO programs compiled by dvc and run as whole dvr processes, beside the same programs
// run by "lua5.4" and by LuaJIT's interpreter ("luajit -joff"), by the runner of
// process_bench_run.h:
//   fib     the recursive Fibonacci function of 30
//   for     a FOR loop of 10^8 steps with "<=" and one addition in its body
//   while   a WHILE loop of 10^8 steps with "<"
//   concat  10^6 concatenations T = S + "x"
//   sort    a bubble sort of 3,000 INTs in descending order
//   empty   a program that does nothing (start-up and shut-down)
// Usage: dvr_vs_lua [--rounds N] [--scale N] [--bin FOLDER]...
//   --bin names a folder holding dvc and dvr (and their libraries); each one is a runner of
//   its own (for before/after figures). Without it, the folder of this program.
//   A peer that is not installed is skipped.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/process_bench_run.h"

namespace {

struct ProcessWorkload {
  const char* name;
  std::string durvo;
  std::string lua;
  std::string expected;  // what both print
};

std::string ProcessReplace(std::string text, long long value) {
  const std::string key = "@N";
  for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), std::to_string(value));
  return text;
}

long long FibonacciOf(long long n) { return n < 2 ? n : FibonacciOf(n - 1) + FibonacciOf(n - 2); }

std::vector<ProcessWorkload> ProcessWorkloads(long long scale) {
  const long long loop = 100000000 / scale;
  const long long fib = scale > 1 ? 25 : 30;
  const long long concat = 1000000 / scale;
  const long long sort = scale > 1 ? 1000 : 3000;
  return {
      {"fib",
       ProcessReplace("INT FIB(INT N) { IF (N < 2) RETURN N; RETURN FIB(N - 1) + FIB(N - 2); }\n"
                      "INT MacMain() { PRINT FIB(@N), CHR(10); RETURN 0; }\n",
                      fib),
       ProcessReplace("local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
                      "print(fib(@N))\n",
                      fib),
       std::to_string(FibonacciOf(fib))},
      {"for",
       ProcessReplace("INT MacMain() { INT I; INT S; S = 0;\n"
                      " FOR (I = 1; I <= @N; I = I + 1) S = S + 1;\n PRINT S, CHR(10); RETURN 0; }\n",
                      loop),
       ProcessReplace("local s = 0 for i = 1, @N do s = s + 1 end print(s)\n", loop), std::to_string(loop)},
      {"while",
       ProcessReplace("INT MacMain() { INT I; I = 0; WHILE (I < @N) I = I + 1; PRINT I, CHR(10); RETURN 0; }\n",
                      loop),
       ProcessReplace("local i = 0 while i < @N do i = i + 1 end print(i)\n", loop), std::to_string(loop)},
      {"concat",
       ProcessReplace("INT MacMain() { INT I; STRING S; STRING T; S = \"abcdefgh\";\n"
                      " FOR (I = 0; I < @N; I = I + 1) T = S + \"x\"; PRINT T, CHR(10); RETURN 0; }\n",
                      concat),
       ProcessReplace("local s = 'abcdefgh' local t for i = 1, @N do t = s .. 'x' end print(t)\n", concat),
       "abcdefghx"},
      {"sort",
       ProcessReplace("INT A[@N];\nINT MacMain() { INT I; INT J; INT T; INT N; N = @N;\n"
                      " FOR (I = 0; I < N; I = I + 1) A[I] = N - I;\n"
                      " FOR (I = 0; I < N - 1; I = I + 1)\n"
                      "  FOR (J = 0; J < N - 1 - I; J = J + 1)\n"
                      "   IF (A[J] > A[J + 1]) { T = A[J]; A[J] = A[J + 1]; A[J + 1] = T; }\n"
                      " PRINT A[0], \" \", A[N - 1], CHR(10); RETURN 0; }\n",
                      sort),
       ProcessReplace("local a = {} local n = @N\nfor i = 0, n - 1 do a[i] = n - i end\n"
                      "for i = 0, n - 2 do for j = 0, n - 2 - i do\n"
                      " if a[j] > a[j + 1] then local t = a[j] a[j] = a[j + 1] a[j + 1] = t end\n"
                      "end end\nprint(a[0] .. ' ' .. a[n - 1])\n",
                      sort),
       "1 " + std::to_string(sort)},
      {"empty", "INT MacMain() { PRINT \"ok\", CHR(10); RETURN 0; }\n", "print('ok')\n", "ok"},
  };
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  long long scale = 1;
  std::vector<std::string> folders;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--scale") == 0) scale = std::max(1LL, std::atoll(argv[i + 1]));
    else if (std::strcmp(argv[i], "--bin") == 0) folders.push_back(std::filesystem::absolute(argv[i + 1]).string());
    else {
      std::fprintf(stderr, "usage: dvr_vs_lua [--rounds N] [--scale N] [--bin FOLDER]...\n");
      return 2;
    }
  }
  if (folders.empty()) folders.push_back(std::filesystem::read_symlink("/proc/self/exe").parent_path().string());

  const std::vector<processbench::Runner> runners = processbench::MakeRunners(folders);
  const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                     ("dvr_vs_lua." + std::to_string(static_cast<long long>(getpid())));
  std::filesystem::create_directories(work);
  std::vector<processbench::Program> programs;
  for (const ProcessWorkload& workload : ProcessWorkloads(scale)) {
    const std::string stem = std::string("B") + workload.name;
    std::ofstream(work / (stem + ".dv")) << workload.durvo;
    std::ofstream(work / (stem + ".lua")) << workload.lua;
    programs.push_back({workload.name, work / (stem + ".dv"), work / (stem + ".lua"), workload.expected});
  }
  const int failures = processbench::RunTable(programs, runners, rounds, work);
  std::filesystem::remove_all(work);
  return failures == 0 ? 0 : 1;
}
