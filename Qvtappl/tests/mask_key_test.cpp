// Mask keys: key bytes ordered as the engine's index orders them (numbers as numbers,
// descending keys, the previous generation's date keys), the script key's comparison
// agreeing with it, prefixes from a previous key, whole copies, and keys back into
// fields.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Qvtappl/mask/dv_key.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/mask_key_chain.h"
#include "Qvtappl/tests/key_mask_fixture.h"
#include "Qvtdb/fields/field_type.h"
#include "Qvtdb/fields/qvtkey.h"

namespace {

using appltest::FakeKeyMask;

constexpr std::uint32_t kMaskKeyK = kFieldFlagKeyChain;

// The mask's fields 1 to n as the engine's key definition with those flags.
void DefineEngineKey(QVTKey& key, const FakeKeyMask& mask, std::int32_t fields, std::int32_t flags) {
  key.Alloc(fields, flags);
  std::int32_t length = 0;
  for (std::int32_t j = 0; j < fields; ++j) {
    key.SetFieldNumber(j, j + 1);
    length += mask.FieldAt(j + 1)->GetLa();
  }
  key.SetKeyLength(length);
  key.AllocKeyBuffers(length, nullptr);
  key.LinkFields(mask.Array(), mask.FieldCount());
}

struct OrderCase {
  const char* name;
  bool previousGeneration;
  std::int32_t engineFlags;
  std::vector<std::vector<const char*>> rows;  // field values, listed in key order
};

TEST(MaskKeyOrder, MountedKeysSortAsTheEngineIndexAndTheScriptKeyAgree) {
  const OrderCase cases[] = {
      {"numbers before texts", false, 0,
       {{"   2", "zz"}, {"   9", "b"}, {"   9", "c"}, {"  10", "a"}, {" 100", "a"}}},
      {"descending", false, kKeyDescending, {{" 100", "a"}, {"  10", "b"}, {"  10", "a"}, {"   9", "z"}}},
      {"previous generation dates", true, kKeyByteOrdered,
       {{"15.06.1998", "x"}, {"31.12.1999", "a"}, {"01.01.2000", "a"}, {"01.01.2000", "b"}}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t firstLength = c.previousGeneration ? 10 : 4;
    FakeKeyMask mask({{"aaa", firstLength, c.previousGeneration ? kTypeDate : 0, kMaskKeyK},
                      {"aab", 4, kTypeFreeText}});
    mask.SetPreviousGeneration(c.previousGeneration);
    mask.SetKeys("aaa+aab,u", 1);
    QVTKey engineKey;
    DefineEngineKey(engineKey, mask, 2, c.engineFlags);

    std::vector<std::string> mounted;
    std::vector<QVTDVKey> scriptKeys;
    for (const auto& row : c.rows) {
      mask.Field("aaa") = row[0];
      mask.Field("aab") = row[1];
      char buffer[kMaskKeyBufferSize];
      mounted.emplace_back(mountkey(mask, &mask.Field("aaa"), buffer), engineKey.KeyLength());
      scriptKeys.emplace_back(mask, 1);
      EXPECT_EQ(std::string(scriptKeys.back().GetKey(), static_cast<std::size_t>(engineKey.KeyLength())), mounted.back());
    }
    // Shuffled, then sorted by the engine's comparison: the rows come back in order.
    std::vector<std::size_t> order(mounted.size());
    std::iota(order.rbegin(), order.rend(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      QVTDBKey request;
      request.SetDefinition(engineKey.KeyLength(), &engineKey);
      request.Set(mounted[a].data(), 0);
      return request.Compare(mounted[b].data(), 0) > 0;
    });
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);

    if (c.engineFlags == kKeyDescending) continue;  // script keys know no direction
    for (std::size_t a = 0; a < scriptKeys.size(); ++a) {
      for (std::size_t b = 0; b < scriptKeys.size(); ++b) {
        const int expected = (b > a) - (b < a);
        EXPECT_EQ(scriptKeys[a].Compare(scriptKeys[b]), expected) << a << " " << b;
      }
    }
  }
}

TEST(MaskKey, PrefixFromThePreviousKeyAndWholeCopies) {
  FakeKeyMask mask({{"aanr", 4, 0, kMaskKeyK}, {"aapos", 3, 0}, {"aatext", 5, kTypeFreeText, kMaskKeyK}, {"aaend", 2, kTypeFreeText}});
  mask.Field("aanr") = "  12";
  mask.Field("aapos") = "  3";
  mask.Field("aatext") = "abc";
  mask.Field("aaend") = "zz";
  const QVTMaskKey head(mask, &mask.Field("aanr"), kMaskKeyK, nullptr);
  EXPECT_EQ(head.PrefixLength(), 0);
  EXPECT_EQ(head.GetLen(), 7);
  const QVTMaskKey line(mask, &mask.Field("aatext"), kMaskKeyK, &head);
  EXPECT_EQ(line.PrefixLength(), 7);
  EXPECT_EQ(line.GetLen(), 14);
  EXPECT_EQ(std::string(line.GetKey(), 15), std::string("  12  3abc\0\0zz\0", 15));
  EXPECT_EQ(line.FirstField(), &mask.Field("aatext"));
  EXPECT_EQ(line.PreviousKey(), &head);

  // A copy holds the prefix as well as the key part (a copy of the key part alone put
  // it where the prefix belongs).
  QVTMaskKey copy(line);
  copy.SetPosition(44);
  EXPECT_EQ(std::string(copy.GetKey(), 15), std::string(line.GetKey(), 15));
  EXPECT_EQ(copy.Compare(line), 0);
  QVTMaskKey assigned;
  assigned = copy;
  EXPECT_EQ(std::string(assigned.GetKey(), 15), std::string(line.GetKey(), 15));
  EXPECT_EQ(assigned.Position(), 44);

  // Keys with a prefix compare the prefixes first, then their own parts by type at
  // their place after the prefix.
  mask.Field("aatext") = "9";
  const QVTMaskKey lineNine(mask, &mask.Field("aatext"), 0, &head);
  mask.Field("aatext") = "10";
  const QVTMaskKey lineTen(mask, &mask.Field("aatext"), 0, &head);
  mask.Field("aanr") = "  13";
  const QVTMaskKey laterHead(mask, &mask.Field("aanr"), kMaskKeyK, nullptr);
  const QVTMaskKey laterLine(mask, &mask.Field("aatext"), 0, &laterHead);
  EXPECT_EQ(lineNine.Compare(lineTen), -1);  // texts: "10" sorts before "9"
  EXPECT_EQ(lineTen.Compare(laterLine), 1);  // the other key's prefix is the larger
  EXPECT_EQ(laterLine.Compare(lineTen), -1);

  // Set with the key as its own previous key takes the value it had.
  QVTMaskKey self(head);
  self.Set(&mask.Field("aapos"), 0, &self);
  EXPECT_EQ(std::string(self.GetKey(), 11), std::string("  12  3  3\0", 11));
}

TEST(MaskKey, CompareTypedWithFieldsAndByteWiseWithout) {
  FakeKeyMask mask({{"aanr", 4, 0, kMaskKeyK}, {"aapos", 3, 0}});
  mask.Field("aanr") = "   9";
  const QVTMaskKey nine(mask, &mask.Field("aanr"), 0, nullptr);
  mask.Field("aanr") = "  10";
  const QVTMaskKey ten(mask, &mask.Field("aanr"), 0, nullptr);
  // With fields: the script key's sense (the other key against this one), by number.
  EXPECT_EQ(nine.Compare(ten), 1);
  EXPECT_EQ(ten.Compare(nine), -1);

  // Without fields on one side: this key's bytes against the other's, unsigned, the
  // other's missing bytes counting as zero.
  const QVTMaskKey fieldless{QVTDVKey{}};
  EXPECT_EQ(nine.Compare(fieldless), 1);
  EXPECT_EQ(fieldless.Compare(nine), 0);
  QVTMaskKey zeros(nine);
  zeros.Set(std::string(4, '\0').c_str());
  EXPECT_EQ(zeros.Compare(fieldless), 0);
  EXPECT_EQ(zeros.Position(), 0);
}

TEST(MaskKey, Key2FieldsFillsTheChainFromStartOrTheKeysFields) {
  FakeKeyMask mask({{"aanr", 4, 0, kMaskKeyK}, {"aaname", 4, kTypeFreeText, kMaskKeyK}, {"aarest", 2, kTypeFreeText}});
  mask.Field("aanr") = "  12";
  mask.Field("aaname") = "abcd";
  mask.Field("aarest") = "zz";
  QVTMaskKey key(mask, &mask.Field("aanr"), kMaskKeyK, nullptr);
  ASSERT_EQ(key.GetLen(), 10);
  key.Set("  34wxyzqq");
  for (const char* symbol : {"aanr", "aaname", "aarest"}) mask.Field(symbol) = "";

  // From a start field: the chain while the filled field carries the flag mask.
  EXPECT_EQ(key.Key2Fields(&mask.Field("aanr"), kMaskKeyK), &mask.Field("aanr"));
  EXPECT_STREQ(mask.Field("aanr").GetData(), "  34");
  EXPECT_STREQ(mask.Field("aaname").GetData(), "wxyz");
  EXPECT_STREQ(mask.Field("aarest").GetData(), "qq");
  // A flag mask the start lacks fills the start alone.
  mask.Field("aaname") = "";
  key.Key2Fields(&mask.Field("aanr"), 0x2);
  EXPECT_STREQ(mask.Field("aaname").GetData(), "");
  // A part that would end beyond the key is not taken.
  mask.Field("aanr") = "";
  key.Key2Fields(&mask.Field("aaname"), kMaskKeyK);
  EXPECT_STREQ(mask.Field("aaname").GetData(), "  34");
  EXPECT_STREQ(mask.Field("aarest").GetData(), "wx");

  // Without a start: the key's own fields.
  for (const char* symbol : {"aanr", "aaname", "aarest"}) mask.Field(symbol) = "";
  EXPECT_EQ(key.Key2Fields(nullptr, 0), &mask.Field("aanr"));
  EXPECT_STREQ(mask.Field("aanr").GetData(), "  34");
  EXPECT_STREQ(mask.Field("aarest").GetData(), "qq");
}

}  // namespace
