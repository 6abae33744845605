// The compiler's speed on sources of a realistic shape, beside "luac5.4 -p" on Lua sources
// of the same shape: functions of eleven lines with locals, a FOR and a WHILE loop, IFs,
// arithmetic, string operations and a call of the function before, in files of 2,500
// lines; 100,000 and 400,000 lines in all; the functions named in ascending order (as
// generated names arrive) and in shuffled order. One dvc process compiles all files of a
// case, and one luac process the same functions in one Lua file; the cases run interleaved round by round, and the line
// gives the median wall times, dvc's lines per second and the ratio to luac. Ascending
// and shuffled names should take the same time.
// Usage: dvc_vs_luac [--rounds N] [--bin FOLDER] [--write-only FOLDER]   (--bin names the
// folder holding dvc, default: this program's folder; --write-only leaves the generated
// sources in FOLDER and times nothing). Without luac5.4 only dvc's figures are printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/processes/process.h"

namespace {

constexpr int kLinesPerFile = 2500;
constexpr int kLinesPerFunction = 11;

std::string FunctionName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "F%06d", number);
  return name;
}

// One DURVO function of eleven lines (as many as a code segment holds in a file); it calls `callee` unless that is empty.
std::string DurvoFunction(const std::string& name, const std::string& callee) {
  std::string call = callee.empty() ? "1" : callee + "(J, T)";
  return "INT " + name + "(INT A, STRING S) {\n"
         "  INT I;\n"
         "  INT J;\n"
         "  STRING T;\n"
         "  J = A * 3 + 7;\n"
         "  FOR (I = 0; I < A; I = I + 1) J = J + I * 2;\n"
         "  IF (J > 100) T = S + \"x\"; ELSE T = S + ITOS(J);\n"
         "  WHILE (J > 50) J = J - 9;\n"
         "  IF (LEN(T) > 3) J = J + " + call + ";\n"
         "  RETURN J;\n"
         "}\n";
}

std::string LuaFunction(const std::string& name, const std::string& callee) {
  std::string call = callee.empty() ? "1" : callee + "(j, t)";
  return "function " + name + "(a, s)\n"
         "  local i\n"
         "  local j\n"
         "  local t\n"
         "  j = a * 3 + 7\n"
         "  for i = 0, a - 1 do j = j + i * 2 end\n"
         "  if j > 100 then t = s .. \"x\" else t = s .. tostring(j) end\n"
         "  while j > 50 do j = j - 9 end\n"
         "  if #t > 3 then j = j + " + call + " end\n"
         "  return j\n"
         "end\n";
}

struct GeneratedCase {
  std::string label;
  std::vector<std::string> durvo_files;
  std::vector<std::string> lua_files;
  int lines;
};

// Writes the files of one case into `folder`. Names are numbered across the whole case;
// shuffled cases number the functions of each file in a random (but fixed) order.
GeneratedCase WriteCase(const std::filesystem::path& folder, int total_lines, bool shuffled) {
  GeneratedCase result;
  result.label = std::to_string(total_lines / 1000) + "k " + (shuffled ? "shuffled" : "ascending");
  result.lines = 0;
  std::filesystem::create_directories(folder);
  const int per_file = kLinesPerFile / kLinesPerFunction;
  const int files = total_lines / kLinesPerFile;
  std::vector<int> numbers(static_cast<std::size_t>(per_file * files));
  std::iota(numbers.begin(), numbers.end(), 0);
  if (shuffled) std::shuffle(numbers.begin(), numbers.end(), std::mt19937(12345));
  std::string lua;
  for (int f = 0; f < files; ++f) {
    std::string durvo;
    std::string previous;
    for (int k = 0; k < per_file; ++k) {
      const std::string name = FunctionName(numbers[static_cast<std::size_t>(f * per_file + k)]);
      durvo += DurvoFunction(name, previous);
      lua += LuaFunction(name, previous);
      previous = name;
      result.lines += kLinesPerFunction;
    }
    char stem[16];
    std::snprintf(stem, sizeof stem, "G%04d", f);
    const std::filesystem::path dv = folder / (std::string(stem) + ".dv");
    std::ofstream(dv) << durvo;
    result.durvo_files.push_back(dv.string());
  }
  // luac5.4 frees a prototype twice when given several files, so the Lua side is one file
  // of all the functions (a DURVO file is bounded by its segments; a Lua chunk is not).
  const std::filesystem::path lu = folder / "ALL.lua";
  std::ofstream(lu) << lua;
  result.lua_files.push_back(lu.string());
  return result;
}

