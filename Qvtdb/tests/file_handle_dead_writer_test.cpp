// Reads without a lock after a writer was killed inside its write. Fault guarded: the
// page mark of the dead writer stayed busy for good, and every later read of a page under
// it (in any process) copied a thousand times before it gave up waiting. Now a reader
// tells the dead writer's mark, clears it and returns the bytes as the writer left them.
#include <gtest/gtest.h>

#include <string>

#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/tests/child_test_support.h"
#include "Qvtdb/tests/file_test_util.h"
#include "platform/files/file.h"
#include "platform/files/page_write_marks.h"

namespace {

constexpr std::int64_t kPage = 4096;

// A handle that reads and writes through the file's mapping, as record files do.
class MappedFileHandle : public FileHandle {
 public:
  MappedFileHandle() { UseMapping(); }
};

std::string ReadMapped(const std::string& path, std::int64_t position, int n) {
  MappedFileHandle handle;
  if (handle.Open(path.c_str(), FileHandle::kShareDenyNone) != FileHandle::kOpened) return "";
  std::string bytes(static_cast<std::size_t>(n), '\0');
  bytes.resize(static_cast<std::size_t>(handle.FRead(bytes.data(), n, position)));
  return bytes;
}

std::uint64_t IdOf(const std::string& path) {
  platform::File file;
  return file.Open(path, platform::OpenOptions{}).ok() ? file.Id() : 0;
}

// args: path, offset, text. Marks the text's bytes as its write, writes the first half of
// the text, says "inside" and stays inside its write until it is killed.
QVT_TEST_CHILD(write_killed_inside) {
  platform::File file;
  CHILD_CHECK(file.Open(args.at(0), platform::OpenOptions{.write = true}).ok());
  const std::int64_t offset = std::stoll(args.at(1));
  const std::string& text = args.at(2);
  const platform::page_marks::Writing marked(file.Id(), offset, text.size());
  CHILD_CHECK(file.WriteAt(offset, text.data(), text.size() / 2).ok());
  std::cout << "inside" << std::endl;
  std::string never;
  std::getline(std::cin, never);
  return 0;
}

// args: path, offset, expected bytes. Reads them through a mapped handle.
QVT_TEST_CHILD(read_behind_dead_writer) {
  const std::string& expected = args.at(2);
  const std::int64_t offset = std::stoll(args.at(1));
  const int n = static_cast<int>(expected.size());
  CHILD_CHECK(ReadMapped(args.at(0), offset, n) == expected);
  CHILD_CHECK(!platform::page_marks::Take(IdOf(args.at(0)), offset, expected.size()).busy);
  return 0;
}

TEST(FileHandleDeadWriter, ReadersHereAndInAnotherProcessGetTheBytesTheKilledWriterLeft) {
  testsupport::TempDir dir;
  const std::string path = dir.File("records.dat");
  qvtdb_test::WriteBytes(path, std::string(2 * kPage, 'a'));
  // The write spans the end of page 0 and the start of page 1; it stops after its half.
  const std::string text(16, 'b');
  const std::int64_t offset = kPage - 8;

  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto writer = platform::ChildProcess::Start(
      testsupport::ChildArgv("write_killed_inside", {path, std::to_string(offset), text}),
      options);
  ASSERT_TRUE(writer.has_value());
  std::string line;
  ASSERT_TRUE(writer->ReadOutputLine(&line));
  ASSERT_EQ(line, "inside");
  const std::uint64_t id = IdOf(path);
  ASSERT_TRUE(platform::page_marks::Take(id, kPage - 4, 4).busy);
  ASSERT_TRUE(platform::page_marks::Take(id, kPage, 4).busy);
  ASSERT_TRUE(writer->Kill());
  ASSERT_EQ(writer->Wait(), platform::WaitResult::kSignalled);

  // Another process reads page 0 (the written half), this one page 1 (not yet written).
  child_test::ExpectChildSucceeds("read_behind_dead_writer",
                                  {path, std::to_string(kPage - 12), "aaaabbbbbbbb"});
  EXPECT_EQ(ReadMapped(path, kPage, 8), "aaaaaaaa");
  EXPECT_FALSE(platform::page_marks::Take(id, kPage - 4, 8).busy);
}

}  // namespace
