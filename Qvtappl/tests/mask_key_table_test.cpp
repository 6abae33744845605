// The key-field table from a definition's key text, its lookups and its errors, and the
// script key built from a key path, a chain or a key description.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Qvtappl/docs/doc_application.h"
#include "Qvtappl/mask/dv_key.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/mask_key_chain.h"
#include "Qvtappl/mask/mask_key_table.h"
#include "Qvtappl/tests/key_mask_fixture.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/field_type.h"
#include "platform/text/codepage.h"

namespace {

using appltest::FakeKeyMask;

FakeKeyMask ThreeFieldMask() {
  return FakeKeyMask({{"aanr", 4, 0}, {"aaname", 10, kTypeFreeText}, {"aadat", 10, kTypeDate}});
}

// For each key text the table is compared in both directions: key number to first field, and first
// field back to key number.
TEST(MaskKeyTable, KeyTextGivesTheFirstFieldOfEachKeyNotMarkedN) {
  struct Case {
    const char* keyText;
    std::int32_t keyCount;
    std::vector<const char*> firstFields;  // "" for an unknown symbol
  };
  const Case cases[] = {
      {"aanr+aaname,u\naadat,n", 2, {"aanr"}},
      {"aanr,u\r\naaname+aadat,d\r\naadat,", 3, {"aanr", "aaname", "aadat"}},
      {"aanr,u\naaname,N\naadat,i", 3, {"aanr", "aadat"}},
      {"aaxy,u\naadat", 2, {"", "aadat"}},
      {"aanr,u\naaname,u", 1, {"aanr"}},     // only the first key-count lines
      {"aanr,u", 4, {"aanr"}},               // lines the text does not have
      {"", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyText);
    FakeKeyMask mask = ThreeFieldMask();
    mask.SetKeys(c.keyText, c.keyCount);
    const MaskKeyTable& table = mask.KeyFieldTable();
    EXPECT_EQ(mask.selected(), 0);
    // Has to stop the test on a mismatch, since GetKeyField below raises a fatal error for a
    // number outside the table.
    ASSERT_EQ(table.KeyCount(), static_cast<std::int32_t>(c.firstFields.size()));
    for (std::size_t i = 0; i < c.firstFields.size(); ++i) {
      const auto n = static_cast<std::int32_t>(i + 1);
      DField* expected = *c.firstFields[i] == '\0' ? nullptr : &mask.Field(c.firstFields[i]);
      EXPECT_EQ(table.GetKeyField(mask, n), expected) << n;
      // Unknown symbols are left out of the way back: IsKeyField answers 0 for null, not the key's
      // number.
      if (expected != nullptr) {
        EXPECT_EQ(table.IsKeyField(expected), n);
      }
    }
  }
}

// aaname is part of key 1 but not its first field. Key numbers start at 1, so 0 is free to mean
// "starts no key".
TEST(MaskKeyTable, IsKeyFieldOfAFieldThatStartsNoKeyIsZero) {
  FakeKeyMask mask = ThreeFieldMask();
  mask.SetKeys("aanr+aaname,u", 1);
  EXPECT_EQ(mask.KeyFieldTable().IsKeyField(&mask.Field("aaname")), 0);
  EXPECT_EQ(mask.KeyFieldTable().IsKeyField(nullptr), 0);
}

TEST(MaskKeyTable, GetKeyFieldEndsTheProgramForAClosedTableAndNumbersOutsideTheKeys) {
  // While this object lives, a fatal error arrives as a FatalErrorRaised exception, so the test
  // can read its text and go on.
  const FatalErrorCatcher fatal;
  FakeKeyMask mask = ThreeFieldMask();
  mask.SetKeys("aanr,u\naaname,u", 2);
  // With two keys the valid numbers are 1 and 2; these lie just outside on both sides, plus a
  // negative one.
  for (const std::int32_t n : {0, 3, -1}) {
    try {
      mask.KeyFieldTable().GetKeyField(mask, n);
      ADD_FAILURE() << n;
    } catch (const FatalErrorRaised& error) {
      // The message is in code page 1252 and is converted before it is compared with the UTF-8
      // literal, because of the umlaut.
      EXPECT_EQ(platform::ToUtf8(platform::CodePage::k1252, error.what()),
                "GETKEYFIELD: Datei aa falscher Schlüssel " + std::to_string(n));
    }
  }
  // Number 1 was valid while the mask was open, so the error below can only come from the closed
  // state.
  mask.SetOpen(false);
  try {
    mask.KeyFieldTable().GetKeyField(mask, 1);
    ADD_FAILURE();
  } catch (const FatalErrorRaised& error) {
    EXPECT_STREQ(error.what(), "GETKEYFIELD: keine Datei");
  }
}

// An application of one mask at place 1; every other symbol is a program global.
class SymbolsOfMask : public DocApplication {
 public:
  // Keeps a reference, so the mask must outlive this object.
  explicit SymbolsOfMask(const FakeKeyMask& mask) : mask_(mask) {}
  DVDBServer* FindFileServer(const CString&) override { return nullptr; }
  // A field of the mask fills field, maskField and place. The global fills field alone, and that
  // missing maskField is how a key can tell the two apart. Any other name gives an empty
  // AppSymbol.
  AppSymbol FindSymbol(const CString& name, std::int32_t) override {
    AppSymbol found;
    if (DField* field = mask_.FieldLink(name.c_str())) {
      found.field = field;
      found.maskField = field;
      found.place = 1;
    } else if (name == "__global") {
      found.field = &global_;
    }
    return found;
  }
  FieldMask* MaskAtPlace(std::int32_t) override { return nullptr; }
  std::int32_t GetFieldsNumber(const DField&) override { return -1; }

