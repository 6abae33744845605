// The transfers through the current I/O object: what PRINT sends to the host's I/O
// call-back for each type; files opened, printed, read back and positioned; input from
// "STDIO"; pipes shared between handles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Dvrun/services/mac_stream.h"
#include "Dvrun/services/sig_io_obj.h"
#include "Dvrun/tasks/handle_table.h"

#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using test::ScriptFixture;

// Each value passes through a load, a PRRQ request and a PRCP completion of its own type. The
// order here is the order in which the test expects the texts. The LONG is -9000000000 because
// that does not fit into 32 bits, so a transfer that cut it down to an INT would print another
// number.
constexpr const char* kPrintProgram =
    ".segment DATA\n"
    "s: .strings 1\n"
    ".segment CONST\n"
    "hello: .text \"Hallo Welt\"\n"
    "big: .long -9000000000\n"
    "pi: .real 3.25\n"
    ".segment CODE\n"
    "main:\n"
    " SETSTDIO\n"
    " LOAD 65\n PRRQCHAR\n PRCPCHAR\n"
    " LOAD -42\n PRRQINT\n PRCPINT\n"
    " LOADLONG big\n PRRQLONG\n PRCPLONG\n"
    " LOADREAL pi\n PRRQREAL\n PRCPREAL\n"
    " LOADSTRINGCONST hello\n PRRQSTRING\n PRCPSTRING\n"
    " RETURN 0\n"
    ".entry MAIN VOID main\n";

// The answer function stands in for the host and collects what arrives under code 4100; calls with
// other codes are answered with 0 and leave no trace in the list. Each text is copied into a
// std::string inside the call, so the comparison does not depend on how long the pointer stays
// valid.
TEST(IoInstructions, PrintSendsEachValueFormattedToTheIOCallBack) {
  ScriptFixture f(kPrintProgram);
  std::vector<std::string> texts;
  f.io.answer = [&](int code, void* first, void*) -> intptr_t {
    if (code == 4100) texts.emplace_back(static_cast<const char*>(first));
    return 0;
  };
  f.Run("MAIN");
  // The REAL 3.25 arrives with six decimals, and the CHAR loaded as 65 arrives as the letter A.
  // One transfer makes one text, so a value sent in pieces would fail here too.
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "-42", "-9000000000", "3.250000", "Hallo Welt"}));
  EXPECT_FALSE(f.task.failed);
}

// The program goes straight to PRRQINT and chooses no I/O object, so the output has to take the
// default path to the host.
TEST(IoInstructions, PrintWithoutSetStdioStillReachesTheHost) {
  ScriptFixture f(".segment CODE\nmain:\n LOAD 7\n PRRQINT\n PRCPINT\n RETURN 0\n.entry MAIN VOID main\n");
  f.Run("MAIN");
  EXPECT_EQ(f.io.output, "7");
}

// The file is read in binary mode so that CR LF pairs come back as the two bytes on disk. A file
// that cannot be opened gives an empty string.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// OPEN(path, CR LF, 512) into h and make it the current I/O object.
std::string OpenFileCode(const char* path_label) {
  // The bare PUSH before the first argument makes room for the result. OPEN, FILESIZE, LOCK,
  // UNLOCK and PIPEOPEN are all called this way, while SEEK and CLOSE, whose results no program
  // here takes, get no such PUSH. The code relies on the labels h and crlf that FileProgram
  // declares.
  return std::string(" PUSH\n LOADSTRINGCONST ") + path_label +
         "\n PUSH\n LOADSTRINGCONST crlf\n PUSH\n LOAD 512\n PUSH\n OPEN\n STOREINT h\n LOADINT h\n SETFILEHANDLE\n";
}

