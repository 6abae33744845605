// C streams opened through the platform layer: fopen's modes, names found without regard
// to letter case, refusals (missing file, folder, unknown mode, a failing seam), and
// streams that a started program does not inherit.
#include "platform/files/c_stream.h"

#include <fcntl.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/file_system_calls.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

// Opens streams in a fresh temporary folder and compares what fopen's modes leave in the files.
// Write goes through OpenNativeStream, the function under test, while Content reads the bytes back
// with a plain ifstream, so an error in the stream layer cannot cancel itself out. The last test
// puts its own calls object behind the layer to see the flags of an open and to make one fail.
class CStreamTest : public ::testing::Test {
 protected:
  // A file that cannot be opened also gives an empty string, so comparing with "" would not prove
  // that the file exists.
  std::string Content(const std::string& name) const {
    std::ifstream in(tmp_.File(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A failed ASSERT_NE leaves only this helper, and the calling test runs on. The result of fclose
  // counts too, because buffered bytes may reach the file only there.
  void Write(const std::string& name, const char* mode, const std::string& text) {
    std::FILE* stream = OpenNativeStream(tmp_.File(name), mode);
    ASSERT_NE(stream, nullptr) << mode;
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), stream), text.size());
    EXPECT_EQ(std::fclose(stream), 0);
  }
  testsupport::TempDir tmp_;
};

TEST_F(CStreamTest, ModesCreateTruncateAppendAndUpdateAsFopenDoes) {
  Write("a.txt", "wb", "first");
  Write("a.txt", "w", "new");
  EXPECT_EQ(Content("a.txt"), "new");
  Write("a.txt", "ab", "+more");
  EXPECT_EQ(Content("a.txt"), "new+more");

  // Update mode does not truncate: of the 8 bytes "new+more" one is overwritten at offset 0 and 7
  // stay.
  std::FILE* update = OpenNativeStream(tmp_.File("a.txt"), "r+b");
  ASSERT_NE(update, nullptr);
  // Four zeroed bytes for three read, so the last one ends the string.
  char head[4] = {};
  EXPECT_EQ(std::fread(head, 1, 3, update), 3u);
  EXPECT_STREQ(head, "new");
  // C requires a positioning call between reading and writing on one update stream; without it the
  // write would be undefined.
  EXPECT_EQ(std::fseek(update, 0, SEEK_SET), 0);
  EXPECT_EQ(std::fwrite("N", 1, 1, update), 1u);
  EXPECT_EQ(std::fclose(update), 0);
  EXPECT_EQ(Content("a.txt"), "New+more");
}

TEST_F(CStreamTest, RefusalsGiveNull) {
  Write("there.txt", "wb", "x");
  struct Case {
    std::string path;
    const char* mode;
  };
  // there.txt exists, so the rows with "q" and "" can fail only because of the mode.
  const Case cases[] = {
      {tmp_.File("missing.txt"), "rb"},  // reading needs the file
      {tmp_.path(), "rb"},               // a folder is no file
      {tmp_.File("there.txt"), "q"},     // no fopen mode
      {tmp_.File("there.txt"), ""},
      {tmp_.File("there.txt"), "wx"},    // exclusive create of a taken name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.mode);
    std::FILE* stream = OpenNativeStream(c.path, c.mode);
    EXPECT_EQ(stream, nullptr);
    if (stream != nullptr) std::fclose(stream);
  }
  EXPECT_EQ(OpenNativeStream(tmp_.File("x"), nullptr), nullptr);
  EXPECT_EQ(Content("there.txt"), "x") << "no refused open touched the file";
}

TEST_F(CStreamTest, OpenStreamFindsTheNameInAnyLetterCase) {
  Write("Quelle.DV", "wb", "PROGRAM");
  std::FILE* stream = OpenStream(tmp_.File("QUELLE.dv"), "rb");
  ASSERT_NE(stream, nullptr);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, 7, stream), 7u);
  EXPECT_STREQ(text, "PROGRAM");
  EXPECT_EQ(std::fclose(stream), 0);
}

TEST_F(CStreamTest, TheOpenGoesThroughTheSeamAndIsNotInherited) {
  // Counts each open and keeps its flags, then refuses or hands on to the base class, so an
  // accepted open makes a real file. A refusal is a negative error number, not errno.
  struct RefusingCalls : FileSystemCalls {
    int opens = 0;
    int flags = 0;
    bool refuse = false;
    int Open(const char* native_path, int open_flags, unsigned mode) override {
      ++opens;
      flags = open_flags;
      return refuse ? -EACCES : FileSystemCalls::Open(native_path, open_flags, mode);
    }
  } calls;
  // Declared after calls and so destroyed before it: the object outlives the seam that was given
  // its address.
  ScopedFileSystemCalls seam(&calls);
  std::FILE* stream = OpenNativeStream(tmp_.File("seen.txt"), "w");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(std::fclose(stream), 0);
  EXPECT_EQ(calls.opens, 1);
  EXPECT_NE(calls.flags & O_CLOEXEC, 0) << "a started program must not inherit the stream";
  // The first open created the file, so null now comes from the refusal, and a count of 2 shows
  // one further attempt without a retry.
  calls.refuse = true;
  EXPECT_EQ(OpenNativeStream(tmp_.File("seen.txt"), "rb"), nullptr);
  EXPECT_EQ(calls.opens, 2);
}

}  // namespace
}  // namespace platform
