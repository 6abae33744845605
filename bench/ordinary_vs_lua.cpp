// Ordinary DURVO programs, as people write them, beside their Lua twins: every NAME.dv in
// bench/ordinary has a NAME.lua that computes the same output. Each is compiled by dvc
// and run by dvr, and the twin by "lua5.4" and "luajit -joff", by the runner of
// process_bench_run.h (interleaved rounds, medians, every output checked against the one
// lua5.4 prints, ratios and their geometric means).
// Usage: ordinary_vs_lua [--rounds N] [--programs FOLDER] [--only NAME]... [--bin FOLDER]...
//   --programs names the folder of the programs (bench/ordinary of the source tree
//   otherwise); --only runs the named programs alone; --bin as for dvr_vs_lua: a folder
//   holding dvc and dvr, each one a runner of its own (for before/after figures).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/process_bench_run.h"

int main(int argc, char** argv) {
  int rounds = 5;
  std::filesystem::path folder = std::filesystem::path(QVT_SOURCE_DIR) / "bench" / "ordinary";
  std::vector<std::string> only;
  std::vector<std::string> bins;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--programs") == 0) folder = argv[i + 1];
    else if (std::strcmp(argv[i], "--only") == 0) only.push_back(argv[i + 1]);
    else if (std::strcmp(argv[i], "--bin") == 0) bins.push_back(std::filesystem::absolute(argv[i + 1]).string());
    else {
      std::fprintf(stderr, "usage: ordinary_vs_lua [--rounds N] [--programs FOLDER] [--only NAME]... [--bin FOLDER]...\n");
      return 2;
    }
  }
  if (bins.empty()) bins.push_back(std::filesystem::read_symlink("/proc/self/exe").parent_path().string());

  std::vector<processbench::Program> programs;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path& durvo = entry.path();
    if (durvo.extension() != ".dv") continue;
    const std::string name = durvo.stem().string();
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    std::filesystem::path lua = durvo;
    lua.replace_extension(".lua");
    // The output every runner must print is the one Lua 5.4 prints.
    const auto expected = processbench::RunForOutput({"lua5.4", lua.string()});
    if (!expected) {
      std::fprintf(stderr, "lua5.4 does not run %s\n", lua.string().c_str());
      return 1;
    }
    programs.push_back({name, durvo, lua, *expected});
  }
  if (error || programs.empty()) {
    std::fprintf(stderr, "no programs in %s\n", folder.string().c_str());
    return 1;
  }
  std::sort(programs.begin(), programs.end(),
            [](const processbench::Program& a, const processbench::Program& b) { return a.name < b.name; });

  const std::vector<processbench::Runner> runners = processbench::MakeRunners(bins);
  const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                     ("ordinary_vs_lua." + std::to_string(static_cast<long long>(getpid())));
  std::filesystem::create_directories(work);
  const int failures = processbench::RunTable(programs, runners, rounds, work);
  std::filesystem::remove_all(work);
  return failures == 0 ? 0 : 1;
}
