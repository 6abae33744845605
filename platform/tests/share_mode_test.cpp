// Windows share modes kept with locks: which second opens a first open refuses, in this
// process and from another one, and that a refused open leaves nothing behind.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/file.h"
#include "platform/tests/file_test_child.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

struct Opening {
  bool write;
  ShareMode share;
  const char* share_word;  // for the file_holder child
};

constexpr Opening kRead{false, ShareMode::kDenyNone, "none"};
constexpr Opening kReadWrite{true, ShareMode::kDenyNone, "none"};
constexpr Opening kReadDenyWrite{false, ShareMode::kDenyWrite, "write"};
constexpr Opening kReadWriteDenyWrite{true, ShareMode::kDenyWrite, "write"};
constexpr Opening kReadDenyRead{false, ShareMode::kDenyRead, "read"};
constexpr Opening kReadWriteDenyRead{true, ShareMode::kDenyRead, "read"};
constexpr Opening kExclusive{false, ShareMode::kDenyReadWrite, "all"};

OpenOptions Options(const Opening& o) { return OpenOptions{.write = o.write, .share = o.share}; }

struct Case {
  const char* name;
  Opening first, second;
  bool admitted;
};

const Case kCases[] = {
    {"readers share", kRead, kRead, true},
    {"writers share", kReadWrite, kReadWrite, true},
    {"deny-write admits a reader", kReadDenyWrite, kRead, true},
    {"deny-write refuses a writer", kReadDenyWrite, kReadWrite, false},
    {"deny-write refused while a writer is open", kReadWrite, kReadDenyWrite, false},
    {"deny-write beside a reader", kRead, kReadDenyWrite, true},
    {"two readers denying write", kReadDenyWrite, kReadDenyWrite, true},
    {"writer denying write admits a reader", kReadWriteDenyWrite, kRead, true},
    {"writer denying write refuses another deny-write", kReadWriteDenyWrite, kReadDenyWrite, false},
    {"deny-read refuses a reader", kReadDenyRead, kRead, false},
    {"deny-read refused while a reader is open", kReadWrite, kReadWriteDenyRead, false},
    {"exclusive refuses a reader", kExclusive, kRead, false},
    {"exclusive refused while a reader is open", kRead, kExclusive, false},
    {"exclusive refuses exclusive", kExclusive, kExclusive, false},
};

class ShareModeTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(path_) << "contents"; }

  // Nothing is left held: an exclusive open succeeds.
  void ExpectFree() {
    File probe;
    EXPECT_TRUE(probe.Open(path_, Options(kExclusive)).ok());
  }

  testsupport::TempDir tmp_;
  std::string path_ = tmp_.File("shared.rel");
};

TEST_F(ShareModeTest, SecondOpenInTheSameProcess) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    File first, second;
    ASSERT_TRUE(first.Open(path_, Options(c.first)).ok());
    FileStatus status = second.Open(path_, Options(c.second));
    EXPECT_EQ(status.code(), c.admitted ? FileCode::kOk : FileCode::kShareRefused) << status.text();
    ASSERT_TRUE(first.Close().ok());
    ASSERT_TRUE(second.Close().ok());
    ExpectFree();
  }
}

TEST_F(ShareModeTest, SecondOpenFromAnotherProcess) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    platform_test::ChildProcess holder(testsupport::ChildArgv(
        "file_holder", {path_, c.first.write ? "rw" : "r", c.first.share_word}));
    ASSERT_EQ(holder.ReadLine(), "ok");
    File second;
    EXPECT_EQ(second.Open(path_, Options(c.second)).code(),
              c.admitted ? FileCode::kOk : FileCode::kShareRefused);
    ASSERT_TRUE(second.Close().ok());
    holder.CloseInput();
    ASSERT_EQ(holder.Wait(), 0);
    ExpectFree();
  }
}

TEST_F(ShareModeTest, RefusedTruncationLeavesTheContents) {
  File holder;
  ASSERT_TRUE(holder.Open(path_, Options(kReadDenyWrite)).ok());
  File truncating;
  EXPECT_EQ(
      truncating.Open(path_, OpenOptions{.write = true, .create = true, .truncate = true}).code(),
      FileCode::kShareRefused);
  EXPECT_EQ(testsupport::ReadWholeFile(path_), "contents");
}

TEST_F(ShareModeTest, RefusalTextNamesThePath) {
  File holder, refused;
  ASSERT_TRUE(holder.Open(path_, Options(kExclusive)).ok());
  FileStatus status = refused.Open(path_, Options(kRead));
  EXPECT_EQ(status.code(), FileCode::kShareRefused);
  EXPECT_NE(status.text().find(path_), std::string::npos) << status.text();
  EXPECT_NE(status.text().find("in use"), std::string::npos) << status.text();
}

}  // namespace
}  // namespace platform
