// Two threads mount previous-generation keys of their own masks at once: the key text of
// a field lives in a buffer of the calling thread, so neither sees the other's dates.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "Qvtappl/mask/mask_key_chain.h"
#include "Qvtappl/tests/key_mask_fixture.h"
#include "Qvtdb/fields/field_type.h"

namespace {

TEST(MaskKeyThreads, EachThreadBuildsItsOwnKeyText) {
  std::atomic<int> wrong{0};
  const auto worker = [&](const char* date, const char* expected) {
    appltest::FakeKeyMask mask({{"aadat", 10, kTypeDate, kFieldFlagKeyChain}, {"aanr", 4, 0}});
    mask.SetPreviousGeneration(true);
    mask.Field("aadat") = date;
    mask.Field("aanr") = "   7";
    for (int i = 0; i < 2000; ++i) {
      char buffer[kMaskKeyBufferSize];
      mountkey(mask, &mask.Field("aadat"), buffer);
      if (std::memcmp(buffer, expected, 14) != 0) ++wrong;
    }
  };
  std::thread a(worker, "31.12.1999", "1999.12.31   7");
  std::thread b(worker, "01.02.2003", "2003.02.01   7");
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
