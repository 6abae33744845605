// The exported identity buffers under threads: a logon writing the user's prefix while
// other threads read it and patch file names never shows a torn text.
#include "Qvtcom/text/exported_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Qvtcom/text/config_line.h"

namespace {

TEST(ExportedText, ReadersSeeOneWholeTextWhileAnotherThreadWrites) {
  const std::string saved = ExportedTextOf(UserID);
  SetExportedText(UserID, "X");
  std::thread writer([] {
    for (int i = 0; i < 2000; ++i) SetExportedText(UserID, i % 2 == 0 ? "ABC" : "X");
  });
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        const std::string seen = ExportedTextOf(UserID);
        EXPECT_TRUE(seen == "ABC" || seen == "X") << seen;
        char name[] = "QVT1AA00.REL";
        const std::string patched = UserPatch(name);
        EXPECT_TRUE(patched == "ABC1AA00.REL" || patched == "XVT1AA00.REL") << patched;
      }
    });
  }
  writer.join();
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(ExportedTextOf(UserID), "X");
  SetExportedText(UserID, saved.c_str());
}

}  // namespace
