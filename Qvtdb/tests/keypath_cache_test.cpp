// The index file's page cache seen from its system calls: a search or step along an
// unchanged index costs no call at all (the change counter is looked at in a shared view
// of the file, and the cached pages serve without the directory lock), every page read
// once stays cached (far beyond the buffer count a program sets), a change made through
// another file object or another process is seen at once when complete, and never half.
// A page the cache does not hold yet sends the lookup to its locked run without a C++
// exception (counted by wrapping the runtime's throw in this program).
#include <cxxabi.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Qvtdb/tests/isam_test_support.h"
#include "platform/files/file_system_calls.h"
#include "testsupport/child_process.h"

// The sanitizers' run times intercept the throw themselves (AddressSanitizer unpoisons
// the stack there): under them nothing is wrapped and the count is not taken.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QVT_COUNTS_THROWS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QVT_COUNTS_THROWS 0
#endif
#endif
#ifndef QVT_COUNTS_THROWS
#define QVT_COUNTS_THROWS 1
#endif

namespace {
std::atomic<long> thrown_exceptions{0};
}  // namespace

#if QVT_COUNTS_THROWS
// Every throw of this program and its libraries comes here first (the program's own
// definition comes before the C++ runtime's), is counted, and goes on to the runtime.
// Defined as the runtime's header declares it (noreturn there), so that it is the same
// function whether or not the test framework's headers brought that header in already.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
  using Throw = void (*)(void*, std::type_info*, void (*)(void*));
  static const Throw runtime = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  if (runtime == nullptr) std::abort();
  thrown_exceptions.fetch_add(1, std::memory_order_relaxed);
  runtime(object, type, destroy);
  std::abort();
}
}  // namespace __cxxabiv1
#endif

namespace {

using namespace isam_test;

// Counts the reads and the lock calls of the index files.
class IndexCallCounter : public platform::FileSystemCalls {
 public:
  std::int64_t ReadAt(int os_file, void* dst, std::size_t n, std::int64_t offset) override {
    ++reads;
    return FileSystemCalls::ReadAt(os_file, dst, n, offset);
  }
  int SetLock(int os_file, platform::ByteLock lock, std::int64_t offset,
              std::int64_t length) override {
    ++locks;
    return FileSystemCalls::SetLock(os_file, lock, offset, length);
  }
  int reads = 0, locks = 0;
};

constexpr int kCachedKeyLength = 8;

std::string CachedKeyNumber(int n) {
  char key[16];
  std::snprintf(key, sizeof key, "K%06d", n);
  return key;
}

class KeyPathCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateIndex(name_, 512);
    // As few buffers as a program of old might set: the cache still holds every page.
    file_ = OpenIndex(name_, 4);
    path_ = std::make_unique<KeyPath>(file_.get(), kCachedKeyLength, "AB.1", &owner_);
    for (int n = 0; n < kEntries; ++n) {
      auto request = FixedRequest(kCachedKeyLength, CachedKeyNumber(n), 128 * (n + 1));
      ASSERT_EQ(path_->Insert(*request, &owner_), 0);
    }
  }

  static constexpr int kEntries = 2000;  // about a hundred pages of 512 bytes
  testsupport::TempDir dir_;
  std::string name_ = dir_.File("QVT1AB00.IDX");
  LockOwner owner_{"Leser"};
  UsedIsam file_{nullptr, &ReleaseIsamFile};
  std::unique_ptr<KeyPath> path_;
};

TEST_F(KeyPathCacheTest, UnchangedIndexCostsNoCall) {
  auto request = FixedRequest(kCachedKeyLength, "");
  ASSERT_EQ(ReadAll(*path_, *request, &owner_).size(), static_cast<std::size_t>(kEntries));

  // Every page is cached now: each operation looks at the counter and the journal.
  IndexCallCounter counter;
  {
    platform::ScopedFileSystemCalls installed(&counter);
    ASSERT_EQ(ReadAll(*path_, *request, &owner_).size(), static_cast<std::size_t>(kEntries));
    for (int n : {0, 977, 1999}) {
      auto probe = FixedRequest(kCachedKeyLength, CachedKeyNumber(n));
      ASSERT_EQ(path_->Search(*probe, &owner_), KeyPath::kFound);
      EXPECT_EQ(probe->Position(), 128 * (n + 1));
    }
  }
  EXPECT_EQ(counter.reads, 0);
  EXPECT_EQ(counter.locks, 0);
}

// A file object that has read no page yet: its lookups miss the cache, and each goes on
// under the lock, where the page is read, without an exception on the way.
TEST_F(KeyPathCacheTest, CacheMissIsNoException) {
  if (!QVT_COUNTS_THROWS) GTEST_SKIP() << "throws are not counted under a sanitizer";
  UsedIsam fresh = OpenIndex(name_, 4);
  LockOwner reader{"Neuer Leser"};
  KeyPath fresh_path(fresh.get(), kCachedKeyLength, "AB.1", &reader);
  IndexCallCounter counter;
  const long thrown_before = thrown_exceptions.load();
  {
    platform::ScopedFileSystemCalls installed(&counter);
    for (int n : {0, 977, 1999, 500}) {
      auto probe = FixedRequest(kCachedKeyLength, CachedKeyNumber(n));
      ASSERT_EQ(fresh_path.Search(*probe, &reader), KeyPath::kFound);
      EXPECT_EQ(probe->Position(), 128 * (n + 1));
    }
    auto request = FixedRequest(kCachedKeyLength, "");
    EXPECT_EQ(ReadAll(fresh_path, *request, &reader).size(), static_cast<std::size_t>(kEntries));
  }
  EXPECT_GT(counter.reads, 0);  // pages came from the file: the cache missed
  EXPECT_EQ(thrown_exceptions.load() - thrown_before, 0);
}