// The tests read DATA by offset, so the order of the declarations matters: h is at 0, n at 4, lv
// at 8, size at 16, ints at 24, 28 and 32, and s at 36. A new variable in the middle would shift
// every offset after it.
std::string FileProgram(const std::string& path, const std::string& code) {
  return ".segment DATA\nh: .word 0\nn: .word 0\nlv: .long 77\nsize: .long 0\nints: .word 0 0 0\ns: .strings 1\n"
         ".segment CONST\npath: .text \"" + path + "\"\ncrlf: .text \"\\r\\n\"\nhallo: .text \"Hallo\"\n"
         "zero: .long 0\nthree: .word 7 8 9\n.segment CODE\nmain:\n" + code + " RETURN 0\n.entry MAIN VOID main\n";
}

// The file is removed first, so OPEN has to create it. The script prints two lines, seeks back to
// 0 and reads them through the same handle, once as a STRING and once as an INT; without the SEEK
// the input would start behind what was just written.
TEST(FileInstructions, OpenCreatesAMissingFileAndLinesRoundTripWithCrLf) {
  std::string path = ::testing::TempDir() + "io_roundtrip.txt";
  std::remove(path.c_str());
  ScriptFixture f(FileProgram(path, OpenFileCode("path") +
                                        " LOADSTRINGCONST hallo\n PRRQSTRING\n PRCPSTRING\n"
                                        " LOAD 42\n PRRQINT\n PRCPINT\n"
                                        " LOADINT h\n PUSH\n LOADLONG zero\n PUSH\n SEEK\n"
                                        " LOADADR s\n INRQSTRING\n INCPSTRING\n"
                                        " LOADADR n\n INRQINT\n INCPINT\n"
                                        " LOADINT h\n PUSH\n CLOSE\n"));
  f.Run("MAIN");
  EXPECT_EQ(f.io.output, "");
  // The program prints no line ends itself: the terminator given to OPEN follows each printed
  // value, which makes 5 + 2 + 2 + 2 = 11 bytes.
  EXPECT_EQ(FileText(path), "Hallo\r\n42\r\n");
  EXPECT_STREQ(f.DataString(36).GetData(), "Hallo");
  EXPECT_EQ(f.DataInt(4), 42);
  EXPECT_EQ(f.task.io_object, nullptr) << "closing the current object falls back to STDIO";
  std::remove(path.c_str());
}

// Three INTs go out as raw words and come back into another array. The count is pushed first and
// the address loaded after it. No terminator is added here, so the size is 3 * 4 = 12 bytes.
TEST(FileInstructions, BinaryWriteSeekReadAndSize) {
  std::string path = ::testing::TempDir() + "io_binary.bin";
  std::remove(path.c_str());
  ScriptFixture f(FileProgram(path, OpenFileCode("path") +
                                        " LOAD 3\n PUSH\n LOADADR three\n WRRQINT\n WRCPINT\n"
                                        " LOADINT h\n PUSH\n LOADLONG zero\n PUSH\n SEEK\n"
                                        " LOAD 3\n PUSH\n LOADADR ints\n RERQINT\n RECPINT\n"
                                        " PUSH\n LOADINT h\n PUSH\n FILESIZE\n STORELONG size\n"
                                        " LOADINT h\n PUSH\n CLOSE\n"));
  f.Run("MAIN");
  EXPECT_EQ(f.io.output, "");
  EXPECT_EQ(f.DataInt(24), 7);
  EXPECT_EQ(f.DataInt(28), 8);
  EXPECT_EQ(f.DataInt(32), 9);
  std::int64_t size = 0;
  // FILESIZE delivers a LONG, so all eight bytes at offset 16 are compared, not just the INT that
  // DataInt would give.
  std::memcpy(&size, f.Data(16), 8);
  EXPECT_EQ(size, 12);
  std::remove(path.c_str());
}

