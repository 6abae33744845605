// One key path of an index file with a million keys (10-byte keys, 1024-byte pages, the
// index cache of 100 pages a rebuilt index gets):
//   insert   a million keyed inserts in random order: seconds, microseconds per insert
//   search   a million keyed lookups of present keys in another random order
//   scan     Next over every entry from the first
//   tree     height, pages and fill of the tree afterwards (from the tree checker)
// Usage: isam_bench [folder] [keys]   (the folder defaults to the system's temporary one)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Qvtdb/index/dbkey_request.h"
#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"

namespace {

constexpr int kKeyLength = 10;
constexpr int kPageSize = 1024;
constexpr int kCacheBuffers = 100;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(const char* what, long count, double seconds) {
  std::printf("%-8s %9ld operations  %8.3f s  %8.2f us/op  %10.0f op/s\n", what, count, seconds,
              seconds * 1e6 / static_cast<double>(count), static_cast<double>(count) / seconds);
}

void SetKey(DBKeyRequest& request, long n, std::int64_t position) {
  char key[kKeyLength + 1];
  std::snprintf(key, sizeof key, "K%09ld", n);
  std::memcpy(request.KeyBytes(), key, kKeyLength);
  request.SetPosition(position);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  const long keys = argc > 2 ? std::max(1L, std::atol(argv[2])) : 1000000L;
  const std::string name = (folder / "QVT1BENCH.IDX").string();

  try {
    {
      std::unique_ptr<IsamFile> creator(new IsamFile);
      creator->IsCreate(name.c_str(), kPageSize);
      ReleaseIsamFile(creator.release());
    }
    IsamFile* file = UseIsamFile(name.c_str(), FileHandle::kShareDenyNone, kCacheBuffers, 1, 0);
    if (file == nullptr) {
      std::fprintf(stderr, "%s is no index file\n", name.c_str());
      return 1;
    }
    LockOwner owner("Messung");
    {
      KeyPath path(file, kKeyLength, "BE.1", &owner);
      std::vector<long> order(static_cast<std::size_t>(keys));
      std::iota(order.begin(), order.end(), 0L);
      std::mt19937 random(42);
      DBKeyRequest request(kKeyLength);

      std::shuffle(order.begin(), order.end(), random);
      auto start = Clock::now();
      for (long n : order) {
        SetKey(request, n, (n + 1) * 128);
        path.Insert(request, &owner);
      }
      Report("insert", keys, SecondsSince(start));

      std::shuffle(order.begin(), order.end(), random);
      long found = 0;
      start = Clock::now();
      for (long n : order) {
        SetKey(request, n, 0);
        if (path.Search(request, &owner) == KeyPath::kFound) ++found;
      }
      Report("search", keys, SecondsSince(start));
      if (found != keys) std::printf("         %ld of %ld keys not found\n", keys - found, keys);

      SetKey(request, 0, 0);
      long scanned = 0;
      start = Clock::now();
      for (int result = path.Search(request, &owner); result == 0 || result == KeyPath::kGreater;
           result = path.Next(request, &owner, 0))
        ++scanned;
      Report("scan", scanned, SecondsSince(start));

      DBKeyRequest probe(kKeyLength);
      const KeyPath::TreeCheck check = path.CheckTree(probe, &owner);
      std::printf("tree     height %d, %lld pages, %.0f %% filled%s%s\n", check.height,
                  static_cast<long long>(check.pages), check.fill * 100.0,
                  check.ok() ? "" : ", damaged: ", check.problem.c_str());
    }
    ReleaseIsamFile(file);
  } catch (const QVTError& error) {
    std::fprintf(stderr, "%s\n", error.ErrorText().GetData());
    std::filesystem::remove(name);
    return 1;
  }
  std::filesystem::remove(name);
  return 0;
}
