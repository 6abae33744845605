// FileView and File::Reserve: a view shows what another open of the file writes, without a
// read; Reserve lengthens a short file with zeros and leaves a longer one as it is.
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
