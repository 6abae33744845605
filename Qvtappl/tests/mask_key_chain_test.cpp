// Key bytes of field chains: mountkey, mount_vkey and unmountkey in both key forms, the
// previous generation's key text of one field, and chains too long for a key buffer.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Qvtappl/mask/mask_key_chain.h"
#include "Qvtappl/tests/key_mask_fixture.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/field_type.h"

namespace {

using appltest::FakeKeyMask;

// The two flags end a chain differently in the cases below. A K chain takes the flagged fields and
// also the first field without K; a Y chain stops before the first field without Y.
constexpr std::uint32_t kChainK = kFieldFlagKeyChain;
constexpr std::uint32_t kChainY = kFieldFlagVKeyChain;

TEST(MaskKeyFieldText, PreviousGenerationTextSortsAndIsOem) {
  struct Case {
    std::int32_t length;
    std::int32_t type;
    const char* value;
    bool pad;
    const char* text;
    const char* valueAfter;  // the field's value afterwards
  };
  // Dates are turned to year, month, day so that comparing bytes gives the order in time. An empty
  // date stays empty and is only padded, while an empty number is changed to 0 in the field
  // itself, which valueAfter shows.
  const Case cases[] = {
      {10, kTypeDate, "31.12.1999", false, "1999.12.31", "31.12.1999"},
      {8, kTypeDate, "31.12.99", true, "99.12.31", "31.12.99"},
      {10, kTypeDate, "", true, "          ", ""},
      {4, 0, "", false, "   0", "   0"},            // an empty number becomes 0 first
      {4, kTypeYesNo, "    ", true, "   0", "   0"},
      {6, kTypeFreeText, "M\xC4rz", true, "M\x8Erz  ", "M\xC4rz"},  // 1252 Ä -> 850 Ä
      {6, kTypeFreeText, "M\xC4rz", false, "M\x8Erz", "M\xC4rz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    FakeKeyMask mask({{"aaf", c.length, c.type}});
    DField& field = mask.Field("aaf");
    field = c.value;
    EXPECT_STREQ(MaskKeyFieldText(&field, c.pad), c.text);
    EXPECT_STREQ(field.GetData(), c.valueAfter);
  }
}

struct ChainCase {
  bool previousGeneration;
  const char* start;
  bool vkey;
  std::string bytes;              // the mounted key up to its last field
  std::vector<const char*> chain;  // fields that unmountkey fills
  const char* after;               // unmountkey's answer, "" for none
};

// Mounts each chain into a prepared buffer, compares the whole buffer, then empties the fields and
// lets unmountkey fill them again from the bytes.
TEST(MountKey, ChainsLayValuesEndToEndAndUnmountGivesThemBack) {
  // From aanr the K chain is aanr, aaname and aadat: 4 + 6 + 10 = 20 bytes. From aaname the Y
  // chain is aaname and aadat, 16 bytes, and aarest stays out.
  const std::vector<appltest::KeyFieldSpec> specs = {{"aanr", 4, 0, kChainK},
                                                     {"aaname", 6, kTypeFreeText, kChainK | kChainY},
                                                     {"aadat", 10, kTypeDate, kChainY},
                                                     {"aarest", 3, kTypeFreeText, kChainK}};
  // The lengths are given because the keys contain zero bytes. The literals are split after the
  // zeros since "\0" followed directly by "01" would be read as one octal escape. The previous
  // generation pads with blanks and turns the date; the other form pads with zeros and keeps the
  // date as typed.
  const ChainCase cases[] = {
      {false, "aanr", false, std::string("  12M\xC4rz\0\0" "01.02.2003", 20), {"aanr", "aaname", "aadat"}, "aarest"},
      {true, "aanr", false, std::string("  12M\x8Erz  2003.02.01", 20), {"aanr", "aaname", "aadat"}, "aarest"},
      {false, "aaname", true, std::string("M\xC4rz\0\0" "01.02.2003", 16), {"aaname", "aadat"}, "aarest"},
      {false, "aarest", false, std::string("x\0\0", 3), {"aarest"}, ""},  // K on the last field
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(std::string(c.start) + (c.previousGeneration ? " previous" : ""));
    FakeKeyMask mask(specs);
    mask.SetPreviousGeneration(c.previousGeneration);
    mask.Field("aanr") = "  12";
    mask.Field("aaname") = "M\xC4rz";
    mask.Field("aadat") = "01.02.2003";
    mask.Field("aarest") = "x";
    char buffer[kMaskKeyBufferSize];
    // The filler makes any byte that mounting leaves untouched visible, as everything behind the
    // key is expected to be zero.
    std::memset(buffer, '#', sizeof buffer);
    DField& start = mask.Field(c.start);
    const char* key = c.vkey ? mount_vkey(mask, &start, buffer) : mountkey(mask, &start, buffer);
    ASSERT_EQ(key, buffer);
    EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes);
    EXPECT_EQ(std::string(sizeof buffer - c.bytes.size(), '\0'),
              std::string(buffer + c.bytes.size(), sizeof buffer - c.bytes.size()));
    if (c.vkey) continue;

    // Emptied first, so the values checked below can only come from the buffer. In the aarest case
    // aanr is not emptied, and its check shows that unmountkey leaves fields outside the chain
    // alone.
    for (const char* symbol : c.chain) mask.Field(symbol) = "";
    DField* after = unmountkey(mask, &start, buffer);
    EXPECT_EQ(after, *c.after == '\0' ? nullptr : &mask.Field(c.after));
    EXPECT_STREQ(mask.Field("aanr").GetData(), "  12");
    if (c.chain.size() > 1) {
      EXPECT_STREQ(mask.Field("aaname").GetData(), "M\xC4rz");
      // The text comes back in code page 1252 in both forms, but a previous-generation date keeps
      // the turned order of the key.
      EXPECT_STREQ(mask.Field("aadat").GetData(), c.previousGeneration ? "2003.02.01" : "01.02.2003");
    }
  }
}

TEST(MountKey, ChainLongerThanTheKeyBufferIsRefusedBeforeWriting) {
  FakeKeyMask mask({{"aaa", 60, kTypeFreeText, kChainK}, {"aab", 60, kTypeFreeText, kChainK}, {"aac", 7, kTypeFreeText}});
  char buffer[kMaskKeyBufferSize];
  // 127 bytes and the zero fit.
  EXPECT_NO_THROW(mountkey(mask, &mask.Field("aaa"), buffer));
  // One byte more makes 60 + 60 + 8 = 128, which leaves no room for the closing zero.
  mask.Field("aac").SetLa(8);
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_THROW(mountkey(mask, &mask.Field("aaa"), buffer), QVTError);
  // The filler is still there, so the length of the whole chain was checked before the first field
  // was copied.
  EXPECT_EQ(buffer[0], '#');
  EXPECT_THROW(unmountkey(mask, &mask.Field("aaa"), buffer), QVTError);
  // The limit applies to the chain and not to the mask: starting at aab it is only 60 + 8 = 68
  // bytes.
  EXPECT_NO_THROW(mountkey(mask, &mask.Field("aab"), buffer));
}

}  // namespace
