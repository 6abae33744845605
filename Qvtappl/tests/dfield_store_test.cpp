// Stored fields: golden images in binary and text mode with every stored extension kind,
// the reversed order after loading, run-time bindings left out, and damaged images
// (counts beyond the data, unknown kinds, foreign objects) refused with clear errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/tests/field_fixture.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/qvterror.h"

namespace {

using appltest::Bytes;

// The binary encodings of the object store, written out independently of the code.
void Put32(Bytes& b, std::int32_t v) {
  // Lowest byte first, so 0x42 becomes 42 00 00 00. Shifting the unsigned copy keeps negative
  // values well defined.
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}
// The count leaves out the terminating zero: "KDNR" is stored as the count 4, four characters and
// a zero, nine bytes in all. An empty text is its zero count alone, without a terminator.
void PutText(Bytes& b, const std::string& s) {
  Put32(b, static_cast<std::int32_t>(s.size()));
  if (s.empty()) return;
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}
void PutHeader(Bytes& b, const std::string& name) {
  // Rounds up to the next multiple of 4 above the length: the 12 characters of "class DField" take
  // 16 bytes, the 21 of "class StringExtension" take 24.
  const std::size_t block = (name.size() / 4 + 1) * 4;  // at least one zero byte
  Put32(b, static_cast<std::int32_t>(block));
  b.insert(b.end(), name.begin(), name.end());
  b.insert(b.end(), block - name.size(), 0);
  b.push_back(1);  // version 1, 16 bits
  b.push_back(0);
}

int stored_calc_entry = 0;

// A field with every kind of extension, created in kind order; the list holds them in
// reverse (each new node goes to the front).
std::unique_ptr<DField> MakeStoredField(appltest::FakeMask& mask) {
  auto field = std::make_unique<DField>();
  // The formula and the plausibility text become the first two nodes here, kinds 1 and 2, so the
  // setters below have to go on from kind 3 to keep the kind order.
  field->SetAll(nullptr, "Kundennr.", "A+B", nullptr, "1\\9", 6, 0, 0x42, 12, 3, nullptr, 0,
                "KDNR");
  field->SetVerweisExtension(&mask, 2, 7);
  field->Texts().SetPreset("100");
  field->Texts().SetGroup("Kopf");
  field->SetJob(301);
  field->Texts().SetVerweisSymbol("KU.NR");
  // The two run-time bindings sit between stored kinds, so the store has to skip them in the
  // middle of the list and not just at an end.
  field->SetCalcFX(&stored_calc_entry);
  field->SetPrintDataExtension(appltest::FakeItem(4));
  field->Texts().SetIfDef("DEMO");
  // The line break inside the text checks that text mode does not take the end of a line for the
  // end of the text.
  field->Texts().SetComment("Zeile 1\nZeile 2");
  field->SetDefaultType("Nummer");
  return field;
}

// The follow flag tells the loader whether another extension comes after this one, so in a sound
// image it is 0 on the last extension alone.
void PutStringExtension(Bytes& b, std::int32_t kind, bool follows, const std::string& text) {
  PutHeader(b, "class StringExtension");
  Put32(b, kind);
  Put32(b, follows ? 1 : 0);
  PutText(b, text);
}

// The expected image also serves as input for the load tests, so writer and reader are each
// checked against the same fixed bytes and not merely against each other.
Bytes GoldenBinary() {
  Bytes b;
  PutHeader(b, "class DField");
  Put32(b, 6);  // DBFieldBase: length, type
  Put32(b, 0);
  PutText(b, "KDNR");  // DBField: symbol, definition type
  PutText(b, "Nummer");
  // The image holds Vp (3) before Hp (12), while SetAll takes them the other way round.
  Put32(b, 0x42);  // flags, Vp, Hp
  Put32(b, 3);
  Put32(b, 12);
  PutText(b, "Kundennr.");
  Put32(b, 1);  // extensions follow
  PutStringExtension(b, kExComment, true, "Zeile 1\nZeile 2");
  PutStringExtension(b, kExIfDef, true, "DEMO");
  PutStringExtension(b, kExVerweisSymbol, true, "KU.NR");
  PutHeader(b, "class JobExtension");
  Put32(b, kExJob);
  Put32(b, 1);
  Put32(b, 301);
  PutStringExtension(b, kExGroup, true, "Kopf");
  PutStringExtension(b, kExPreset, true, "100");
  PutHeader(b, "class VerweisExtension");
  Put32(b, kExVerweis);
  Put32(b, 1);
  Put32(b, 2);
  Put32(b, 7);
  PutStringExtension(b, kExPl, true, "1\\9");
  PutStringExtension(b, kExCalc, false, "A+B");
  return b;
}

// The character count in front of the text is what lets it contain line breaks: the comment is
// announced with 15, its line break included.
std::string TextStringExtension(int kind, int follows, const std::string& text) {
  return "class StringExtension\n1\nFieldExtension\n" + std::to_string(kind) + "\n" +
         std::to_string(follows) + "\nEnd FieldExtension\nStringExtension\n" +
         std::to_string(text.size()) + "\n" + text + "\nEnd StringExtension\n";
}

// 66 is the flags value 0x42 in decimal and 9 the length of "Kundennr.". Symbol and definition
// type carry no count in this mode and end with *eot* instead.
const std::string kGoldenText =
    "class DField\n1\n"
    "DBFieldBase\n6\n0\nEnd DBFieldBase\n"
    "DBField\nKDNR\n*eot*\nNummer\n*eot*\nEnd DBField\n"
    "DField\n66\n3\n12\n9\nKundennr.\n1\n" +
    TextStringExtension(12, 1, "Zeile 1\nZeile 2") + TextStringExtension(11, 1, "DEMO") +
    TextStringExtension(7, 1, "KU.NR") +
    "class JobExtension\n1\nFieldExtension\n6\n1\nEnd FieldExtension\n"
    "JobExtension\n301\nEnd JobExtension\n" +
    TextStringExtension(5, 1, "Kopf") + TextStringExtension(4, 1, "100") +
    "class VerweisExtension\n1\nFieldExtension\n3\n1\nEnd FieldExtension\n"
    "VerweisExtension\n2\n7\nEnd VerweisExtension\n" +
    TextStringExtension(2, 1, "1\\9") + TextStringExtension(1, 0, "A+B") + "End DField\n";

std::unique_ptr<DField> AsField(std::unique_ptr<persistent> object) {
  auto* field = dynamic_cast<DField*>(object.get());
  EXPECT_NE(field, nullptr);
  if (field == nullptr) return nullptr;
  // Ownership moves only after the cast has succeeded. On a wrong type the parameter still owns
  // the object and destroys it, and the caller gets null.
  object.release();
  return std::unique_ptr<DField>(field);
}

// Errors are not caught here, because BinaryLoadError depends on the QVTError coming through.
std::unique_ptr<DField> LoadBinaryField(const Bytes& bytes) {
  std::unique_ptr<DField> field;
  appltest::ReadBinary(bytes, [&](persistent_store& s) { field = AsField(persistent::load(s)); });
  return field;
}

std::unique_ptr<DField> LoadTextField(const std::string& text) {
  std::unique_ptr<DField> field;
  appltest::ReadText(text, [&](persistent_store& s) { field = AsField(persistent::load(s)); });
  return field;
}

void ExpectLoadedField(const DField& field) {
  EXPECT_EQ(field.Symbol(), "KDNR");
  EXPECT_EQ(field.DefaultType(), "Nummer");
  EXPECT_EQ(field.GetLa(), 6);
  EXPECT_EQ(field.GetTy(), 0);
  EXPECT_EQ(field.GetFlags(), 0x42u);
  EXPECT_EQ(field.GetVp(), 3);
  EXPECT_EQ(field.GetHp(), 12);
  EXPECT_EQ(field.GetBezeichnung(), "Kundennr.");
  EXPECT_EQ(field.Texts().GetCalc(), "A+B");
  EXPECT_EQ(field.Texts().GetPl(), "1\\9");
  EXPECT_EQ(field.Texts().GetPreset(), "100");
  EXPECT_EQ(field.Texts().GetGroup(), "Kopf");
  EXPECT_EQ(field.GetJob(), 301);
  EXPECT_EQ(field.Texts().GetVerweisSymbol(), "KU.NR");
  EXPECT_EQ(field.Texts().GetIfDef(), "DEMO");
  EXPECT_EQ(field.Texts().GetComment(), "Zeile 1\nZeile 2");
  std::int32_t maskIndex = 0;
  std::int32_t fieldIndex = 0;
  EXPECT_EQ(field.GetVerweisExtension(&maskIndex, &fieldIndex), nullptr);  // bound later
  EXPECT_EQ(maskIndex, 2);
  EXPECT_EQ(fieldIndex, 7);
  // Run-time bindings have no stored form.
  EXPECT_EQ(field.GetCalcFX(), nullptr);
  EXPECT_FALSE(field.StringExtensionExists(kExPrintData));
  EXPECT_EQ(field.GetData(), nullptr);
}

// The kinds of a field's list from the front, as its stored image shows them.
std::vector<std::int32_t> StoredKinds(DField& field) {
  std::vector<std::int32_t> kinds;
  const std::string text = appltest::WriteText([&](persistent_store& s) { field.flush(s); });
  const std::string marker = "FieldExtension\n";
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + 1)) {
    // The marker also matches inside "End FieldExtension", where a blank precedes it. Only a match
    // at the start of a line has the kind on the line below.
    if (at > 0 && text[at - 1] != '\n') continue;  // "class StringExtension" and the like
    // The conversion stops at the line break after the number, so the rest of the image does no
    // harm.
    kinds.push_back(std::stoi(text.substr(at + marker.size())));
  }
  return kinds;
}

