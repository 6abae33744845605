// Tests of damaged record files: headers whose slot size, end or free list cannot be,
// free lists and chains that loop or lead off the slots, and a file too short for its
// header. Each ends in the engine's report of the operation and code, never in a hang,
// and leaves no header lock behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Dvdb51/engine/record_file.h"
#include "Dvdb51/tests/engine_test_support.h"
#include "testsupport/child_process.h"

namespace {

using dvdb51::EngineFile;
using dvdb51::RecordFile;
using namespace dvdb51_test;

// What a case does with the damaged file.
enum class Action { kOpen, kGetFree, kReadChain, kWriteChain, kFreeChain };

struct DamageCase {
  const char* name;
  std::int64_t offset;  // -1: the file is cut to 20 bytes
  std::vector<unsigned char> bytes;
  Action action;
  int operation;
  int code;
};

class RecordFileDamageTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(); }

  // A file of record length 100 with a chain of three slots at 128, 256, 384 and a free
  // slot at 512 heading the free list.
  void MakeFile() {
    RecordFile::LD_CREATE(path_, 100);
    SharedFile file = OpenShared(path_);
    const std::int64_t first = file->LD_GETFREE();
    const std::vector<unsigned char> record = Pattern(300, 1);
    file->LD_WRITECHAIN(first, record.data(), 300);
    file->LD_SETFREE(file->LD_GETFREE());
  }

  testsupport::TempDir dir_;
  const std::string path_ = dir_.File("QVT1DM00.REL");
};

TEST_F(RecordFileDamageTest, DamagedFilesEndInReports) {
  const DamageCase cases[] = {
      {"slot size off the record length", 32, Le16(64), Action::kOpen, dvdb51::kOpOpen, 7},
      {"record length 0", 34, Le16(0), Action::kOpen, dvdb51::kOpOpen, 7},
      {"end beyond the file", 40, Le32(0x10000), Action::kOpen, dvdb51::kOpOpen, 10},
      {"end off a slot boundary", 40, Le32(130), Action::kOpen, dvdb51::kOpOpen, 10},
      {"free-list head off the slots", 36, Le32(100), Action::kOpen, dvdb51::kOpOpen, 15},
      {"file too short for a header", -1, {}, Action::kOpen, dvdb51::kOpOpen, 8},
      {"free slot linked to itself", 512 + 2, Le32(512), Action::kGetFree, dvdb51::kOpGetFree, 15},
      {"free slot in use", 512, Le16(5), Action::kGetFree, dvdb51::kOpGetFree, 12},
      {"free slot linked off the slots", 512 + 2, Le32(0x7FFF0000), Action::kGetFree,
       dvdb51::kOpGetFree, 15},
      {"chain looping back", 384 + 2, Le32(256), Action::kReadChain, dvdb51::kOpRead, 16},
      {"chain linked off the slots", 256 + 2, Le32(130), Action::kReadChain, dvdb51::kOpRead, 16},
      {"chain into a first slot", 256 + 2, Le32(128), Action::kReadChain, dvdb51::kOpRead, 16},
      {"chain looping, rewritten longer", 384 + 2, Le32(256), Action::kWriteChain, dvdb51::kOpWrite,
       16},
      {"chain looping, freed", 384 + 2, Le32(256), Action::kFreeChain, dvdb51::kOpSetFree, 16},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile();
    if (c.offset < 0) {
      std::filesystem::resize_file(path_, 20);
    } else {
      PatchBytes(path_, c.offset, c.bytes);
    }
    std::vector<unsigned char> buffer(2000);
    const Report report = ReportOf([&] {
      SharedFile file = OpenShared(path_);
      int length = 2000;
      switch (c.action) {
        case Action::kOpen:
          break;
        case Action::kGetFree:
          (void)file->LD_GETFREE();
          break;
        case Action::kReadChain:
          (void)file->LD_READCHAIN(128, buffer.data(), &length);
          break;
        case Action::kWriteChain:
          file->LD_WRITECHAIN(128, buffer.data(), 1000);
          break;
        case Action::kFreeChain:
          (void)file->LD_FREECHAIN(128);
          break;
      }
    });
    EXPECT_EQ(report.operation, c.operation);
    EXPECT_EQ(report.code, c.code);
    // The header lock went with the report.
    EngineFile probe;
    ASSERT_EQ(probe.register_file(path_, EngineFile::kShareDenyNone), 0);
    const int owner = 0;
    EXPECT_EQ(probe.lock_record(0, &owner), 0);
  }
}

}  // namespace
