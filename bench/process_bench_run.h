// What the benches of whole processes share: DURVO programs compiled by dvc and run by dvr
// beside the same programs run by "lua5.4" and by LuaJIT's interpreter ("luajit -joff"),
// interleaved round by round (each round in another order) so that a busy machine slows
// every runner alike. Prints the median wall time of each runner per program, the ratios
// to Lua 5.4 and to LuaJIT's interpreter and their geometric means; each run's whole
// output is checked, so a faster wrong program does not count.
#pragma once

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/processes/process.h"

namespace processbench {

// One program in both languages: source files, and the output every run must print.
struct Program {
  std::string name;
  std::filesystem::path durvo;
  std::filesystem::path lua;
  std::string expected;  // lines joined by "\n", each without trailing blanks or "\r"
};

struct Runner {
  std::string label;
  std::vector<std::string> argv;  // the program file is appended
  bool durvo = false;
  std::string folder;  // DURVO runners: where dvc and dvr are
};

// The whole output of `argv` (lines as in Program::expected) when it ends with exit code
// 0; nullopt otherwise. `seconds` gets the wall time from start to end.
inline std::optional<std::string> RunForOutput(const std::vector<std::string>& argv, double* seconds = nullptr) {
  platform::ProcessOptions options;
  options.pipe_output = true;
  const auto start = std::chrono::steady_clock::now();
  auto child = platform::ChildProcess::Start(argv, options);
  if (!child) return std::nullopt;
  std::string output;
  std::string line;
  while (child->ReadOutputLine(&line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!output.empty()) output += '\n';
    output += line;
  }
  child->Wait();
  if (seconds != nullptr) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (child->ExitCode() != 0) return std::nullopt;
  return output;
}

// Wall seconds of one run of `argv`, or nullopt when it does not start, fails or prints
// something other than `expected`.
inline std::optional<double> TimedRun(const std::vector<std::string>& argv, const std::string& expected) {
  double seconds = 0;
  const std::optional<std::string> output = RunForOutput(argv, &seconds);
  if (!output || *output != expected) {
    std::fprintf(stderr, "%s %s printed \"%s\", not \"%s\"\n", argv[0].c_str(), argv.back().c_str(),
                 output ? output->c_str() : "(failed)", expected.c_str());
    return std::nullopt;
  }
  return seconds;
}

inline double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The DURVO runners of `folders` (each holding dvc and dvr), then lua5.4 and luajit -joff
// where they are installed.
inline std::vector<Runner> MakeRunners(const std::vector<std::string>& folders) {
  std::vector<Runner> runners;
  for (const std::string& folder : folders) {
    const std::string label = folders.size() == 1 ? "dvr" : "dvr:" + std::filesystem::path(folder).filename().string();
    runners.push_back({label, {folder + "/dvr"}, true, folder});
  }
  if (RunForOutput({"lua5.4", "-v"})) runners.push_back({"lua5.4", {"lua5.4"}, false, ""});
  else std::printf("(lua5.4 is not installed: skipped)\n");
  if (RunForOutput({"luajit", "-v"})) runners.push_back({"luajit-joff", {"luajit", "-joff"}, false, ""});
  else std::printf("(luajit is not installed: skipped)\n");
  return runners;
}

// Runs every program `rounds` times with every runner, compiling the DURVO side with each
// runner's own dvc into `work`, and prints the table. Returns the number of failed runs.
inline int RunTable(const std::vector<Program>& programs, const std::vector<Runner>& runners, int rounds,
                    const std::filesystem::path& work) {
  std::size_t durvo_runners = 0;
  for (const Runner& runner : runners) durvo_runners += runner.durvo ? 1 : 0;
  auto peer_column = [&runners](const char* label) -> std::optional<std::size_t> {
    for (std::size_t r = 0; r < runners.size(); ++r) {
      if (runners[r].label == label) return r;
    }
    return std::nullopt;
  };
  const char* const peers[] = {"lua5.4", "luajit-joff"};
  std::printf("median wall seconds of %d interleaved rounds (whole processes)\n", rounds);
  std::printf("%-10s", "program");
  for (const Runner& runner : runners) std::printf(" %14s", runner.label.c_str());
  for (std::size_t r = 0; r < durvo_runners; ++r) std::printf(" %9s %9s", "/lua", "/jit");
  std::printf("\n");
  // Sums of the logarithms of each DURVO runner's ratios to each peer, and their counts.
  std::vector<double> log_sums(durvo_runners * 2, 0.0);
  std::vector<int> log_counts(durvo_runners * 2, 0);
  int failures = 0;
  for (const Program& program : programs) {
    std::vector<std::vector<std::string>> argvs;
    for (const Runner& runner : runners) {
      std::vector<std::string> full = runner.argv;
      if (runner.durvo) {
        // Each DURVO runner compiles with its own dvc into its own folder.
        const std::filesystem::path out = work / std::filesystem::path(runner.folder).filename();
        std::filesystem::create_directories(out);
        if (!RunForOutput({runner.folder + "/dvc", "/NS", "/O:" + out.string() + "/", program.durvo.string()})) {
          std::fprintf(stderr, "%s/dvc does not compile %s\n", runner.folder.c_str(), program.name.c_str());
          ++failures;
        }
        std::string upper = program.durvo.stem().string();
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        full.push_back((out / (upper + ".DX")).string());
      } else {
        full.push_back(program.lua.string());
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
        if (auto seconds = TimedRun(argvs[r], program.expected)) times[r].push_back(*seconds);
        else ++failures;
      }
    }
    std::vector<double> medians;
    for (const auto& t : times) medians.push_back(t.empty() ? 0.0 : MedianOf(t));
    std::printf("%-10s", program.name.c_str());
    for (double m : medians) std::printf(" %14.4f", m);
    for (std::size_t r = 0; r < durvo_runners; ++r) {
      for (std::size_t p = 0; p < 2; ++p) {
        const std::optional<std::size_t> peer = peer_column(peers[p]);
        const double base = peer ? medians[*peer] : 0.0;
        if (base > 0 && medians[r] > 0) {
          std::printf(" %8.2fx", medians[r] / base);
          log_sums[r * 2 + p] += std::log(medians[r] / base);
          ++log_counts[r * 2 + p];
        } else {
          std::printf(" %9s", "-");
        }
      }
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("%-10s", "geomean");
  for (std::size_t r = 0; r < runners.size(); ++r) std::printf(" %14s", "");
  for (std::size_t i = 0; i < log_sums.size(); ++i) {
    if (log_counts[i] > 0) std::printf(" %8.2fx", std::exp(log_sums[i] / log_counts[i]));
    else std::printf(" %9s", "-");
  }
  std::printf("\n");
  return failures;
}

}  // namespace processbench