// Addresses of transfers come from the script: one inside the arena's reservation that
// no memory backs (far above everything allocated), one below its data, and a STRING
// whose characters lie there, are run-time errors on every transfer path, never faults.
TEST(FileInstructions, TransfersThroughWildAddressesAreRunTimeErrors) {
  std::string path = ::testing::TempDir() + "io_wild.bin";
  // The first four cases pass the bad address directly, 16 being the one below the data. The fifth
  // builds a STRING by hand: n receives the address of the characters and n+4 the length 100, so
  // the STRING itself lies in good memory and only its characters do not. The last two seek to 0
  // first, so that there is a line to read and the target address is what fails.
  const char* cases[] = {
      " LOAD 4\n PUSH\n LOAD 0xC0000000\n WRRQINT\n WRCPINT\n",
      " LOAD 4\n PUSH\n LOAD 0xC0000000\n RERQCHAR\n RECPCHAR\n",
      " LOAD 1\n PUSH\n LOAD 16\n WRRQLONG\n WRCPLONG\n",
      " LOAD 8\n PUSH\n LOAD 0xC0000000\n WRRQSTRING\n WRCPSTRING\n",
      " LOAD 0xC0000000\n STOREINT n\n LOAD 100\n STOREINT n+4\n LOAD 8\n PUSH\n LOADADR n\n WRRQSTRING\n WRCPSTRING\n",
      " LOADINT h\n PUSH\n LOADLONG zero\n PUSH\n SEEK\n LOAD 0xC0000000\n INRQINT\n INCPINT\n",
      " LOADINT h\n PUSH\n LOADLONG zero\n PUSH\n SEEK\n LOAD 0xC0000000\n INRQSTRING\n INCPSTRING\n",
  };
  for (const char* code : cases) {
    SCOPED_TRACE(code);
    std::remove(path.c_str());
    // Every case starts from a new file holding one printed line. That gives the reading cases
    // something to read and keeps one case's writes out of the next.
    ScriptFixture f(FileProgram(path, OpenFileCode("path") + " LOADSTRINGCONST hallo\n PRRQSTRING\n PRCPSTRING\n" +
                                          code));
    f.Run("MAIN");
    EXPECT_NE(f.io.output.find("Invalid address"), std::string::npos) << f.io.output;
  }
  std::remove(path.c_str());
}

// The handle table is shared by all scripts of the process, so the test compares with the mark it
// found. If that was 4, the first failed open may take row 5, and the second must get 5 again; a
// kept row would push the second to 6.
TEST(FileInstructions, AFailedOpenLeavesNoRowBehind) {
  std::int32_t before = Handles().HighWaterMark();
  ScriptFixture f(FileProgram("/nonexistent-folder/x/y.txt", OpenFileCode("path")));
  f.Run("MAIN");
  EXPECT_NE(f.io.output, "") << "the open error is reported";
  // f is still in scope while g runs, so the row cannot have come back through the destructor of
  // f.
  ScriptFixture g(FileProgram("/nonexistent-folder/x/y.txt", OpenFileCode("path")));
  g.Run("MAIN");
  EXPECT_LE(Handles().HighWaterMark(), before + 1) << "the row of the first failed open was reused";
}

// LOCK stores its result in n and UNLOCK in size, of which the low four bytes are read. Then h is
// overwritten with a pipe's handle and locked again. That refusal comes last, after both results
// are stored.
TEST(FileInstructions, LockAndUnlockApplyToDiskFilesOnly) {
  std::string path = ::testing::TempDir() + "io_lock.txt";
  std::remove(path.c_str());
  ScriptFixture f(FileProgram(path, OpenFileCode("path") +
                                        " PUSH\n LOADINT h\n PUSH\n LOCK\n STOREINT n\n"
                                        " PUSH\n LOADINT h\n PUSH\n UNLOCK\n STORELONG size\n"
                                        " PUSH\n LOADSTRINGCONST hallo\n PUSH\n PIPEOPEN\n STOREINT h\n"
                                        " PUSH\n LOADINT h\n PUSH\n LOCK\n"));
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(4), 0) << "the lock is granted";
  EXPECT_EQ(f.DataInt(16), 0) << "and given up";
  EXPECT_NE(f.io.output.find("Resource of bad Type - "), std::string::npos) << f.io.output;
  std::remove(path.c_str());
}

