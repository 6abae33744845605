// DURVO programs compiled by dvc and run as whole dvr processes, beside the same programs
// run by "lua5.4" and by LuaJIT's interpreter ("luajit -joff"), interleaved round by round
// (each round in another order) so that a busy machine slows every runner alike. Prints the median wall time of each
// runner per program and the ratios to Lua 5.4 and to LuaJIT's interpreter; each run's
// output is checked, so a faster wrong program does not count.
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
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/processes/process.h"

namespace {

struct ProcessWorkload {
  const char* name;
  std::string durvo;
  std::string lua;
  std::string expected;  // the first line both print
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

// Wall seconds of one run of `argv`, or nullopt when it does not start, fails or prints
// something else first.
std::optional<double> TimedRun(const std::vector<std::string>& argv, const std::string& expected) {
  platform::ProcessOptions options;
  options.pipe_output = true;
  const auto start = std::chrono::steady_clock::now();
  auto child = platform::ChildProcess::Start(argv, options);
  if (!child) return std::nullopt;
  std::string first;
  std::string line;
  bool any = false;
  while (child->ReadOutputLine(&line)) {
    if (!any) first = line;
    any = true;
  }
  child->Wait();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  while (!first.empty() && (first.back() == '\r' || first.back() == ' ')) first.pop_back();
  if (child->ExitCode() != 0 || first != expected) {
    std::fprintf(stderr, "%s printed \"%s\", not \"%s\"\n", argv[0].c_str(), first.c_str(), expected.c_str());
    return std::nullopt;
  }
  return seconds;
}

struct ProcessRunner {
  std::string label;
  std::vector<std::string> argv;  // the program file is appended
  bool durvo;
  std::string folder;  // DURVO runners: where dvc and dvr are
};

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// True when `argv` runs and ends with exit code 0; its output is read and dropped.
bool QuietRun(const std::vector<std::string>& argv) {
  auto child = platform::ChildProcess::Start(argv, platform::ProcessOptions{.pipe_output = true});
  if (!child) return false;
  std::string line;
  while (child->ReadOutputLine(&line)) {
  }
  child->Wait();
  return child->ExitCode() == 0;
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

  std::vector<ProcessRunner> runners;
  for (const std::string& folder : folders) {
    const std::string label = folders.size() == 1 ? "dvr" : "dvr:" + std::filesystem::path(folder).filename().string();
    runners.push_back({label, {folder + "/dvr"}, true, folder});
  }
  const std::size_t durvo_runners = runners.size();
  if (QuietRun({"lua5.4", "-v"})) runners.push_back({"lua5.4", {"lua5.4"}, false, ""});
  else std::printf("(lua5.4 is not installed: skipped)\n");
  if (QuietRun({"luajit", "-v"})) runners.push_back({"luajit-joff", {"luajit", "-joff"}, false, ""});
  else std::printf("(luajit is not installed: skipped)\n");

  const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                     ("dvr_vs_lua." + std::to_string(static_cast<long long>(getpid())));
  std::filesystem::create_directories(work);
  std::printf("median wall seconds of %d interleaved rounds (whole processes)\n", rounds);
  std::printf("%-8s", "program");
  for (const ProcessRunner& runner : runners) std::printf(" %14s", runner.label.c_str());
  for (std::size_t r = 0; r < durvo_runners; ++r) std::printf(" %9s %9s", "/lua", "/jit");
  std::printf("\n");
  int failures = 0;
  for (const ProcessWorkload& workload : ProcessWorkloads(scale)) {
    const std::string stem = std::string("B") + workload.name;
    {
      std::ofstream(work / (stem + ".dv")) << workload.durvo;
      std::ofstream(work / (stem + ".lua")) << workload.lua;
    }
    std::vector<std::vector<std::string>> argvs;
    for (const ProcessRunner& runner : runners) {
      std::vector<std::string> full = runner.argv;
      if (runner.durvo) {
        // Each DURVO runner compiles with its own dvc into its own folder.
        const std::filesystem::path out = work / std::filesystem::path(runner.folder).filename();
        std::filesystem::create_directories(out);
        if (!QuietRun({runner.folder + "/dvc", "/NS", "/O:" + out.string() + "/", (work / (stem + ".dv")).string()})) {
          std::fprintf(stderr, "%s/dvc does not compile %s\n", runner.folder.c_str(), workload.name);
          ++failures;
        }
        std::string upper = stem;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        full.push_back((out / (upper + ".DX")).string());
      } else {
        full.push_back((work / (stem + ".lua")).string());
      }
      argvs.push_back(full);
    }
    std::vector<std::vector<double>> times(runners.size());
    // Each round runs the runners in another order: on a busy machine the place in the
    // round and the runner just before weigh on the time (a runner after a long one, or
    // after the end of a big process, finds the caches and the cores otherwise), and in a
    // fixed cycle one runner always follows the same other. The orders come from a fixed
    // seed, so that two runs of the bench measure alike.
    std::mt19937 orders(20261216);
    std::vector<std::size_t> order(runners.size());
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t place = 0; place < order.size(); ++place) order[place] = place;
      std::shuffle(order.begin(), order.end(), orders);
      for (const std::size_t r : order) {
        if (auto seconds = TimedRun(argvs[r], workload.expected)) times[r].push_back(*seconds);
        else ++failures;
      }
    }
    std::vector<double> medians;
    for (const auto& t : times) medians.push_back(t.empty() ? 0.0 : MedianOf(t));
    std::printf("%-8s", workload.name);
    for (double m : medians) std::printf(" %14.4f", m);
    for (std::size_t r = 0; r < durvo_runners; ++r) {
      for (const char* peer : {"lua5.4", "luajit-joff"}) {
        auto it = std::find_if(runners.begin(), runners.end(), [&](const ProcessRunner& p) { return p.label == peer; });
        const double base = it == runners.end() ? 0.0 : medians[static_cast<std::size_t>(it - runners.begin())];
        if (base > 0) std::printf(" %8.2fx", medians[r] / base);
        else std::printf(" %9s", "-");
      }
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::filesystem::remove_all(work);
  return failures == 0 ? 0 : 1;
}