 private:
  const FakeKeyMask& mask_;
  DBFieldBase global_;
};

// Fields within a key count from 0, unlike key numbers and mask fields, which start at 1.
std::vector<std::string> SymbolsOf(const QVTDVKey& key) {
  std::vector<std::string> symbols;
  for (std::int32_t i = 0; i < key.FieldCount(); ++i) symbols.emplace_back(key.Field(i)->Symbol().GetData());
  return symbols;
}

TEST(DvKey, FieldsFromKeyPathChainAndDescription) {
  FakeKeyMask mask({{"aanr", 4, 0, kFieldFlagKeyChain},
                    {"aaname", 10, kTypeFreeText},
                    {"aadat", 10, kTypeDate, kFieldFlagKeyChain}});
  // QVTDVKey counts the lines of this text, including the one marked n. MaskKeyTable leaves such
  // lines out, so key numbers of the two are not interchangeable here.
  mask.SetKeys("aanr+aaname,u\naadat,n\naadat+aanr,i", 3);
  mask.Field("aanr") = "  12";
  mask.Field("aaname") = "Meier";

  const QVTDVKey path1(mask, 1);
  EXPECT_EQ(SymbolsOf(path1), (std::vector<std::string>{"aanr", "aaname"}));
  // aanr gives 4 bytes and aaname 10. "Meier" fills five of those ten and zeros the rest.
  EXPECT_EQ(path1.GetKeyLen(), 14);
  EXPECT_EQ(std::string(path1.GetKey(), 14), std::string("  12Meier\0\0\0\0\0", 14));
  // Key 2 of the table is line 2 of the text, which is marked "n": no fields.
  EXPECT_EQ(QVTDVKey(mask, 2).FieldCount(), 0);

  // aanr carries the flag, so the chain goes on to aaname, which has none and ends it. aadat is
  // not reached although it is flagged itself.
  const QVTDVKey chain(mask, &mask.Field("aanr"), kFieldFlagKeyChain);
  EXPECT_EQ(SymbolsOf(chain), (std::vector<std::string>{"aanr", "aaname"}));
  // The last field carries the flag: the chain ends with the record layout.
  EXPECT_EQ(SymbolsOf(QVTDVKey(mask, &mask.Field("aadat"), kFieldFlagKeyChain)),
            (std::vector<std::string>{"aadat"}));

  SymbolsOfMask application(mask);
  const QVTDVKey described(application, "aadat,aanr");
  // The order is that of the description and not that of the mask's fields.
  EXPECT_EQ(SymbolsOf(described), (std::vector<std::string>{"aadat", "aanr"}));
  EXPECT_EQ(described.GetKeyLen(), 14);

  SString data;
  EXPECT_EQ(path1.GetKeyData(data), 14);
  QVTDVKey copy(path1);
  // The text is longer than the key and is cut at 14 bytes: four for "  13" and ten for
  // "Meier-and-". The fifteenth byte compared below is the closing zero.
  copy.SetKeyData(SString("  13Meier-and-more-than-the-key"));
  EXPECT_EQ(std::string(copy.GetKey(), 15), std::string("  13Meier-and-\0", 15));
  // data was taken before the copy was changed and still equals path1, so the copy has key bytes
  // of its own.
  EXPECT_EQ(std::string(data.GetData(), 14), std::string(path1.GetKey(), 14));
}

TEST(DvKey, UnknownSymbolsAndOversizedKeysAreRefused) {
  std::vector<appltest::KeyFieldSpec> specs;
  std::vector<std::string> names;
  // All names are added before c_str is used below, because a growing vector may move its strings
  // and leave earlier pointers stale.
  for (int i = 0; i < 22; ++i) names.push_back("aaf" + std::to_string(i));
  for (const std::string& name : names) specs.push_back({name.c_str(), 2, kTypeFreeText, kFieldFlagKeyChain});
  FakeKeyMask mask(specs);
  std::string twentyOne;
  // Joins aaf0 to aaf20, one field more than a key may have. At two bytes each that is 42 bytes,
  // so the number of fields is what gets refused here and not the length.
  for (int i = 0; i < 21; ++i) twentyOne += (i == 0 ? "" : "+") + names[static_cast<std::size_t>(i)];
  mask.SetKeys(twentyOne + ",u\naaf0+aaxy,u", 2);

  EXPECT_THROW(QVTDVKey(mask, 1), QVTError);
  // All 22 fields carry the flag, so this chain runs to the end of the mask and is over the limit
  // as well.
  EXPECT_THROW(QVTDVKey(mask, &mask.Field("aaf0"), kFieldFlagKeyChain), QVTError);
  std::string described = twentyOne;
  // Descriptions separate fields with commas, key paths with plus signs. Cutting at the last comma
  // further down removes aaf20 and leaves the twenty that are accepted.
  std::replace(described.begin(), described.end(), '+', ',');
  SymbolsOfMask application(mask);
  EXPECT_THROW(QVTDVKey(application, described.c_str()), QVTError);
  // Twenty fields are a key.
  EXPECT_EQ(QVTDVKey(application, described.substr(0, described.rfind(',')).c_str()).FieldCount(), 20);

  // A program global is no field of a mask: it cannot be part of a key.
  for (const auto& make : {+[](FakeKeyMask& m) { QVTDVKey key(m, 2); },
                           +[](FakeKeyMask& m) {
                             SymbolsOfMask app(m);
                             QVTDVKey key(app, "aaf1,aazz");
                           },
                           +[](FakeKeyMask& m) {
                             SymbolsOfMask app(m);
                             QVTDVKey key(app, "aaf1,__global");
                           }}) {
    // In each of the three keys the first symbol is a valid field and the second is not: aaxy and
    // aazz are unknown, __global is known but has no maskField. All end in the same error text.
    try {
      make(mask);
      ADD_FAILURE();
    } catch (const QVTError& error) {
      EXPECT_STREQ(error.ErrorText().GetData(), "Symbol nicht gefunden");
    }
  }
}

}  // namespace
