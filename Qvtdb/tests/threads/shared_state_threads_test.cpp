// Process-wide state of the engine used by several threads at once: the table definition
// cache and the installation paths. Both faults were races that ThreadSanitizer (and,
// with luck, AddressSanitizer) shows on the old code.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Qvtcom/store/memfile.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRounds = 300;  // sanitizers slow every step; the race shows early anyway
#else
constexpr int kRounds = 3000;
#endif

std::unique_ptr<QVTMemFile> DefinitionOf(char fill) {
  auto file = std::make_unique<QVTMemFile>();
  const std::string bytes(512, fill);
  file->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return file;
}

// The cache handed out a raw pointer after releasing its lock, so a replace or ClearDBMap
// on another thread freed the definition a reader was still copying.
TEST(SharedStateThreads, CachedDefinitionsOutliveAReplaceOrClear) {
  ClearDBMap();
  qvtdb::CacheDefinition("AA", DefinitionOf('a'));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < kRounds; ++i) {
      qvtdb::CacheDefinition("AA", DefinitionOf(static_cast<char>('a' + i % 26)));
      if (i % 7 == 0) ClearDBMap();
    }
    stop = true;
  });
  std::vector<std::thread> readers;
  std::atomic<int> torn{0};
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop) {
        const auto found = qvtdb::FindCachedDefinition("AA");
        if (!found) continue;
        const unsigned char* data = found->Data();
        for (std::uint32_t i = 1; i < found->Size(); ++i)
          if (data[i] != data[0]) ++torn;
      }
    });
  }
  writer.join();
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(torn, 0);
  ClearDBMap();
}

// The path strings were global SStrings copied and set by several threads without a lock;
// their shared buffer's count is not atomic, so copies broke it.
TEST(SharedStateThreads, PathsAreReadAndSetFromManyThreads) {
  qvtdb::SetInstallPath(qvtdb::InstallPath::kMain, "C:\\QVT\\");
  qvtdb::SetInstallPath(qvtdb::InstallPath::kRelMain, "SRV\\");
  // Readers may come before the first setter: they must find no data path of an earlier
  // test of this process.
  qvtdb::SetInstallPath(qvtdb::InstallPath::kData, SString());
  std::atomic<int> wrong{0};
  std::mutex first_wrong_mutex;
  std::string first_wrong;  // what the first wrong read gave, for the failure message
  auto note_wrong = [&](const char* what, const SString& got) {
    ++wrong;
    std::lock_guard<std::mutex> guard(first_wrong_mutex);
    if (first_wrong.empty())
      first_wrong = what + std::string(" \"") +
                    std::string(got.View()) + "\"";
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds / 4; ++i) {
        if (t % 2 == 0) {
          SString firm(static_cast<char>('0' + (i + t) % 10), 1);
          SetQVTDataPath(firm.Release());
        }
        SString data = QVTDataPath();
        SString kept = data;  // copies of the copy stay on this thread
        kept += "X";
        SString out;
        (void)GetQVTMainPath(&out);
        if (out != "C:\\QVT\\") note_wrong("main path", out);
        if (data.Len() != 0 && std::strncmp(data.GetData(), "C:\\QVT\\Mandant", 14) != 0)
          note_wrong("data path", data);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0) << "first: " << first_wrong;
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kRelMain,
                                   qvtdb::InstallPath::kData, qvtdb::InstallPath::kRelData})
    qvtdb::SetInstallPath(which, SString());
}

}  // namespace
