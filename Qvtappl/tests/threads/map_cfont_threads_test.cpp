// The font cache used by the window thread and form-printing threads at once: every
// caller gets the font of its own format, and each format and mode is cached once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Qvtappl/drawing/map_cfont.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kFontRounds = 100;
#else
constexpr int kFontRounds = 1000;
#endif
constexpr int kFontThreads = 4;
constexpr int kFormats = 50;

TEST(MapCFontThreads, ThreadsGetTheirOwnFontsAndOneEntryEach) {
  const std::size_t before = MapCFontCount();
  std::atomic<int> wrong{0};
  const auto worker = [&](int mode) {
    for (int round = 0; round < kFontRounds; ++round) {
      CCharFormat format;
      format.dwMask = CFM_SIZE | CFM_FACE;
      format.yHeight = 3000 + round % kFormats * 20;  // heights no other test asks for
      format.SetFaceName("Threaded Sans");
      const qvtdraw::FontSpec font = MapCFont(format, mode);
      if (font.face != "Threaded Sans" || font.height != -(format.yHeight * 1000 / 1440 + (format.yHeight * 1000 % 1440 * 2 >= 1440 ? 1 : 0))) {
        ++wrong;
      }
      if (format.dwMask != (CFM_SIZE | CFM_FACE)) ++wrong;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kFontThreads; ++i) threads.emplace_back(worker, 5);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(MapCFontCount(), before + kFormats);
}

}  // namespace
