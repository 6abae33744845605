// FileHandle: open states and results, share codes, buffered and positional I/O with the
// end and position rules, Commit, whole-file blocks, and the exact English error texts.
#include "Qvtdb/files/file_handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Qvtdb/engine_errors.h"
#include "Qvtdb/tests/file_test_util.h"
#include "testsupport/child_process.h"
#include "testsupport/file_kill.h"

namespace {

using qvtdb_test::ErrorTextOf;
using qvtdb_test::ReadBytes;
using qvtdb_test::WriteBytes;

// Each test writes its file with WriteBytes, opens it through a FileHandle and compares what the
// handle reports with what ReadBytes finds on disk. The buffer size given to Open selects the way
// the data takes: without one, transfers are unbuffered; with one, writes can wait in the buffer
// until the handle flushes or closes. FRead and FWrite go on from the handle's position unless a
// position is passed as the last argument. Errors are raised as exceptions, whose texts
// ErrorTextOf collects.
class FileHandleTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  testsupport::TempDir dir_;
};

TEST_F(FileHandleTest, OpenStatesAndResults) {
  const std::string missing = Path("missing.txt");
  FileHandle handle;
  EXPECT_EQ(handle.GetStatus(), FileHandle::kStateNeverOpened);
  // With true as the fourth argument a failed open returns its result; without it the same failure
  // is raised, as the error text test shows. The failure leaves the handle in its first state, not
  // in the closed one.
  EXPECT_EQ(handle.Open(missing.c_str(), FileHandle::kShareDenyNone, 0, true),
            FileHandle::kNotFound);
  EXPECT_EQ(handle.GetStatus(), FileHandle::kStateNeverOpened);
  EXPECT_EQ(handle.IsValid(), 0);

  // The count covers handles beyond this one, so the test compares it with its value before the
  // open and not with a fixed number.
  const int before = FileHandle::OpenHandleCount();
  WriteBytes(Path("a.txt"), "abc");
  EXPECT_EQ(handle.Open(Path("a.txt").c_str(), FileHandle::kShareDenyNone), FileHandle::kOpened);
  EXPECT_EQ(handle.GetStatus(), FileHandle::kStateOpen);
  EXPECT_EQ(handle.IsValid(), 1);
  EXPECT_EQ(handle.GetShareFlag(), 1);
  EXPECT_EQ(handle.GetShareMode(), 3u);
  EXPECT_FALSE(handle.IsReadOnly());
  EXPECT_EQ(FileHandle::OpenHandleCount(), before + 1);
  handle.Close();
  EXPECT_EQ(handle.GetStatus(), FileHandle::kStateClosed);
  EXPECT_EQ(FileHandle::OpenHandleCount(), before);
  handle.Close();  // again: nothing happens
  EXPECT_EQ(FileHandle::OpenHandleCount(), before);
}

TEST_F(FileHandleTest, ShareCodesMapToSystemShareBits) {
  // The multiples of 16 give code / 16 - 1: 16 gives 0, 32 gives 1, 48 gives 2 and 64 gives 3.
  // Codes 17 and 19 show that bits can be added to 16 directly: 16 + 1 gives 1, 16 + 3 gives 3.
  struct Case {
    int code;
    unsigned bits;
  } cases[] = {{64, 3}, {32, 1}, {48, 2}, {16, 0}, {19, 3}, {17, 1}};
  WriteBytes(Path("s.txt"), "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FileHandle handle;
    ASSERT_EQ(handle.Open(Path("s.txt").c_str(), c.code), FileHandle::kOpened);
    EXPECT_EQ(handle.GetShareMode(), c.bits);
  }
}

TEST_F(FileHandleTest, ExclusiveOpenRefusesOthersAndDenyWriteLeavesThemReading) {
  const std::string path = Path("x.REL");
  WriteBytes(path, "data");
  {
    // The owner lives only in this block. Its exclusive open has to end before the deny-write open
    // below, which would be refused otherwise.
    FileHandle owner;
    ASSERT_EQ(owner.Open(path.c_str(), FileHandle::kShareExclusive), FileHandle::kOpened);
    FileHandle other;
    EXPECT_EQ(other.Open(path.c_str(), FileHandle::kShareDenyNone, 0, true),
              FileHandle::kOpenFailed);
    // The message and the reason follow each other without a separator, and the test holds the
    // text to exactly that.
    EXPECT_EQ(ErrorTextOf([&] { other.Open(path.c_str(), FileHandle::kShareDenyNone); }),
              "FileHandle::Open () : Datei : " + path +
                  "open failedthe file is in use by another open file");
  }
  FileHandle writerDenier;
  ASSERT_EQ(writerDenier.Open(path.c_str(), FileHandle::kShareDenyWrite), FileHandle::kOpened);
  // The reader asks for no restriction, but another handle denies writing. Open then succeeds with
  // read access only, so callers must ask IsReadOnly before they write.
  FileHandle reader;
  ASSERT_EQ(reader.Open(path.c_str(), FileHandle::kShareDenyNone), FileHandle::kOpened);
  EXPECT_TRUE(reader.IsReadOnly());
}

