// Store operators: the binary and text forms of 32- and 64-bit integers, strings and
// labels, and what text mode keeps of a string (line breaks go, leading blanks stay).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/tests/store_sample.h"
#include "testsupport/child_process.h"

namespace {

using storetest::Bytes;

// Runs the given writes on a fresh memory file and returns its bytes, so each case sees only its
// own output.
template <typename Write>
Bytes BinaryForm(Write write) {
  QVTMemFile file;
  persistent_QVTMemFile store(file);
  write(store);
  return storetest::ContentOf(file);
}

TEST(StoreOperators, BinaryForms) {
  struct Case {
    const char* what;
    Bytes bytes;
    Bytes expected;
  };
  // Integers are stored low byte first. A string is its length in four bytes, its characters and a
  // zero outside the length; an empty one is the length alone. Zero bytes inside survive because
  // the length rules. A label leaves no bytes at all.
  const Case cases[] = {
      {"int32 -2", BinaryForm([](persistent_store& s) { s << std::int32_t{-2}; }),
       {0xFE, 0xFF, 0xFF, 0xFF}},
      {"int32 0x12345678", BinaryForm([](persistent_store& s) { s << std::int32_t{0x12345678}; }),
       {0x78, 0x56, 0x34, 0x12}},
      {"int64", BinaryForm([](persistent_store& s) { s << std::int64_t{0x0102030405060708}; }),
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"empty string", BinaryForm([](persistent_store& s) { s << SString(); }), {0, 0, 0, 0}},
      {"abc", BinaryForm([](persistent_store& s) { s << SString("abc"); }),
       {3, 0, 0, 0, 'a', 'b', 'c', 0}},
      {"string with a zero byte", BinaryForm([](persistent_store& s) { s << SString("a\0b", 3); }),
       {3, 0, 0, 0, 'a', 0, 'b', 0}},
      {"label", BinaryForm([](persistent_store& s) { s << persistent_label{"QVTFile"}; }), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.bytes, c.expected);
  }
}

TEST(StoreOperators, BinaryValuesReadBack) {
  QVTMemFile file;
  {
    persistent_QVTMemFile out(file);
    out << std::numeric_limits<std::int32_t>::min() << std::numeric_limits<std::int64_t>::max()
        << SString("a\0b", 3) << SString() << persistent_label{"x"} << std::int32_t{9};
  }
  persistent_QVTMemFile in(file);
  std::int32_t small = 0, last = 0;
  std::int64_t large = 0;
  // Both strings start with old content, so the empty one has to be cleared by the read and not
  // merely left alone.
  SString text("old"), empty("old");
  in >> small >> large >> text >> empty >> persistent_label{"x"} >> last;
  EXPECT_EQ(small, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(large, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(text, SString("a\0b", 3));
  EXPECT_TRUE(empty.Empty());
  // The 9 arrives only if everything before it took exactly its own bytes, including the label,
  // which takes none in binary mode.
  EXPECT_EQ(last, 9);
}

// Text-mode stores are files opened through persistent_file::open.
class TextStore : public ::testing::Test {
 protected:
  // Returns what the writes leave on disk. The store is closed first, so the content is complete
  // when it is read.
  std::string Write(const std::function<void(persistent_store&)>& write) {
    persistent_file store;
    EXPECT_NE(store.open(path_.c_str(), "w"), nullptr);
    write(store);
    store.close();
    return Content();
  }
  // Puts the content into the file with plain C calls, so a test can also present text that no
  // store would write.
  void Read(const std::string& content, const std::function<void(persistent_store&)>& read) {
    std::FILE* out = std::fopen(path_.c_str(), "w");
    std::fwrite(content.data(), 1, content.size(), out);
    std::fclose(out);
    persistent_file store;
    EXPECT_NE(store.open(path_.c_str(), "r"), nullptr);
    read(store);
  }
  std::string Content() {
    storetest::Stream in(std::fopen(path_.c_str(), "r"));
    return storetest::StreamContent(in.get());
  }

  testsupport::TempDir dir_;
  // Depends on dir_, which therefore has to be declared first.
  std::string path_ = dir_.File("store.txt");
};

TEST_F(TextStore, Forms) {
  EXPECT_EQ(Write([](persistent_store& s) { s << std::int32_t{-17}; }), "-17\n");
  EXPECT_EQ(Write([](persistent_store& s) { s << std::numeric_limits<std::int64_t>::min(); }),
            "-9223372036854775808\n");
  EXPECT_EQ(Write([](persistent_store& s) { s << SString("abc"); }), "abc\n*eot*\n");
  // In text mode a string ends at its first zero byte, so "b" is lost, unlike in the binary form.
  EXPECT_EQ(Write([](persistent_store& s) { s << SString("a\0b", 3); }), "a\n*eot*\n");
  EXPECT_EQ(Write([](persistent_store& s) { s << persistent_label{"QVTFile"}; }), "QVTFile\n");
}

TEST_F(TextStore, SixtyFourBitValuesReadBack) {
  // Both ends of the range, the sign, and a value that does not fit into 32 bits.
  for (std::int64_t value : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                             std::int64_t{5000000000}, std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(value);
    const std::string text = Write([&](persistent_store& s) { s << value; });
    std::int64_t loaded = 0;
    Read(text, [&](persistent_store& s) { s >> loaded; });
    EXPECT_EQ(loaded, value);
  }
}

TEST_F(TextStore, StringsLoseLineBreaksButKeepLeadingBlanks) {
  struct Case {
    const char* what;
    SString stored;
    SString loaded;
  };
  // 3000 characters make pieces of 1023, 1023 and 954. Joined again they must show no gap and no
  // extra character at the seams.
  const std::string longLine(3000, 'L');  // arrives in pieces of 1023 characters
  // The line break goes because a string is read line by line up to *eot* and the lines are
  // joined: "zwei" and "Zeilen" become "zweiZeilen". A carriage return goes only together with a
  // line feed.
  const Case cases[] = {
      {"line feed inside", "zwei\nZeilen", "zweiZeilen"},
      {"carriage return and line feed", "a\r\nb", "ab"},
      {"carriage return alone stays", "a\rb", "a\rb"},
      {"leading blanks after a number", "   eingerueckt", "   eingerueckt"},
      {"empty", "", ""},
      {"long line", SString(longLine.c_str()), SString(longLine.c_str())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The numbers on both sides guard the borders. Reading the first must consume its line end but
    // not the blanks that follow, and the second is found only if the *eot* line has been
    // consumed.
    const std::string text =
        Write([&](persistent_store& s) { s << std::int32_t{1} << c.stored << std::int32_t{2}; });
    std::int32_t before = 0, after = 0;
    SString loaded;
    Read(text, [&](persistent_store& s) { s >> before >> loaded >> after; });
    EXPECT_EQ(before, 1);
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(after, 2);
  }
}

TEST_F(TextStore, BadNumbersAreRefused) {
  struct Case {
    const char* content;
    const char* error;
  };
  // Input that ends before anything could match is told apart from input that is there but is no
  // number. Blanks and line ends alone count as ended.
  const Case cases[] = {
      {"", qvtcom::kReadBeyondEof},
      {"  \n", qvtcom::kReadBeyondEof},
      {"zwölf\n", qvtcom::kLoadFileCorruptError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    Read(c.content, [&](persistent_store& s) {
      std::int32_t value = 0;
      try {
        s >> value;
        ADD_FAILURE() << "no error";
      } catch (const QVTError& e) {
        EXPECT_STREQ(e.ErrorText().GetData(), c.error);
      }
    });
  }
}

TEST(StoreOperators, ShortBinaryReadsOnAStreamThrow) {
  // The explicit length keeps the zero byte, which would otherwise end the string. Two bytes are
  // half of what a 32-bit value needs.
  storetest::Stream stream = storetest::StreamWith(std::string("\x05\x00", 2));
  persistent_file store(stream.get());
  std::int32_t value = 0;
  EXPECT_THROW(store >> value, QVTError);
}

TEST(StoreOperators, FailedWritesThrow) {
  // The C library refuses to write to a stream opened for reading, so the failure does not depend
  // on a full disk or on access rights.
  std::FILE* readOnly = std::fopen("/dev/null", "r");
  persistent_file store(readOnly);
  try {
    store << std::int32_t{1};
    ADD_FAILURE() << "no error";
  } catch (const QVTError& e) {
    EXPECT_STREQ(e.ErrorText().GetData(), qvtcom::kStoreWriteError);
  }
  // The store only borrows a stream passed to its constructor, so the test closes it.
  std::fclose(readOnly);
}

}  // namespace
