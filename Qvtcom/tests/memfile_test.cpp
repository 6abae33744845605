// QVTMemFile: growth in 8192-byte steps, reads at the end of the data, overwriting,
// Attach and Detach, and the memory-file store's refusal to read past the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"

namespace {

TEST(MemFile, GrowsInStepsStrictlyAboveTheEnd) {
  struct Case {
    std::uint32_t bytes;
    std::uint32_t capacity;
  };
  // Capacity is the next multiple of 8192 strictly above the size: exactly 8192 bytes already take
  // 16384, and 20000 take 3 * 8192 = 24576.
  const Case cases[] = {{1, 8192}, {8191, 8192}, {8192, 16384}, {8193, 16384}, {20000, 24576}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    QVTMemFile file;
    const std::vector<char> data(c.bytes, 'a');
    EXPECT_EQ(file.Write(data.data(), c.bytes), c.bytes);
    EXPECT_EQ(file.Capacity(), c.capacity);
    EXPECT_EQ(file.Size(), c.bytes);
  }
}

TEST(MemFile, ManySmallWritesKeepTheData) {
  QVTMemFile file;
  // 5000 * 4 = 20000 bytes pass both 8192 and 16384, so the buffer has to grow with data in it; a
  // growth that lost the old contents would show when reading back.
  for (std::uint32_t i = 0; i < 5000; ++i) ASSERT_EQ(file.Write(&i, 4), 4u);
  file.Rewind();
  for (std::uint32_t i = 0; i < 5000; ++i) {
    std::uint32_t value = 0;
    ASSERT_EQ(file.ReadInt(&value), 4u);
    ASSERT_EQ(value, i);
  }
  EXPECT_EQ(file.Capacity(), 24576u);
}

TEST(MemFile, ReadsStopAtTheEndOfTheData) {
  QVTMemFile file;
  file.Write("0123456789", 10);
  file.Rewind();
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, 5), 5u);
  // A read across the end is cut short, not refused: 10 - 5 leaves 5 of the 8 bytes asked for.
  EXPECT_EQ(file.Read(buffer, 8), 5u);
  EXPECT_EQ(std::memcmp(buffer, "56789", 5), 0);
  EXPECT_EQ(file.Read(buffer, 8), 0u);

  file.Rewind();
  file.Read(buffer, 7);
  EXPECT_EQ(file.ReadInt(buffer), 0u);  // 3 bytes left: nothing is read
  // ReadInt takes all four bytes or none, so a refused call leaves the position where it was.
  EXPECT_EQ(file.Position(), 7u);
}

TEST(MemFile, WritingAfterRewindOverwritesAndKeepsTheSize) {
  QVTMemFile file;
  file.Write("abcdef", 6);
  file.Rewind();
  file.Write("XY", 2);
  // The size marks the end of the data, not the position, so two bytes written at the front do not
  // cut the file to 2.
  EXPECT_EQ(file.Size(), 6u);
  EXPECT_EQ(std::memcmp(file.Data(), "XYcdef", 6), 0);
}

TEST(MemFile, AttachDetachAndName) {
  QVTMemFile file("puffer");
  EXPECT_STREQ(file.Name(), "puffer");
  EXPECT_EQ(QVTMemFile().Name(), nullptr);
  file.Write("old", 3);
  void* buffer = std::malloc(4);
  std::memcpy(buffer, "new!", 4);
  // Attach takes the buffer over: the test does not free it afterwards, only what Detach returns.
  file.Attach(buffer, 4);
  EXPECT_EQ(file.Size(), 4u);
  // An attached buffer counts with its exact length; the 8192-byte steps come back at the next
  // growth.
  EXPECT_EQ(file.Capacity(), 4u);
  EXPECT_EQ(file.Position(), 0u);
  file.Write("NEW!+", 5);  // grows past the attached buffer
  EXPECT_EQ(file.Capacity(), 8192u);
  // Detach passes ownership to the caller and leaves the file empty, hence the free below.
  void* out = file.Detach();
  EXPECT_EQ(std::memcmp(out, "NEW!+", 5), 0);
  EXPECT_EQ(file.Size(), 0u);
  EXPECT_EQ(file.Data(), nullptr);
  std::free(out);
}

TEST(MemFile, WriteBeyondTheSizeLimitWritesNothing) {
  QVTMemFile file;
  const char byte = 'x';
  // The length alone is refused; the data is never touched.
  EXPECT_EQ(file.Write(&byte, QVTMemFile::kMaxSize + 1), 0u);
  EXPECT_EQ(file.Size(), 0u);
  // The refusal comes before any memory is taken.
  EXPECT_EQ(file.Capacity(), 0u);
}

TEST(MemFileStore, ReadingPastTheEndThrows) {
  QVTMemFile file;
  file.Write("12345678901234", 14);
  persistent_QVTMemFile store(file);  // rewinds
  char buffer[16];
  // Counts are in items: 3 items of 3 bytes use 9 of the 14 bytes and leave 5.
  EXPECT_EQ(store.read(buffer, 3, 3), 3u);
  try {
    store.read(buffer, 8, 1);  // 5 bytes left
    ADD_FAILURE() << "no error";
  } catch (const QVTError& e) {
    EXPECT_STREQ(e.ErrorText().GetData(), qvtcom::kReadBeyondEof);
  }
  // Five bytes would be enough for an integer, so this throws only because the failed read above
  // used up the rest.
  EXPECT_THROW(store.readint(buffer), QVTError);
  EXPECT_EQ(store.BytesLeft(), 0);
}

TEST(MemFileStore, WriteCountsItems) {
  QVTMemFile file;
  persistent_QVTMemFile store(file);
  const char data[12] = {};
  EXPECT_EQ(store.write(data, 4, 3), 3u);
  // An item size of zero must give 0 items, without a division by zero, and add nothing to the 12
  // bytes.
  EXPECT_EQ(store.write(data, 0, 3), 0u);
  EXPECT_EQ(file.Size(), 12u);
  EXPECT_TRUE(store.IsBinary());
}

}  // namespace
