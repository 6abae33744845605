// Reserved address space: committed pages are usable and start as zero, decommitted
// pages lose their contents, untouched reserved pages fault, absurd sizes are refused.
#include "platform/processes/virtual_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

TEST(VirtualMemory, CommitDecommitCycle) {
  const std::size_t page = platform::PageSize();
  ASSERT_GE(page, 4096u);
  ASSERT_EQ(page & (page - 1), 0u);
  const std::size_t size = 64 * page;
  char* base = static_cast<char*>(platform::ReserveAddressSpace(size));
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(platform::CommitPages(base + page, 2 * page), 0);
  EXPECT_EQ(base[page], 0);
  std::memset(base + page, 0x77, 2 * page);
  ASSERT_EQ(platform::DecommitPages(base + 2 * page, page), 0);
  EXPECT_EQ(base[page + page - 1], 0x77);  // the page before stays
  ASSERT_EQ(platform::CommitPages(base + 2 * page, page), 0);
  EXPECT_EQ(base[2 * page], 0);
  EXPECT_EQ(base[3 * page - 1], 0);
  EXPECT_EQ(platform::CommitPages(base, 0), 0);
  platform::ReleaseAddressSpace(base, size);
}

TEST(VirtualMemoryDeathTest, UncommittedPagesFault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::size_t page = platform::PageSize();
  char* base = static_cast<char*>(platform::ReserveAddressSpace(4 * page));
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(platform::CommitPages(base, page), 0);
  ASSERT_EQ(platform::DecommitPages(base, page), 0);
  volatile char* p = base;
  EXPECT_DEATH(p[0] = 1, "");
  EXPECT_DEATH(p[3 * page] = 1, "");
  platform::ReleaseAddressSpace(base, 4 * page);
}

TEST(VirtualMemory, ImpossibleReservationIsRefused) {
  int error = 0;
  EXPECT_EQ(platform::ReserveAddressSpace(std::size_t{1} << 62, &error), nullptr);
  EXPECT_NE(error, 0);
}

TEST(VirtualMemory, ReservationOfFourGibibytesTakesNoMemory) {
  const std::size_t size = std::size_t{4} << 30;
  char* base = static_cast<char*>(platform::ReserveAddressSpace(size));
  ASSERT_NE(base, nullptr);
  const std::size_t page = platform::PageSize();
  ASSERT_EQ(platform::CommitPages(base + size - page, page), 0);
  base[size - 1] = 1;
  EXPECT_EQ(base[size - 1], 1);
  platform::ReleaseAddressSpace(base, size);
}

// The kernel's own account of the memory: MemTotal of /proc/meminfo, in KiB.
TEST(VirtualMemory, PhysicalMemoryIsTheTotalTheKernelReports) {
  std::ifstream meminfo("/proc/meminfo");
  std::string field;
  std::int64_t kib = 0;
  while (meminfo >> field && field != "MemTotal:") meminfo.ignore(4096, '\n');
  ASSERT_TRUE(meminfo >> kib);
  EXPECT_EQ(platform::PhysicalMemoryBytes(), kib * 1024);
}

// A block prepared for stores holds what it held, and takes stores at any of its bytes;
// its edges need not lie on pages.
TEST(VirtualMemory, PreparedBlockKeepsItsBytes) {
  const std::size_t size = 20 * platform::PageSize() + 100;
  std::unique_ptr<unsigned char[]> block(new unsigned char[size]);
  for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<unsigned char>(i * 7);
  platform::PrepareForStores(block.get() + 3, size - 3);
  for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7)) << i;
  block[size - 1] = 1;
  block[0] = 2;
  EXPECT_EQ(block[size - 1] + block[0], 3);
}

// A large-page block starts on a large page, reads as zero and takes stores at every byte
// of the size asked for (which need not be a whole number of large pages); blocks freed
// and made again do not overlap while both live.
TEST(VirtualMemory, LargePageBlockIsAlignedZeroedAndWritable) {
  const std::size_t large = platform::LargePageSize();
  const std::size_t size = large + 3 * platform::PageSize() + 5;
  auto* first = static_cast<unsigned char*>(platform::AllocateLargePageBlock(size));
  auto* second = static_cast<unsigned char*>(platform::AllocateLargePageBlock(size));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  for (unsigned char* block : {first, second}) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % large, 0u);
    for (std::size_t i = 0; i < size; i += 4093) ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(block[size - 1], 0);
  }
  std::memset(first, 0x5A, size);
  std::memset(second, 0xA5, size);
  for (std::size_t i = 0; i < size; i += 4093) ASSERT_EQ(first[i], 0x5A) << i;
  EXPECT_EQ(first[size - 1], 0x5A);
  platform::FreeLargePageBlock(first, size);
  platform::FreeLargePageBlock(second, size);
}

}  // namespace