// Another writer's change shows in the counter only when it is complete: until then the
// reader goes on with the index as it was, whatever pages the writer has rewritten.
TEST_F(KeyPathCacheTest, ChangeInProgressElsewhereIsNotSeenHalfDone) {
  auto request = FixedRequest(kCachedKeyLength, "");
  const Entries before = ReadAll(*path_, *request, &owner_);
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kEntries));
  UsedIsam other = OpenIndex(name_, 4);
  LockOwner writer{"Schreiber"};
  KeyPath other_path(other.get(), kCachedKeyLength, "AB.1", &writer);
  other->IsamLock(&writer);  // one change: the directory is written at its end
  for (int n = 0; n < kEntries; n += 3) {
    auto gone = FixedRequest(kCachedKeyLength, CachedKeyNumber(n), 128 * (n + 1));
    ASSERT_EQ(other_path.Delete(*gone, &writer), 0);
  }
  for (int n = 0; n < 500; ++n) {
    auto added = FixedRequest(kCachedKeyLength, "L" + CachedKeyNumber(n), 64);
    ASSERT_EQ(other_path.Insert(*added, &writer), 0);
  }
  EXPECT_EQ(ReadAll(*path_, *request, &owner_), before);
  auto probe = FixedRequest(kCachedKeyLength, CachedKeyNumber(999));
  EXPECT_EQ(path_->Search(*probe, &owner_), KeyPath::kFound);
  other->IsamUnlock(&writer);

  const Entries after = ReadAll(*path_, *request, &owner_);
  EXPECT_EQ(after.size(), static_cast<std::size_t>(kEntries - (kEntries + 2) / 3 + 500));
  probe = FixedRequest(kCachedKeyLength, CachedKeyNumber(999));
  EXPECT_EQ(path_->Search(*probe, &owner_), KeyPath::kGreater);
  const KeyPath::TreeCheck check = path_->CheckTree(*request, &owner_);
  EXPECT_TRUE(check.ok()) << check.problem;
}

TEST_F(KeyPathCacheTest, ChangeThroughAnotherFileObjectIsSeenAtOnce) {
  auto request = FixedRequest(kCachedKeyLength, "");
  ASSERT_EQ(ReadAll(*path_, *request, &owner_).size(), static_cast<std::size_t>(kEntries));
  // Outside the table server every open is a file object of its own, as in another
  // process: it changes pages this object holds in its cache.
  {
    UsedIsam other = OpenIndex(name_, 4);
    LockOwner writer{"Schreiber"};
    KeyPath other_path(other.get(), kCachedKeyLength, "AB.1", &writer);
    for (int n = 0; n < kEntries; n += 2) {
      auto gone = FixedRequest(kCachedKeyLength, CachedKeyNumber(n), 128 * (n + 1));
      ASSERT_EQ(other_path.Delete(*gone, &writer), 0);
    }
    auto added = FixedRequest(kCachedKeyLength, "K5", 64);
    ASSERT_EQ(other_path.Insert(*added, &writer), 0);
  }
  Entries expected;
  for (int n = 1; n < kEntries; n += 2) expected.emplace_back(CachedKeyNumber(n), 128 * (n + 1));
  expected.emplace_back("K5", 64);
  EXPECT_EQ(ReadAll(*path_, *request, &owner_), expected);
  const KeyPath::TreeCheck check = path_->CheckTree(*request, &owner_);
  EXPECT_TRUE(check.ok()) << check.problem;
}

// A table's write holds the index file's transaction and directory lock: the header and
// the directory's counter come together through the view of the file's head, without a
// read call, and a change made elsewhere before it is still seen.
TEST_F(KeyPathCacheTest, TransactionReadsHeaderAndCounterAtOnce) {
  auto request = FixedRequest(kCachedKeyLength, "");
  ASSERT_EQ(ReadAll(*path_, *request, &owner_).size(), static_cast<std::size_t>(kEntries));
  const auto in_transaction = [&](const std::string& key) {
    file_->TransOn();
    file_->IsamLock(&owner_);
    auto probe = FixedRequest(kCachedKeyLength, key);
    const int found = path_->Search(*probe, &owner_);
    file_->IsamUnlock(&owner_);
    file_->TransOff();
    return found;
  };
  IndexCallCounter counter;
  {
    platform::ScopedFileSystemCalls installed(&counter);
    EXPECT_EQ(in_transaction(CachedKeyNumber(977)), KeyPath::kFound);
  }
  EXPECT_EQ(counter.reads, 0);

  {
    UsedIsam other = OpenIndex(name_, 4);
    LockOwner writer{"Schreiber"};
    KeyPath other_path(other.get(), kCachedKeyLength, "AB.1", &writer);
    auto added = FixedRequest(kCachedKeyLength, "K5", 64);
    ASSERT_EQ(other_path.Insert(*added, &writer), 0);
  }
  EXPECT_EQ(in_transaction("K5"), KeyPath::kFound);
}

}  // namespace
