// persistent_file: modes, line reading with gets, formatted text, and BytesLeft as
// reads and writes move the position and the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/tests/store_sample.h"
#include "testsupport/child_process.h"

namespace {

TEST(PersistentFile, GetsRemovesOnlyTheLineBreakAtTheEnd) {
  storetest::Stream stream =
      storetest::StreamWith(std::string("eins\r\nzw\rei\n\nlang-zeile\nletzte", 31));
  persistent_file store(stream.get());
  struct Case {
    int size;
    const char* line;
  };
  // The cases share one position, so their order matters. A size of 5 leaves room for four
  // characters and the ending zero, which splits "lang-zeile" into "lang" and "-zeile". A carriage
  // return with no line feed after it stays in the line.
  const Case cases[] = {
      {32, "eins"}, {32, "zw\rei"}, {32, ""}, {5, "lang"}, {32, "-zeile"}, {32, "letzte"},
  };
  char buffer[32];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_NE(store.gets(buffer, c.size), nullptr);
    EXPECT_STREQ(buffer, c.line);
  }
  EXPECT_EQ(store.gets(buffer, 32), nullptr);
}

TEST(PersistentFile, ModesAndOpen) {
  testsupport::TempDir dir;
  storetest::Stream stream = storetest::StreamWith("");
  EXPECT_TRUE(persistent_file(stream.get()).IsBinary());
  EXPECT_TRUE(persistent_file().IsBinary());

  persistent_file store(stream.get());
  EXPECT_EQ(store.open(dir.File("missing/x").c_str(), "r"), nullptr);
  EXPECT_FALSE(store.IsBinary());  // text whatever the outcome or the mode text
  ASSERT_NE(store.open(dir.File("x").c_str(), "wb"), nullptr);
  EXPECT_FALSE(store.IsBinary());
  // Success is 0, not a character count as with the C function. The width in %5.2f pads 2.50 to "
  // 2.50".
  EXPECT_EQ(store.printf("%s|%5.2f|%I64d|%c\n", SString("a"), 2.5, std::int64_t{-1}, 'Y'), 0);
  store.close();
  storetest::Stream in(std::fopen(dir.File("x").c_str(), "r"));
  EXPECT_EQ(storetest::StreamContent(in.get()), "a| 2.50|-1|Y\n");
}

TEST(PersistentFile, BytesLeftFollowsReadsAndWrites) {
  storetest::Stream stream = storetest::StreamWith("0123456789");
  persistent_file store(stream.get());
  EXPECT_EQ(store.BytesLeft(), 10);
  char buffer[4];
  store.read(buffer, 4, 1);
  EXPECT_EQ(store.BytesLeft(), 6);
  // C requires a seek between reading and writing on one stream. The four bytes go behind the ten,
  // which makes 14.
  std::fseek(stream.get(), 0, SEEK_END);
  store.write("abcd", 4, 1);
  std::fseek(stream.get(), 8, SEEK_SET);
  // The end has moved and is counted anew: 14 bytes less position 8 leaves 6.
  EXPECT_EQ(store.BytesLeft(), 6);
}

}  // namespace
