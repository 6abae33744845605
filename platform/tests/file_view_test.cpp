// FileView and File::Reserve: a view shows what another open of the file writes, without a
// read, and keeps its place while it grows within its reserved addresses; Reserve
// lengthens a short file with zeros and leaves a longer one as it is.
#include "platform/files/file_view.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/child_process.h"

namespace platform {
namespace {

TEST(FileView, ShowsTheWritesOfAnotherOpenAtOnce) {
  testsupport::TempDir tmp;
  const std::string path = tmp.File("view.jnl");
  File writer;
  ASSERT_TRUE(writer.Open(path, OpenOptions{.write = true, .create = true}).ok());
  ASSERT_TRUE(writer.Reserve(32).ok());
  File reader;
  ASSERT_TRUE(reader.Open(path, OpenOptions{}).ok());
  FileView view;
  ASSERT_TRUE(FileView::Map(reader, 32, &view).ok());
  ASSERT_TRUE(reader.Close().ok());  // the view outlives the open it came from
  EXPECT_EQ(view.size(), 32u);
  EXPECT_EQ(view.data()[0], 0);
  for (const char* text : {"first", "second"}) {
    ASSERT_TRUE(writer.WriteAt(3, text, std::strlen(text)).ok());
    EXPECT_EQ(std::memcmp(view.data() + 3, text, std::strlen(text)), 0) << text;
  }
  FileView moved = std::move(view);
  EXPECT_FALSE(view.mapped());
  EXPECT_EQ(std::memcmp(moved.data() + 3, "second", 6), 0);
}

// A growing file's view keeps its addresses (and with them the pages already touched) until
// it outgrows its reservation; then it moves once, to room for more. Either way it shows
// every byte the file holds, old and new, and its stores reach the file.
TEST(FileView, GrowsInPlaceWithinItsReservationAndMovesBeyond) {
  testsupport::TempDir tmp;
  const std::string path = tmp.File("grow.rel");
  File file;
  ASSERT_TRUE(file.Open(path, OpenOptions{.write = true, .create = true}).ok());
  ASSERT_TRUE(file.WriteAt(3, "head", 4).ok());
  ASSERT_TRUE(file.Truncate(5000).ok());  // not a whole number of pages
  FileView view;
  ASSERT_TRUE(FileView::MapForWriting(file, 5000, &view).ok());
  const unsigned char* const first = view.data();
  struct Step {
    std::size_t length;
    bool moves;
  };
  // Sparse lengths: nothing is allocated, the view only reaches that far.
  const Step steps[] = {{9000, false}, {std::size_t{200} << 20, false},
                        {std::size_t{300} << 20, true}, {std::size_t{900} << 20, false}};
  const unsigned char* at = first;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.length);
    ASSERT_TRUE(file.Truncate(static_cast<std::int64_t>(step.length)).ok());
    ASSERT_TRUE(view.Extend(file, step.length).ok());
    EXPECT_EQ(view.size(), step.length);
    EXPECT_EQ(view.data() != at, step.moves);
    at = view.data();
    EXPECT_EQ(std::memcmp(view.data() + 3, "head", 4), 0);
    // The last byte, written by a call, shows; a store into the view reaches the file.
    const std::int64_t last = static_cast<std::int64_t>(step.length) - 1;
    ASSERT_TRUE(file.WriteAt(last, "t", 1).ok());
    EXPECT_EQ(view.data()[step.length - 1], 't');
    view.writable_data()[4999] = 'v';
    char back = 0;
    std::size_t got = 0;
    ASSERT_TRUE(file.ReadAt(4999, &back, 1, &got).ok());
    EXPECT_EQ(back, 'v');
  }
}

TEST(FileReserve, LengthensAShortFileAndKeepsALongOne) {
  struct Case {
    std::string before;
    std::int64_t reserved;
    std::string after;
  };
  const Case cases[] = {
      {"", 8, std::string(8, '\0')},
      {"abc", 8, std::string("abc") + std::string(5, '\0')},
      {"abcdefghij", 8, "abcdefghij"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    testsupport::TempDir tmp;
    const std::string path = tmp.File("reserve.bin");
    File file;
    ASSERT_TRUE(file.Open(path, OpenOptions{.write = true, .create = true}).ok());
    ASSERT_TRUE(file.WriteAt(0, c.before.data(), c.before.size()).ok());
    ASSERT_TRUE(file.Reserve(c.reserved).ok());
    EXPECT_EQ(testsupport::ReadWholeFile(path), c.after);
  }
}

}  // namespace
}  // namespace platform
