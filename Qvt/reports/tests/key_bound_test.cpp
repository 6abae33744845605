// Keys of the loop are at most 128 bytes: a longer key is cut after the last of its
// fields that fits whole, and the key range made from it writes nothing past its buffer
// (run under AddressSanitizer in CI).
#include <gtest/gtest.h>

#include <string>

#include "Qvt/reports/db_loop.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "examples/demo_installation/table_layouts.h"

namespace {

// A loop that is never started, freed by hand.
class IdleLoop : public QVTDBLoop {
 public:
  void Free() { delete this; }
};

TEST(LoopKeys, ALongKeyIsCutAtAFieldBoundary) {
  apptest::Installation inst;
  FatalErrorCatcher fatal;
  // Four key fields of 32 bytes: the longest key a table has, 128 bytes.
  demo::TableLayout layout{"LK",
                           "Lange Schluessel",
                           {{"lka", "A", 32, 8, 0x10}, {"lkb", "B", 32, 8, 0x10}, {"lkc", "C", 32, 8, 0x10},
                            {"lkd", "D", 32, 8}},
                           {{{1, 2, 3, 4}, 0}}};
  demo::WriteTableDefinition(layout, inst.Folder());
  QVTMask mask(0, nullptr);
  mask.Open("LK", "", false);
  for (const char* symbol : {"lka", "lkb", "lkc", "lkd"}) *mask.FieldLink(symbol) = std::string(32, 'x').c_str();
  QVTMaskKey whole(mask.FieldFace(), 1);
  ASSERT_EQ(whole.GetLen(), 128);
  EXPECT_EQ(QVTDBLoop::BoundedKeyLength(whole), 128);
  // A key behind the whole key as its prefix: 192 bytes, of which the prefix fits.
  QVTMaskKey longer(mask.FieldFace(), mask.FieldLink("lkc"), 0x10, &whole);
  ASSERT_GT(longer.GetLen(), 128);
  EXPECT_EQ(QVTDBLoop::BoundedKeyLength(longer), 128);

  auto* loop = new IdleLoop;
  loop->SetSource(nullptr, &mask, 1);
  EXPECT_EQ(loop->KeyRangeFromKeys(&longer, &longer), 0);
  loop->Free();
}

}  // namespace