// Wall seconds of `argv` run to its end; negative when it fails.
double TimedQuietRun(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  auto child = platform::ChildProcess::Start(argv, platform::ProcessOptions{.pipe_output = true});
  if (!child) return -1;
  std::string line;
  while (child->ReadOutputLine(&line)) {
  }
  child->Wait();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return child->ExitCode() == 0 ? seconds : -1;
}

double MedianSeconds(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  std::string write_only;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--bin") == 0) folder = std::filesystem::absolute(argv[i + 1]).string();
    else if (std::strcmp(argv[i], "--write-only") == 0) write_only = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: dvc_vs_luac [--rounds N] [--bin FOLDER] [--write-only FOLDER]\n");
      return 2;
    }
  }
  if (!write_only.empty()) {
    for (int lines : {kLinesPerFile, 100000, 400000}) {
      for (bool shuffled : {false, true}) {
        WriteCase(std::filesystem::path(write_only) / (std::to_string(lines) + (shuffled ? "s" : "a")), lines, shuffled);
      }
    }
    return 0;
  }
  const bool have_luac = TimedQuietRun({"luac5.4", "-v"}) >= 0;
  if (!have_luac) std::printf("(luac5.4 is not installed: skipped)\n");

  const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                     ("dvc_vs_luac." + std::to_string(static_cast<long long>(getpid())));
  std::vector<GeneratedCase> cases;
  for (int lines : {kLinesPerFile, 100000, 400000}) {
    for (bool shuffled : {false, true}) {
      cases.push_back(WriteCase(work / (std::to_string(lines) + (shuffled ? "s" : "a")), lines, shuffled));
    }
  }
  const std::string out = (work / "out").string() + "/";
  std::filesystem::create_directories(out);

  std::vector<std::vector<double>> dvc_times(cases.size());
  std::vector<std::vector<double>> luac_times(cases.size());
  int failures = 0;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t c = 0; c < cases.size(); ++c) {
      std::vector<std::string> dvc = {folder + "/dvc", "/NS", "/O:" + out};
      dvc.insert(dvc.end(), cases[c].durvo_files.begin(), cases[c].durvo_files.end());
      const double compiled = TimedQuietRun(dvc);
      if (compiled < 0) ++failures;
      else dvc_times[c].push_back(compiled);
      if (!have_luac) continue;
      std::vector<std::string> luac = {"luac5.4", "-p"};
      luac.insert(luac.end(), cases[c].lua_files.begin(), cases[c].lua_files.end());
      const double parsed = TimedQuietRun(luac);
      if (parsed < 0) ++failures;
      else luac_times[c].push_back(parsed);
    }
  }
  std::printf("median wall seconds of %d interleaved rounds\n", rounds);
  std::printf("%-18s %10s %12s %10s %8s\n", "source", "dvc s", "dvc lines/s", "luac -p s", "ratio");
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const double d = MedianSeconds(dvc_times[c]);
    const double l = MedianSeconds(luac_times[c]);
    std::printf("%-18s %10.3f %12.0f", cases[c].label.c_str(), d, d > 0 ? cases[c].lines / d : 0.0);
    if (l > 0) std::printf(" %10.3f %7.2fx\n", l, d / l);
    else std::printf(" %10s %8s\n", "-", "-");
  }
  if (failures > 0) std::fprintf(stderr, "%d runs failed\n", failures);
  std::filesystem::remove_all(work);
  return failures == 0 ? 0 : 1;
}
