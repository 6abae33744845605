// What the table benches share: the timer, the engine pointed at one folder, and a main
// that runs the bench in a folder of the caller's or in a scratch folder it removes after.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"

namespace tablebench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Main, data, form and temporary folder all in folder.
inline void UsePaths(const std::filesystem::path& folder) {
  const SString path = SString((folder.string() + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

// argv: [folder] [records]. Without a folder the bench runs in a scratch folder of its own.
template <typename Run>
int RunInFolder(int argc, char** argv, const char* name, int defaultCount, Run run) {
  std::filesystem::path folder;
  bool own = false;
  if (argc > 1) {
    folder = argv[1];
  } else {
    folder = std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()));
    own = true;
  }
  const int count = argc > 2 ? std::stoi(argv[2]) : defaultCount;
  int rc = 0;
  try {
    rc = run(folder, count);
  } catch (const QVTError& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
    rc = 1;
  }
  if (own) std::filesystem::remove_all(folder);
  return rc;
}

}  // namespace tablebench
