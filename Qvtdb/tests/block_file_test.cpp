// Tests of the block file: blocks stored, replaced in place, read back after reopening
// and deleted; names without regard to case and never matching a longer name; names too
// long for an index key refused.
#include "Qvtdb/index/block_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "Qvtdb/index/dbkey_request.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/tests/file_test_util.h"
#include "testsupport/child_process.h"

namespace {

// The tests reach the block file through blocks_, which Reopen replaces, so a test can read back
// what an earlier object wrote. Write, Read and PositionOf wrap its calls; Read and PositionOf
// also ask RecordInfo for the length and the position of the stored block.
class BlockFileTest : public ::testing::Test {
 protected:
  BlockFileTest() : base_(dir_.File("BLOCKS")) {
    BlockFile creator;
    creator.Create(base_.c_str(), 40);
    Reopen();
  }
  void Reopen() {
    // The assignment destroys the old BlockFile before Open runs on the new one, so later reads
    // cannot lean on anything the old object held in memory.
    blocks_ = std::make_unique<BlockFile>();
    EXPECT_EQ(blocks_->Open(base_.c_str(), FileHandle::kShareDenyNone, 4, 2), 0);
  }
  int Write(const char* name, const std::string& data) {
    return blocks_->Write(name, data.data(), static_cast<int>(data.size()));
  }
  // The block's bytes, or "<none>".
  std::string Read(const char* name) {
    std::unique_ptr<char[]> block(blocks_->Read(name, nullptr));
    if (!block) return "<none>";
    DBKeyRequest request(static_cast<std::int32_t>(std::string(name).size()) + 1);
    // RecordInfo gets the name in upper case here, while BlockFile::Read above got it as the
    // caller wrote it. The cast to unsigned char is needed because toupper is undefined for
    // negative char values.
    for (std::size_t i = 0; name[i] != 0; ++i)
      request.KeyBytes()[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    BlockRecordHeader header;
    EXPECT_EQ(blocks_->RecordInfo(&request, &header), 0);
    // header.marker serves as the block's length, so bytes of value zero inside a block would be
    // compared too.
    return std::string(block.get(), static_cast<std::size_t>(header.marker));
  }
  // The name is copied unchanged, so callers pass it in upper case. The result 0 means not found,
  // which is why the test asserts a position other than 0 before comparing.
  std::int64_t PositionOf(const char* name) {
    DBKeyRequest request(static_cast<std::int32_t>(std::string(name).size()) + 1);
    std::memcpy(request.KeyBytes(), name, std::string(name).size());
    BlockRecordHeader header;
    return blocks_->RecordInfo(&request, &header) == 0 ? request.Position() : 0;
  }

  // The order matters: base_ is built from dir_, and blocks_, declared last, is destroyed before
  // the folder.
  testsupport::TempDir dir_;
  std::string base_;
  std::unique_ptr<BlockFile> blocks_;
};

TEST_F(BlockFileTest, BlocksAreStoredReplacedAndDeleted) {
  const std::string big(1000, 'x');  // 25 slots of 40 bytes
  EXPECT_NE(Write("Kunden", "first version of a block"), 0);
  EXPECT_NE(Write("KUNDENLISTE", big), 0);
  EXPECT_NE(Write("KU", "short"), 0);
  const std::int64_t position = PositionOf("KUNDEN");
  ASSERT_NE(position, 0);

  // Same name in another case: replaced in place, result 0.
  EXPECT_EQ(Write("kunden", "second"), 0);
  EXPECT_EQ(PositionOf("KUNDEN"), position);
  // The new block has 6 bytes where the old one had 24, so a length left from the first version
  // would show here.
  EXPECT_EQ(Read("KUNDEN"), "second");
  EXPECT_EQ(Read("KundenListe"), big);
  EXPECT_EQ(Read("ku"), "short");
  EXPECT_EQ(Read("KUND"), "<none>");  // a prefix of names is no name

  Reopen();
  EXPECT_EQ(Read("Kunden"), "second");
  EXPECT_EQ(blocks_->Delete("kunden"), 0);
  EXPECT_EQ(Read("KUNDEN"), "<none>");
  EXPECT_NE(blocks_->Delete("KUNDEN"), 0);
  EXPECT_EQ(Read("KUNDENLISTE"), big);

  // A given buffer receives the block.
  char buffer[6] = {};
  // With a buffer given, the result is that buffer and must not be freed, unlike the array that a
  // null buffer yields.
  EXPECT_EQ(blocks_->Read("KU", buffer), buffer);
  EXPECT_EQ(std::string(buffer, 5), "short");
}

TEST_F(BlockFileTest, RefusesNamesLongerThanAKey) {
  const std::string longest(BlockFile::kMaxBlockName, 'N');
  EXPECT_NE(Write(longest.c_str(), "fits"), 0);
  EXPECT_EQ(Read(longest.c_str()), "fits");
  const std::string too_long(BlockFile::kMaxBlockName + 1, 'N');
  EXPECT_NE(qvtdb_test::ErrorTextOf([&] { Write(too_long.c_str(), "no"); })
                .find("Blockname laenger als 127 Zeichen"),
            std::string::npos);
}

TEST_F(BlockFileTest, UnopenedFileRaises) {
  BlockFile closed;
  EXPECT_NE(qvtdb_test::ErrorTextOf([&] { closed.Read("A", nullptr); }), "<no error>");
  BlockFile missing;
  EXPECT_NE(qvtdb_test::ErrorTextOf(
                [&] { missing.Open(dir_.File("NONE").c_str(), FileHandle::kShareDenyNone, 0, 0); }),
            "<no error>");
}

}  // namespace
