// The application-list cache used by several threads at once: threads that ask for the
// same list together fill it once and all get the same entries.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Qvtappl/app/app_file_cache.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtdb/data_layer.h"
#include "examples/demo_installation/demo_installation.h"
#include "testsupport/child_process.h"

namespace {

TEST(AppFileCacheThreads, SimultaneousReadsOfOneKeyFillItOnce) {
  testsupport::TempDir dir;
  demo::WriteDemoInstallation(dir.path());
  SetExportedText(g_levelgroup, "9999999999");
  AppFileCache::SetCache(1);
  AppFileCache::Clear();
  const std::uint64_t reads = AppFileCache::TableReads();

  constexpr int kThreads = 6;
  std::vector<AppRecordList> lists(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&lists, i] { ReadAppRecordListByJob(lists[static_cast<std::size_t>(i)], 1, 1); });
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(AppFileCache::TableReads(), reads + 1);
  ASSERT_EQ(lists[0].size(), 3u);  // Artikel, Belege, Kunden
  for (const AppRecordList& list : lists) EXPECT_EQ(list, lists[0]);

  AppFileCache::SetCache(0);
  AppFileCache::Clear();
  SetExportedText(g_levelgroup, "");
  ClearDBMap();
}

}  // namespace
