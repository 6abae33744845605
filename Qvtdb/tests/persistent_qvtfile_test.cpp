// persistent_QVTFile: stored objects written through a buffered FileHandle read back
// alike, and reading past the end is an error.
#include "Qvtdb/files/persistent_qvtfile.h"

#include <gtest/gtest.h>

#include <memory>

#include "Qvtdb/engine_errors.h"
#include "Qvtdb/tests/file_test_util.h"
#include "testsupport/child_process.h"

namespace {

// The writing store is gone before the file is rewound, so the objects are loaded through a fresh
// store that shares nothing but the FileHandle. They come back in the order they were flushed.
TEST(PersistentQVTFile, ObjectsRoundTripThroughAFile) {
  testsupport::TempDir dir;
  const std::string path = dir.File("store.bin");
  qvtdb_test::WriteBytes(path, "");
  FileHandle file;
  ASSERT_EQ(file.Open(path.c_str(), FileHandle::kShareDenyNone, 16), 0);
  {
    persistent_QVTFile store(&file);
    EXPECT_TRUE(store.IsBinary());
    QVTFileError first("first error with a text longer than the buffer", 6);
    QVTFileError second("second", 9);
    first.flush(store);
    second.flush(store);
  }
  file.Rewind();
  persistent_QVTFile store(&file);
  for (const char* text : {"first error with a text longer than the buffer", "second"}) {
    std::unique_ptr<persistent> loaded = persistent::load(store);
    // load returns the base type; the cast proves that the stored class was restored, and a null
    // result ends the test before it is dereferenced.
    auto* error = dynamic_cast<QVTFileError*>(loaded.get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->ErrorText(), text);
  }
  // Zero means the two loads consumed exactly what the two flushes wrote, so the following readint
  // finds no byte left and must throw.
  EXPECT_EQ(store.BytesLeft(), 0);
  std::int32_t value = 0;
  EXPECT_THROW(store.readint(&value), QVTError);
}

TEST(PersistentQVTFile, ShortReadIsReadBeyondEof) {
  testsupport::TempDir dir;
  const std::string path = dir.File("short.bin");
  qvtdb_test::WriteBytes(path, "abc");
  FileHandle file;
  ASSERT_EQ(file.Open(path.c_str(), FileHandle::kShareDenyNone, 16), 0);
  persistent_QVTFile store(&file);
  char buffer[8];
  // Four bytes are requested and three exist; a partial read must raise the error rather than
  // return a short result.
  EXPECT_EQ(qvtdb_test::ErrorTextOf([&] { store.read(buffer, 4, 1); }),
            "persistent - read beyond EOF");
}

}  // namespace
