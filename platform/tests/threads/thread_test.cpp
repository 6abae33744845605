// Named threads: the full name is ours, the system sees its first 15 bytes; a failure
// in the body comes back from Join.
#include "platform/processes/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

namespace platform {
namespace {

std::string SystemThreadName() {
  // Zero-filled, so the result is an empty string if the call fails without writing.
  char name[64] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(NamedThreads, FullNameKeptSystemNameCut) {
  struct Case {
    const char* name;
    const char* system_name;
  };
  // The second name has 25 bytes; its first 15, "Auftragsbearbei", are what the system reports.
  const Case cases[] = {
      {"RUNLOOP", "RUNLOOP"},
      {"Auftragsbearbeitung-Lager", "Auftragsbearbei"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seen, seen_by_system;
    Thread thread(c.name, [&] {
      seen = CurrentThreadName();
      seen_by_system = SystemThreadName();
    });
    // Join comes before the strings are read, because the body writes them on the other thread.
    EXPECT_EQ(thread.Join(), nullptr);
    EXPECT_EQ(seen, c.name);
    // For the empty name only CurrentThreadName is checked; a new Linux thread starts with its
    // creator's system name.
    if (*c.name != '\0') {
      EXPECT_EQ(seen_by_system, c.system_name);
    }
  }
}

TEST(NamedThreads, NamesArePerThreadAndRenameReplaces) {
  const std::string before = CurrentThreadName();
  Thread thread("TASKLOOP", [] {
    SetCurrentThreadName("SCCALL");
    // The exception reaches Join as a non-null pointer, so the nullptr check below also proves the
    // rename.
    if (CurrentThreadName() != "SCCALL") throw std::runtime_error("rename lost");
  });
  EXPECT_EQ(thread.Join(), nullptr);
  EXPECT_EQ(CurrentThreadName(), before);
}

TEST(NamedThreads, FailureOfBodyComesBackFromJoin) {
  Thread thread("QVTLOOP", [] { throw std::runtime_error("record run failed"); });
  std::exception_ptr failure = thread.Join();
  ASSERT_NE(failure, nullptr);
  EXPECT_THROW(std::rethrow_exception(failure), std::runtime_error);
  EXPECT_FALSE(thread.Joinable());
  // The failure is handed over once; joining again returns null.
  EXPECT_EQ(thread.Join(), nullptr);
}

TEST(NamedThreads, MovedThreadStillJoins) {
  // Throwing an int shows that failures need not derive from std::exception; the target's Join
  // must still deliver it after the move.
  Thread moved("UITHREAD", [] { throw 7; });
  Thread target;
  target = std::move(moved);
  EXPECT_FALSE(moved.Joinable());
  EXPECT_NE(target.Join(), nullptr);
}

}  // namespace
}  // namespace platform