TEST(DFieldStore, GoldenImagesInBothModes) {
  appltest::FakeMask mask(8);
  std::unique_ptr<DField> field = MakeStoredField(mask);
  EXPECT_EQ(appltest::WriteBinary([&](persistent_store& s) { field->flush(s); }), GoldenBinary());
  EXPECT_EQ(appltest::WriteText([&](persistent_store& s) { field->flush(s); }), kGoldenText);

  std::unique_ptr<DField> fromBinary = LoadBinaryField(GoldenBinary());
  ASSERT_NE(fromBinary, nullptr);
  ExpectLoadedField(*fromBinary);
  std::unique_ptr<DField> fromText = LoadTextField(kGoldenText);
  ASSERT_NE(fromText, nullptr);
  ExpectLoadedField(*fromText);
}

// Loading puts each node it reads at the front, so the first extension of the image ends up last.
// Storing a loaded field therefore gives an image whose extensions stand in the opposite order,
// and comparing it byte by byte with the one read would fail.
TEST(DFieldStore, LoadingReversesTheListOrder) {
  appltest::FakeMask mask(8);
  std::unique_ptr<DField> field = MakeStoredField(mask);
  const std::vector<std::int32_t> stored = {12, 11, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(StoredKinds(*field), stored);
  std::unique_ptr<DField> loaded = LoadBinaryField(GoldenBinary());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(StoredKinds(*loaded), std::vector<std::int32_t>(stored.rbegin(), stored.rend()));
}

TEST(DFieldStore, OnlyRunTimeBindingsStoreAsAFieldWithoutExtensions) {
  DField field;
  field.SetCalcFX(&stored_calc_entry);
  field.SetPrintDataExtension(appltest::FakeItem(5));
  const Bytes bytes = appltest::WriteBinary([&](persistent_store& s) { field.flush(s); });
  Bytes expected;
  PutHeader(expected, "class DField");
  // A default field has length 0 and type 6, not to be confused with the length 6 and type 0 of
  // the golden field.
  Put32(expected, 0);
  Put32(expected, 6);
  Put32(expected, 0);  // empty symbol, definition type
  Put32(expected, 0);
  for (int i = 0; i < 4; ++i) Put32(expected, 0);  // flags, Vp, Hp, empty label
  // The list holds two nodes, yet the flag must be 0: if it announced an extension, the loader
  // would look for one past the end of the data.
  Put32(expected, 0);  // no extensions
  EXPECT_EQ(bytes, expected);
  ASSERT_NE(LoadBinaryField(bytes), nullptr);
}

// The text of loading bytes; "" when they load.
std::string BinaryLoadError(const Bytes& bytes) {
  // An empty answer stands for success, so a damaged image that loads fails the comparison with
  // its expected message.
  try {
    LoadBinaryField(bytes);
  } catch (const QVTError& error) {
    return std::string(error.ErrorText());
  }
  return "";
}

// A stored field up to and including its extension flag. With 0 it is a complete image; with 1 an
// extension has to be appended, and leaving it out is itself one of the damages.
Bytes FieldPrefix(std::int32_t more) {
  Bytes b;
  PutHeader(b, "class DField");
  Put32(b, 6);
  Put32(b, 0);
  PutText(b, "KDNR");
  PutText(b, "");
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  PutText(b, "");
  Put32(b, more);
  return b;
}

TEST(DFieldStore, DamagedImagesAreRefusedWithClearErrors) {
  struct Damage {
    const char* what;
    Bytes bytes;
    const char* error;
  };
  std::vector<Damage> damages;
  damages.push_back({"extension announced, data ends", FieldPrefix(1), "persistent - read beyond EOF"});
  {
    Bytes b = FieldPrefix(1);
    PutStringExtension(b, kExCalc, true, "A");  // says another follows; none does
    damages.push_back({"follow flag beyond the data", b, "persistent - read beyond EOF"});
  }
  {
    Bytes b = FieldPrefix(1);
    PutStringExtension(b, 9, false, "A");
    damages.push_back({"unused kind 9", b, "Invalid Extension Kind 9 in class StringExtension"});
  }
  {
    // Kind 6 is valid in a job extension, so this refusal shows that the check depends on the
    // class being read and not just on a list of known kinds.
    Bytes b = FieldPrefix(1);
    PutStringExtension(b, kExJob, false, "A");
    damages.push_back({"job kind in a string extension", b,
                       "Invalid Extension Kind 6 in class StringExtension"});
  }
  {
    Bytes b = FieldPrefix(1);
    PutHeader(b, "class JobExtension");
    Put32(b, 77);
    Put32(b, 0);
    Put32(b, 1);
    damages.push_back({"unknown kind", b, "Invalid Extension Kind 77 in class JobExtension"});
  }
  {
    Bytes b = FieldPrefix(1);
    // DField is a class the store can create, so the refusal here is about its type at this place
    // and not about an unknown name.
    b.insert(b.end(), {0x10, 0, 0, 0});
    const std::string name = "class DField";
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), 4, 0);
    b.insert(b.end(), {1, 0});
    const Bytes inner = FieldPrefix(0);
    b.insert(b.end(), inner.begin() + 18, inner.end());
    damages.push_back({"a field where an extension belongs", b, "Invalid Object Type"});
  }
  {
    Bytes b = FieldPrefix(1);
    PutHeader(b, "class CalcFXExtension");
    Put32(b, kExCalcFX);
    Put32(b, 0);
    damages.push_back({"a binding has no factory", b, "Object Creation Error"});
  }
  {
    // The image ends with the label's count and the extension flag, four bytes each. Cutting six
    // removes the flag and half of the count, so the data ends within a number.
    Bytes b = FieldPrefix(0);
    b.resize(b.size() - 6);
    damages.push_back({"truncated field", b, "persistent - read beyond EOF"});
  }
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    EXPECT_EQ(BinaryLoadError(d.bytes), d.error);
  }
}

TEST(DFieldStore, DamagedTextImageIsRefused) {
  std::string text = kGoldenText;
  // Changes the kind of the reference extension from 3 to 4, which is a known kind but belongs to
  // the preset text. If the pattern were not found, replace would throw and the test would fail
  // instead of loading an undamaged image.
  text.replace(text.find("VerweisExtension\n1\nFieldExtension\n3\n"),
               std::string("VerweisExtension\n1\nFieldExtension\n3\n").size(),
               "VerweisExtension\n1\nFieldExtension\n4\n");
  EXPECT_THROW(LoadTextField(text), QVTError);
  // Half of the text ends long before the closing "End DField", so the load must fail here as
  // well.
  EXPECT_THROW(LoadTextField(kGoldenText.substr(0, kGoldenText.size() / 2)), QVTError);
}

}  // namespace