TEST(FileInstructions, InputCompletionsConvertTheLine) {
  // INCP INT takes the leading number, INCP LONG leaves the target without digits alone.
  MacPipe* pipe = OpenPipe("CONVERT");
  ScriptFixture f(".segment DATA\nn: .word 0\nlv: .long 77\n.segment CODE\nmain:\n"
                  " LOADADR n\n INRQINT\n INCPINT\n LOADADR lv\n INRQLONG\n INCPLONG\n RETURN 0\n"
                  ".entry MAIN VOID main\n");
  // Both lines are queued before the script runs, so its input requests find them waiting. The
  // pipe is then made the current I/O object from outside, in place of an instruction in the
  // script.
  pipe->PrintText("42x", 3);
  pipe->PrintText("abc", 3);
  f.task.io_object = pipe;
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), 42);
  std::int64_t lv = 0;
  // lv starts at offset 4, which is not a multiple of eight, so its bytes are copied out instead
  // of being read through a 64-bit pointer.
  std::memcpy(&lv, f.Data(4), 8);
  EXPECT_EQ(lv, 77);
  // The line without digits is used up as well, even though it gave no value.
  EXPECT_EQ(pipe->queued_lines(), 0);
  EXPECT_TRUE(ReleasePipe(pipe));
}

// All three words have four letters, which is why one length serves for the loop. The second half
// writes three bytes and asks for five: the two missing ones are filled with zeros, and the sixth
// byte keeps its x.
TEST(StreamObjects, LinesComeOutInOrderAndACompleteReadStopsAtTheBuffer) {
  MacStream stream;
  for (const char* line : {"eins", "zwei", "drei"}) stream.PrintText(line, 4);
  std::vector<std::int32_t> counts;
  std::vector<std::string> lines;
  SString line;
  for (int i = 0; i < 3; ++i) {
    stream.InputRequest(line);
    stream.InputComplete(line);
    lines.emplace_back(line.GetData());
    counts.push_back(stream.queued_lines());
  }
  line.Clear();
  EXPECT_EQ(lines, (std::vector<std::string>{"eins", "zwei", "drei"}));
  EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 1, 0}));
  stream.WriteRequest("abc", 3);
  char out[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  stream.ReadComplete(out, 5);
  // The expected string needs its explicit length of 6, since a plain literal would end at the
  // first zero byte.
  EXPECT_EQ(std::string(out, 6), std::string("abc\0\0x", 6)) << "nothing past the five bytes asked for";
}

// P is opened twice and Q once. The first release of P takes its count from 2 to 1 and returns
// false, and the pipe must still accept a line afterwards; the second release frees it. One count
// for all pipes would already go wrong at Q.
TEST(StreamObjects, PipesAreSharedByNameAndCountTheirOwnOpens) {
  MacPipe* a = OpenPipe("P");
  MacPipe* again = OpenPipe("P");
  MacPipe* other = OpenPipe("Q");
  EXPECT_EQ(a, again);
  EXPECT_NE(a, other);
  EXPECT_FALSE(ReleasePipe(a)) << "the second holder keeps the pipe";
  EXPECT_TRUE(ReleasePipe(other)) << "Q's last open frees Q, not P";
  a->PrintText("x", 1);
  EXPECT_EQ(a->queued_lines(), 1);
  EXPECT_TRUE(ReleasePipe(a));
}

TEST(StdStream, InputWithoutAnIOCallBackIsAnError) {
  ScriptFixture f(".segment DATA\ns: .strings 1\n.segment CODE\nmain:\n SETSTDIO\n LOADADR s\n INRQSTRING\n INCPSTRING\n"
                  " RETURN 0\n.entry MAIN VOID main\n");
  f.program.set_io_callback(nullptr);
  // Without a call-back the error text goes to standard output, so the capture has to start before
  // the script runs.
  testing::internal::CaptureStdout();
  f.Run("MAIN");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("No input for STDIO"), std::string::npos) << out;
}

}  // namespace
}  // namespace dvrun