TEST_F(FileHandleTest, ErrorTextsAreExact) {
  const std::string missing = Path("missing.txt");
  const std::string empty = Path("empty.txt");
  WriteBytes(empty, "");
  FileHandle openMissing;
  // This handle never gets a file; the calls on it below must fail with an error that still names
  // the path of the failed open.
  FileHandle closed;
  closed.Open(missing.c_str(), FileHandle::kShareDenyNone, 0, true);  // keeps its name
  FileHandle unbuffered;
  ASSERT_EQ(unbuffered.Open(empty.c_str(), FileHandle::kShareDenyNone), 0);
  FileHandle buffered;
  ASSERT_EQ(buffered.Open(empty.c_str(), FileHandle::kShareDenyNone, 64), 0);
  char byte = 0;
  const std::string prefix = "FileHandle::";

  // The calls run while the table is being built, so each handle must be in its state before this
  // point; the loop only compares texts. The method named in a text need not be the one called:
  // FRead with a position reports "Read", QueryLockOwner reports "FLock" and UnlockApplication
  // reports "UnlockHandle".
  struct Case {
    const char* what;
    std::string expected;
    std::string got;
  } cases[] = {
      {"Open of a missing file",
       prefix + "Open () : Datei : " + missing + "file not foundNo such file or directory",
       ErrorTextOf([&] { openMissing.Open(missing.c_str(), FileHandle::kShareDenyNone); })},
      {"buffered read at the end", prefix + "FRead () : Datei : " + empty + "end of file",
       ErrorTextOf([&] { buffered.FRead(&byte, 1); })},
      {"Get unbuffered", prefix + "Get () : Datei : " + empty + "invalid with unbuffered file",
       ErrorTextOf([&] {
         SString line;
         unbuffered.Get(line);
       })},
      {"positional read without a file", prefix + "Read () : Datei : " + missing + "swap failed",
       ErrorTextOf([&] { closed.FRead(&byte, 1, 0); })},
      {"lock query without a file", prefix + "FLock () : Datei : " + missing + "swap failed",
       ErrorTextOf([&] { closed.QueryLockOwner(0); })},
      {"lock list without a file", prefix + " () : Datei : " + missing + "swap failed",
       ErrorTextOf([&] { closed.QueryFileLocks(nullptr); })},
      {"owner unlock without a file",
       prefix + "UnlockHandle () : Datei : " + missing + "swap failed",
       ErrorTextOf([&] { closed.UnlockApplication(nullptr); })},
      {"negative seek", prefix + "FSeek () : Datei : " + empty + "seek failed",
       ErrorTextOf([&] { unbuffered.FSeek(-1); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.expected);
  }

  // The handle is still at the end of the empty file after the failed read in the table, so the
  // same read fails again and shows the class and code of the error.
  try {
    buffered.FRead(&byte, 1);
    FAIL() << "no error";
  } catch (const QVTFileError& e) {
    EXPECT_EQ(e.ErrorClass(), 2);
    EXPECT_EQ(e.ErrorCode(), qvtdb::kMsgEndOfFile);
  }
}

TEST_F(FileHandleTest, EmptyFileIsAtItsEndAtOnce) {
  WriteBytes(Path("e.txt"), "");
  FileHandle handle;
  ASSERT_EQ(handle.Open(Path("e.txt").c_str(), FileHandle::kShareDenyNone, 16), 0);
  EXPECT_EQ(handle.FEof(), 1);
  handle.FWrite("hello", 5);
  handle.Rewind();
  EXPECT_EQ(handle.FEof(), 0);
  // Eight zero bytes leave room for the five that are read and a terminating zero, which the
  // string comparison needs.
  char text[8] = {};
  EXPECT_EQ(handle.FRead(text, 8), 5);
  EXPECT_STREQ(text, "hello");
  // A read that asked for 8 and got the last 5 already puts the handle at the end; no further read
  // is needed to notice it.
  EXPECT_EQ(handle.FEof(), 1);
}

TEST_F(FileHandleTest, BufferedWritesCountInFilePosBeforeAnyFlush) {
  WriteBytes(Path("w.txt"), "");
  FileHandle handle;
  ASSERT_EQ(handle.Open(Path("w.txt").c_str(), FileHandle::kShareDenyNone, 64), 0);
  // Ten bytes fit into the buffer of 64, so nothing forces them out before Close.
  handle.FWrite("0123456789", 10);
  EXPECT_EQ(handle.FilePos(), 10);
  EXPECT_EQ(ReadBytes(Path("w.txt")), "");  // still in the buffer
  EXPECT_EQ(handle.FileSize(), 10);         // pending writes count
  handle.Close();
  EXPECT_EQ(ReadBytes(Path("w.txt")), "0123456789");
}

TEST_F(FileHandleTest, BufferedTransfersAcrossBufferBoundaries) {
  const std::string path = Path("b.txt");
  std::string data;
  for (int i = 0; i < 100; ++i) data += static_cast<char>('A' + i % 26);
  WriteBytes(path, "");
  // The sizes cover no buffer (0), buffers smaller than one piece of 9 bytes (1 and 7), one that
  // the eighth piece overruns (7 * 9 = 63, one byte free of 64) and one that holds all 100 bytes.
  for (int bufferSize : {0, 1, 7, 64, 4096}) {
    SCOPED_TRACE(bufferSize);
    FileHandle handle;
    ASSERT_EQ(handle.Open(path.c_str(), FileHandle::kShareDenyNone, bufferSize), 0);
    for (std::size_t at = 0; at < data.size(); at += 9)
      handle.FWrite(data.data() + at, static_cast<int>(std::min<std::size_t>(9, data.size() - at)));
    handle.Rewind();
    std::string back(data.size(), '\0');
    int got = 0;
    // The end has to be tested before each read, since a buffered read at the end raises an error.
    // Pieces of 13 do not line up with the 9 written or with the buffers: seven reads give 91
    // bytes, the eighth the last 9.
    while (got < static_cast<int>(back.size()) && !handle.FEof())
      got += handle.FRead(back.data() + got, std::min(13, static_cast<int>(back.size()) - got));
    EXPECT_EQ(got, 100);
    EXPECT_EQ(back, data);
    handle.Close();
    EXPECT_EQ(ReadBytes(path), data);
  }
}

TEST_F(FileHandleTest, WritingAfterReadingContinuesAtTheFirstUnreadByte) {
  const std::string path = Path("rw.txt");
  WriteBytes(path, "abcdefghij");
  FileHandle handle;
  ASSERT_EQ(handle.Open(path.c_str(), FileHandle::kShareDenyNone, 8), 0);
  char three[3];
  ASSERT_EQ(handle.FRead(three, 3), 3);  // the buffer has read ahead
  EXPECT_EQ(handle.FilePos(), 3);
  EXPECT_EQ(handle.FileSize(), 10);  // does not lose the bytes read ahead
  char next = 0;
  ASSERT_EQ(handle.FRead(&next, 1), 1);
  EXPECT_EQ(next, 'd');
  // Four bytes have been read, so the write must land on offsets 4 and 5, replace "ef" and leave
  // the position at 6, although the buffer had already taken in more of the file.
  handle.FWrite("XY", 2);
  EXPECT_EQ(handle.FilePos(), 6);
  handle.Close();
  EXPECT_EQ(ReadBytes(path), "abcdXYghij");
}

TEST_F(FileHandleTest, PositionalIo) {
  const std::string path = Path("p.bin");
  WriteBytes(path, "");
  FileHandle handle;
  ASSERT_EQ(handle.Open(path.c_str(), FileHandle::kShareDenyNone), 0);
  // Writing at 6 in an empty file comes first on purpose: the second write then fills offsets 0 to
  // 5, and the size is 6 + 5 = 11.
  handle.FWrite("world", 5, 6);
  handle.FWrite("hello ", 6, 0);
  EXPECT_EQ(handle.FileSize(), 11);
  char text[16] = {};
  EXPECT_EQ(handle.FRead(text, 5, 6), 5);
  EXPECT_STREQ(text, "world");
  // Only offsets 8 to 10 are left, so a request for 16 bytes returns 3 and raises no error.
  EXPECT_EQ(handle.FRead(text, 16, 8), 3);  // short at the end
  handle.FSeek(6);
  EXPECT_EQ(handle.FilePos(), 6);
  EXPECT_EQ(ReadBytes(path), std::string("hello world"));
}

TEST_F(FileHandleTest, CommitRefusesWhileLocksExist) {
  const std::string path = Path("c.REL");
  WriteBytes(path, "0123456789");
  FileHandle never;
  // The result 4 covers two cases: a handle that never had a file, and below an open one with a
  // lock on it.
  EXPECT_EQ(never.Commit(), 4);
  FileHandle handle;
  ASSERT_EQ(handle.Open(path.c_str(), FileHandle::kShareDenyNone), 0);
  LockOwner owner("A");
  ASSERT_EQ(handle.FLock(3, &owner), 0);
  EXPECT_EQ(handle.Commit(), 4);
  // The refused commit must leave the handle open, or the unlock that follows could not work.
  EXPECT_EQ(handle.IsValid(), 1);
  ASSERT_EQ(handle.FUnlock(3, &owner), 0);
  // The write starts right at the old end, so the size after a successful commit is 10 + 2 = 12,
  // read through the same handle.
  handle.FWrite("ab", 2, 10);
  EXPECT_EQ(handle.Commit(), 0);
  EXPECT_EQ(handle.FileSize(), 12);
}

TEST_F(FileHandleTest, WholeFileBlocks) {
  const std::string path = Path("block.dat");
  FileHandle saver;
  // The length is passed because the block contains a zero byte, where a plain string would end.
  saver.BSave(path.c_str(), "block\0data", 10);
  saver.Close();
  EXPECT_EQ(ReadBytes(path), std::string("block\0data", 10));

  FileHandle loader;
  int size = 0;
  char* whole = loader.BLoad(path.c_str(), &size);
  EXPECT_EQ(size, 10);
  // The eleventh byte checks the zero that BLoad puts behind the 10 bytes of the file; it is not
  // counted in size.
  EXPECT_EQ(std::string(whole, 11), std::string("block\0data\0", 11));
  // With 0 and 0 nothing is loaded: the call returns the block loaded last, which is the whole
  // file here and the piece after the next load.
  EXPECT_EQ(loader.BLoad(0, 0), whole);
  // "block" and its zero byte take offsets 0 to 5, so 4 bytes from offset 6 are "data", again with
  // a zero behind them.
  char* piece = loader.BLoad(6, 4);
  EXPECT_STREQ(piece, "data");
  EXPECT_EQ(loader.BLoad(0, 0), piece);
  // Loading the piece did not release the first block, so the caller unloads each of the two.
  FileHandle::BUnload(whole);
  FileHandle::BUnload(piece);

  FileHandle missing;
  EXPECT_EQ(
      ErrorTextOf([&] { missing.BLoad(Path("none").c_str(), nullptr); }),
      "FileHandle::BLoad () : Datei : " + Path("none") + "file not foundNo such file or directory");
}

// A save killed at any of its writes leaves the old content or the new one, whole, and
// reports its failure; the shortcut texts, the debugger's status and the text box's file
// are all saved this way.
TEST_F(FileHandleTest, ABlockSaveKilledAtAnyWriteLeavesTheOldFileOrTheNew) {
  const std::string path = Path("SHORTKEY.TXT");
  // The two contents differ in letter and length, so a cut or mixed file equals neither of them.
  const std::string before(5000, 'a');
  const std::string after(9000, 'n');
  bool failed = false;
  const int steps = testsupport::ForEveryKill(
      [&] { WriteBytes(path, before); },
      [&] {
        FileHandle saver;
        // The flag is shared by all runs and has to be cleared before each save, or a failure from
        // an earlier run would count for this one.
        failed = false;
        try {
          saver.BSave(path.c_str(), after.data(), static_cast<int>(after.size()));
        } catch (const QVTError&) {
          failed = true;
        }
      },
      [&](int kill_at) {
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == before || now == after) << "killed at " << kill_at << ": " << now.size() << " bytes";
        // A failure reported with the new content in place is allowed; the old content without a
        // reported failure is not.
        EXPECT_TRUE(failed || now == after) << "killed at " << kill_at << " without a failure";
      },
      [&] {
        EXPECT_FALSE(failed);
        EXPECT_EQ(ReadBytes(path), after);
      });
  // The lower bound makes sure that the save really was interrupted at several points and the
  // checks above did run.
  EXPECT_GE(steps, 3);
}

TEST_F(FileHandleTest, FileObjectsComeFromTheLibrarysAllocator) {
  std::unique_ptr<FileHandle> handle(new FileHandle);
  WriteBytes(Path("n.txt"), "n");
  EXPECT_EQ(handle->Open(Path("n.txt").c_str(), FileHandle::kShareDenyNone), 0);
  // The plain pointer keeps the address after the object is gone; from then on it may only be
  // passed as a value.
  const FileHandle* kept = handle.get();
  EXPECT_TRUE(IsValidFileHandle(kept));
  handle.reset();
  // A stale pointer is refused without being read through (AddressSanitizer would see it).
  EXPECT_FALSE(IsValidFileHandle(kept));
  EXPECT_FALSE(IsValidFileHandle(nullptr));
}

}  // namespace
