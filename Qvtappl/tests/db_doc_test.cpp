// Application definitions (".db"): the stored layout as golden bytes, round trips in both
// modes and in and out of the designer, fields an ifdef excludes gone at run time and kept
// in the designer, record types, damaged counts refused, and binding (Initialize, the
// call-back codes) against a compiled program and an application.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/machine/host_field.h"
#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/program/designer_flag.h"
#include "dvcommon/host_codes.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/tests/doc_fixture.h"
#include "Qvtappl/tests/field_fixture.h"
#include "Qvtappl/tests/script_image.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/qvterror.h"

namespace {

using appltest::Bytes;

// The binary encodings of the object store, written out independently of the code.
void DbPut32(Bytes& b, std::int32_t v) {
  // Going through unsigned makes the shifts well defined for negative numbers, which the damaged
  // cases need: -2 is written as FE FF FF FF, low byte first.
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}
void DbPutText(Bytes& b, const std::string& s) {
  // The length does not count the closing zero byte, and an empty text has neither characters nor
  // zero byte. So ab takes seven bytes, 02 00 00 00 61 62 00, and an empty text four.
  DbPut32(b, static_cast<std::int32_t>(s.size()));
  if (s.empty()) return;
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}
// A DField record: length, type code, symbol, default type, flags, Vp, Hp, label, no
// extensions.
void DbPutField(Bytes& b, std::int32_t length, std::int32_t type, const std::string& symbol,
                std::int32_t flags, const std::string& label) {
  // The order of these writes is the stored order and must not change. The field abnr with the
  // label Nr takes 44 bytes: seven numbers of 4, the symbol with 9, the empty default type with
  // 4... counted by DbPutText, and the label with 7.
  DbPut32(b, length);
  DbPut32(b, type);
  DbPutText(b, symbol);
  DbPutText(b, "");
  DbPut32(b, flags);
  DbPut32(b, 1);
  DbPut32(b, 2);
  DbPutText(b, label);
  DbPut32(b, 0);
}

// The parts of the golden definition that tests vary. The damaged cases fill it by position, so
// the order of the members matters and new ones belong at the end.
struct GoldenShape {
  // The length is kept apart from the bytes so that a case can announce a table object that is not
  // there.
  std::int32_t tableLength = 0;
  std::vector<unsigned char> tableBytes;
  std::int32_t typeCount = 3;
  std::int32_t fieldCount = 2;  // of record type 0
  // The default is the sum of the two fields, 6 for abnr and 20 for abname.
  std::int32_t recordLength = 26;
  std::int32_t nameLength = 20;  // of field abname
};

// Definition "ab": one record type of fields abnr and abname (the second excluded when
// asked), types 1 and 2 empty.
Bytes GoldenDefinition(const GoldenShape& shape = {}, std::int32_t secondFlags = 0) {
  Bytes b;
  // The table object stands before everything else, so its length has to be right for the rest to
  // be found at all.
  DbPut32(b, shape.tableLength);
  b.insert(b.end(), shape.tableBytes.begin(), shape.tableBytes.end());
  b.push_back(1);  // compiled
  DbPutText(b, "ab");
  DbPutText(b, "Artikel");
  DbPutText(b, "");           // global declarations
  DbPut32(b, 0);              // debug information
  DbPutText(b, "");           // op-code list file
  DbPutText(b, "");           // source list file
  for (std::int32_t v : {0, 0, 1}) DbPut32(b, v);  // op-code list, source list, line numbers
  DbPut32(b, 0);              // hooks
  DbPut32(b, 0);              // image length
  DbPutText(b, "");           // hook source
  DbPutText(b, "");           // registration
  for (std::int32_t v : {100, 0, 0}) DbPut32(b, v);  // reserved, flags, help id
  DbPutText(b, "");           // HTML help id
  DbPutText(b, "ab");         // table name
  DbPut32(b, 1);              // file count
  DbPutText(b, "ab");         // tables text
  DbPut32(b, 1);              // key count
  DbPut32(b, 1);              // main keys
  DbPutText(b, "abnr,u");     // key text
  for (std::int32_t v : {0, 0, 3, 1, 1, 0, 2, 0}) DbPut32(b, v);  // A, B, block .. chaining
  DbPut32(b, 6);              // file type
  DbPut32(b, shape.recordLength);
  DbPut32(b, shape.typeCount);
  // The number counts the usable fields from 1 on; the records that follow are one more, since
  // element 0 is stored as well.
  DbPut32(b, shape.fieldCount);
  // Only a plausible count is followed by field records. For a damaged one such as -2 or 1000000
  // the remaining numbers follow directly, and the loader has to refuse the count itself.
  if (shape.fieldCount > 0 && shape.fieldCount < 1000) {
    // This is element 0 of the array, a record without symbol and label that goes in front of the
    // real fields.
    DbPutField(b, 0, 6, "", 0, "");
    DbPutField(b, 6, 0, "abnr", 0x10, "Nr");
    DbPutField(b, shape.nameLength, 8, "abname", secondFlags, "Name");
    if (shape.fieldCount == 3) DbPutField(b, 10, 10, "abdatum", 0, "Datum");
  }
  // Record types 1 and 2 have the count 0 and no records, not even an element 0.
  DbPut32(b, 0);
  DbPut32(b, 0);
  DbPutText(b, "");  // special fields text
  DbPutText(b, "");  // special fields text (edited)
  DbPut32(b, 0);
  DbPutText(b, "");  // tables text (edited)
  DbPutText(b, "");  // key text (edited)
  DbPutText(b, "");
  DbPutText(b, "");
  return b;
}

// Gives the message of a QVTError or the marker for none. The std::invalid_argument thrown for a
// bad field number is not caught here, so the tests check that with EXPECT_THROW.
std::string DbErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const QVTError& e) {
    return e.what();
  }
  return "(no error)";
}

void LoadDefinition(QVTDBDoc& doc, const Bytes& bytes) {
  EXPECT_EQ(appltest::ReadBinary(bytes, [&](persistent_store& s) { doc.serialize(s, persistent::loading); }), 0);
}

Bytes StoreBinary(QVTDBDoc& doc) {
  return appltest::WriteBinary([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
}

// Returning a std::string makes the comparisons in the tests compare characters and not addresses.
std::string SymbolText(DField& field) { return field.Symbol().GetData(); }

TEST(DbDocStoreTest, GoldenDefinitionLoadsAndStoresTheSameBytes) {
  const Bytes golden = GoldenDefinition();
  QVTDBDoc doc;
  LoadDefinition(doc, golden);
  EXPECT_EQ(doc.GetTableName(), "ab");
  EXPECT_EQ(doc.GetShortName(), "ab");
  EXPECT_EQ(doc.GetTitle(), "Artikel");
  EXPECT_EQ(doc.Setup().GetKeyText(), "abnr,u");
  EXPECT_EQ(doc.Setup().GetFileType(), 6);
  EXPECT_EQ(doc.Setup().GetRecordLength(), 26);
  EXPECT_EQ(doc.Setup().GetBlockSize(), 3);
  EXPECT_EQ(doc.Setup().GetChaining(), 0);
  EXPECT_EQ(doc.RecTypeCount(), 3);
  EXPECT_EQ(doc.RecType(), 0);
  ASSERT_EQ(doc.FieldCount(), 2);
  EXPECT_EQ(SymbolText(doc.Field(1)), "abnr");
  EXPECT_EQ(doc.Field(2).GetBezeichnung(), "Name");
  EXPECT_EQ(doc.Field(2).GetLa(), 20);
  // The byte comparison also covers what has no check above, such as the numbers between block
  // size and chaining.
  EXPECT_EQ(StoreBinary(doc), golden);
}

TEST(DbDocStoreTest, DefinitionsRoundTripInBothModesInAndOutOfTheDesigner) {
  for (bool designer : {false, true}) {
    SCOPED_TRACE(designer ? "designer" : "run time");
    // The scope has to stand before the documents, because a document takes its mode from the
    // thread's flag when it is made.
    const DesignerFlagScope flag(designer);
    QVTDBDoc doc;
    doc.SetShortName("ab");
    doc.SetTableName("AB");
    doc.Compilation().SetCompiled(true);
    doc.Compilation().SetImage(appltest::CompileScript("INT ab@AfterLoad() { RETURN 3; }"));
    doc.Hooks().AddHook(DurvoHook(DurvoHook::kAfterLoad, "ab@AfterLoad"));
    doc.Setup().SetKeys(2, 1, "abnr,u\r\nabname+abnr,d");
    doc.Setup().SetKeyTextEdited("abnr,u");
    doc.Setup().SetTablesText("ab\r\nkd,kunde:3");
    doc.Setup().SetSpecialText("101,abnr");
    doc.Setup().SetTablesTextEdited("ab\r\nkd");
    doc.Setup().SetSpecialTextEdited("101,abnr");
    doc.Setup().SetAppSettings(4, 5);
    doc.Setup().SetFileSettings(2, 1, 2, 1, 3, 1);
    // Three record types are announced, but type 2 gets no fields, so the round trip also covers
    // an empty type beside two filled ones.
    doc.SetRecTypeCount(3);
    doc.AllocFields(0, 2);
    doc.AllocFields(1, 1);
    // Field works on the selected record type, so the type is chosen before its fields are filled,
    // and again before type 1 is filled below.
    doc.SetRecType(0);
    // One stored extension per field: a field's extensions come back in reverse order
    // (its own stored form), which a second store would show.
    doc.Field(1).SetAll(nullptr, "Nr", "abname", nullptr, nullptr, 6, 0, 0x10, 1, 2, nullptr, 0, "abnr");
    doc.Field(2).SetAll(nullptr, "Name", nullptr, nullptr, nullptr, 20, 8, 0, 3, 4, nullptr, 0, "abname");
    doc.Field(2).Texts().SetVerweisSymbol("kdname");
    doc.SetRecType(1);
    doc.Field(1).SetAll(nullptr, "Text", nullptr, nullptr, nullptr, 60, 8, 0, 1, 1, nullptr, 0, "abtext");
    doc.Field(1).Texts().SetIfDef("DEMO");
    // Type 0 is selected again before storing.
    doc.SetRecType(0);

    const Bytes binary = StoreBinary(doc);
    QVTDBDoc fromBinary;
    LoadDefinition(fromBinary, binary);
    EXPECT_EQ(StoreBinary(fromBinary), binary);
    // The selection is set explicitly, since after loading record type 0 is the selected one.
    fromBinary.SetRecType(1);
    ASSERT_EQ(fromBinary.FieldCount(), 1);
    EXPECT_EQ(SymbolText(fromBinary.Field(1)), "abtext");
    // Binding works without an application too; the hook needs just the image and the
    // registration.
    fromBinary.Initialize(nullptr);
    EXPECT_EQ(fromBinary.RunHook(DurvoHook::kAfterLoad), 3);

    const std::string text = appltest::WriteText([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
    QVTDBDoc fromText;
    EXPECT_EQ(appltest::ReadText(text, [&](persistent_store& s) { fromText.serialize(s, persistent::loading); }), 0);
    EXPECT_EQ(appltest::WriteText([&](persistent_store& s) { fromText.serialize(s, persistent::storing); }), text);
    EXPECT_EQ(fromText.Setup().GetKeyText(), "abnr,u\r\nabname+abnr,d");
    EXPECT_EQ(fromText.Setup().GetAppSettingB(), 5);
    EXPECT_EQ(fromText.Field(2).Texts().GetVerweisSymbol(), "kdname");
    fromText.SetRecType(1);
    EXPECT_EQ(fromText.Field(1).Texts().GetIfDef(), "DEMO");
    fromText.Initialize(nullptr);
    EXPECT_EQ(fromText.GetMac(), nullptr);  // text mode: no image
    EXPECT_EQ(fromText.RunHook(DurvoHook::kAfterLoad), -1);
    EXPECT_EQ(fromText.Setup().GetTablesTextEdited(), "ab\r\nkd");
    // The designer takes the effective texts as the edited ones when those are empty, and
    // stores them so from then on.
    doc.Setup().SetKeyTextEdited("");
    QVTDBDoc again;
    LoadDefinition(again, StoreBinary(doc));
    EXPECT_EQ(again.Setup().GetKeyTextEdited(), designer ? "abnr,u\r\nabname+abnr,d" : "");
  }
}

// The designer flag set on one thread (the runtime's report window painting) must not give
// a worker's document the designer's arrays; a document keeps the mode it was made with.
TEST(DbDocStoreTest, ADocumentKeepsItsOwnModeWhateverTheFlagOnOtherThreadsOrLater) {
  GoldenShape shape;
  shape.fieldCount = 3;
  const Bytes bytes = GoldenDefinition(shape, kFieldFlagExcluded);
  const DesignerFlagScope painting(true);
  // The start value -1 is no valid count, so a worker that did not get as far as counting is
  // noticed.
  std::int32_t workerCount = -1;
  // The document is made inside the thread on purpose: it reads the flag of the thread that
  // creates it, and the scope above sets that of the main thread alone.
  std::thread worker([&] {
    QVTDBDoc doc;
    LoadDefinition(doc, bytes);
    workerCount = doc.FieldCount();
  });
  // The join has to come before workerCount is read; without it the two threads would race for the
  // variable.
  worker.join();
  EXPECT_EQ(workerCount, 2);  // run-time arrays: the excluded field is gone

  QVTDBDoc designed;
  EXPECT_TRUE(designed.IsDesignerDocument());
  QVTDBDoc runTime;
  // The mode is changed before loading, because loading decides whether excluded fields stay in
  // the array.
  runTime.SetDesignerDocument(false);
  LoadDefinition(designed, bytes);
  LoadDefinition(runTime, bytes);
  EXPECT_EQ(designed.FieldCount(), 3);
  EXPECT_EQ(runTime.FieldCount(), 2);
  {
    const DesignerFlagScope cleared(false);
    EXPECT_FALSE(IsMorv());
    // With three fields the designer array has the elements 0 to 4, one more than the fields and
    // element 0 need. That 4 is still accepted shows that the limit follows the document's mode
    // and not the current flag.
    EXPECT_NO_THROW(designed.Field(4));  // still the designer array
  }
  // At run time there is no spare element: two fields mean the elements 0 to 2, so 3 is already
  // refused.
  EXPECT_THROW(runTime.Field(3), std::invalid_argument);
}

TEST(DbDocStoreTest, AnExcludedFieldIsGoneAtRunTimeAndKeptInTheDesigner) {
  GoldenShape shape;
  shape.fieldCount = 3;
  const Bytes bytes = GoldenDefinition(shape, kFieldFlagExcluded);
  Bytes designed;
  {
    QVTDBDoc doc;
    LoadDefinition(doc, bytes);
    ASSERT_EQ(doc.FieldCount(), 2);
    EXPECT_EQ(SymbolText(doc.Field(1)), "abnr");
    // The excluded field leaves no gap. abdatum was stored third and is now number 2, so field
    // numbers at run time can differ from those in the designer.
    EXPECT_EQ(SymbolText(doc.Field(2)), "abdatum");
    // The names passed to Call are writable arrays, as its parameter does not take a string
    // literal.
    char symbol[] = "abname";
    EXPECT_EQ(doc.Call(hostcode::kField, symbol, nullptr), 0);
  }
  {
    const DesignerFlagScope designer(true);
    QVTDBDoc doc;
    LoadDefinition(doc, bytes);
    ASSERT_EQ(doc.FieldCount(), 3);
    EXPECT_EQ(SymbolText(doc.Field(2)), "abname");
    EXPECT_TRUE(doc.Field(2).Is(kFieldFlagExcluded));
    EXPECT_EQ(SymbolText(doc.Field(3)), "abdatum");
    EXPECT_NO_THROW(doc.Field(4));  // the designer array holds one element more
    EXPECT_THROW(doc.Field(5), std::invalid_argument);
    char symbol[] = "abname";
    EXPECT_EQ(doc.Call(hostcode::kField, symbol, nullptr), 0);  // excluded: not a symbol
    // These bytes are kept for the check after the block, where the flag is clear again and a
    // run-time document reads what the designer stored.
    designed = StoreBinary(doc);
  }
  // Stored again by the designer, the field is still there and still excluded.
  QVTDBDoc runtime;
  LoadDefinition(runtime, designed);
  EXPECT_EQ(runtime.FieldCount(), 2);
  EXPECT_EQ(SymbolText(runtime.Field(2)), "abdatum");
}

TEST(DbDocStoreTest, RecordTypesAndTheTypeByte) {
  QVTDBDoc doc;
  LoadDefinition(doc, GoldenDefinition());
  doc.SetRecType(1);
  EXPECT_EQ(doc.FieldCount(), 0);
  EXPECT_THROW(doc.Field(0), std::invalid_argument);  // no array for an empty type
  // The types go from 0 to 2. A refused number leaves the selection as it was, which the check of
  // type 1 below shows.
  EXPECT_EQ(DbErrorOf([&] { doc.SetRecType(3); }), "Invalid Record Type");
  EXPECT_EQ(DbErrorOf([&] { doc.SetRecType(-1); }), "Invalid Record Type");
  EXPECT_EQ(doc.RecType(), 1);

  char typeByte = 'x';
  // The document keeps the pointer and writes the type number through it on a later SetRecType, so
  // the byte has to exist as long as types are switched.
  doc.SetTypeByte(&typeByte);
  doc.SetRecType(2);
  EXPECT_EQ(typeByte, 2);
  doc.SetRecTypeCount(0);  // no record types: the byte stays
  doc.SetRecType(1);
  EXPECT_EQ(typeByte, 2);
  EXPECT_EQ(doc.RecType(), 1);

  // The array has two elements for one field, because element 0 is not counted: the symbol goes to
  // element 1 and the count handed over is 1.
  auto adopted = std::make_unique<DField[]>(2);
  adopted[1].SetSymbol("abkz");
  doc.AdoptFields(2, std::move(adopted), 1);
  // Adopting fields for type 2 leaves type 0 selected, so a caller has to select the type before
  // using its fields.
  EXPECT_EQ(doc.RecType(), 0);
  doc.SetRecType(2);
  ASSERT_EQ(doc.FieldCount(), 1);
  EXPECT_EQ(SymbolText(doc.Field(1)), "abkz");
}

TEST(DbDocStoreTest, RemovingAFieldMovesTheLaterOnesUpInBothModes) {
  for (const bool designer : {false, true}) {
    SCOPED_TRACE(designer);
    QVTDBDoc doc;
    // The mode is set before the array is allocated, as designer and run-time arrays differ in
    // size.
    doc.SetDesignerDocument(designer);
    doc.AllocFields(0, 3);
    const char* symbols[] = {"abnr", "abname", "abort"};
    for (int i = 1; i <= 3; ++i) doc.Field(i).SetSymbol(symbols[i - 1]);
    // The comment and the job extension sit on the last field, so the checks below show that a
    // move takes a field's extras along and not just its symbol.
    doc.Field(3).Texts().SetComment("Ort");
    doc.Field(3).SetJobExtension(177);
    doc.RemoveField(2);
    ASSERT_EQ(doc.FieldCount(), 2);
    EXPECT_EQ(SymbolText(doc.Field(2)), "abort");
    EXPECT_EQ(doc.Field(2).Texts().GetComment(), "Ort");
    EXPECT_EQ(doc.Field(2).GetJobExtension(), 177);
    // Valid numbers run from 1 to the current count. After the removal 3 is one too many, and
    // element 0 cannot be removed.
    EXPECT_THROW(doc.RemoveField(3), std::invalid_argument);
    EXPECT_THROW(doc.RemoveField(0), std::invalid_argument);
  }
}

TEST(DbDocStoreTest, DamagedDefinitionsAreRefusedWithAClearError) {
  struct Case {
    const char* name;
    GoldenShape shape;
    const char* error;
  };
  // The shapes list table length, table bytes, record-type count, field count, record length and
  // length of abname, in that order. A field of 27 in a record of 26 is one byte too long. With
  // the record length 0 there is nothing to compare with, so the limit is 32767, as the expected
  // message shows. The German messages are in the ANSI code page, hence \xE4 for the umlaut.
  const Case cases[] = {
      {"field count beyond the data", {0, {}, 3, 1000000}, "Feldanzahl 1000000 der Satzart 0 passt nicht"},
      {"negative field count", {0, {}, 3, -2}, "Feldanzahl -2 der Satzart 0"},
      {"absurd field length", {0, {}, 3, 2, 26, 2000000000},
       "Feld abname (Satzart 0, Nr. 2): L\xE4nge 2000000000 passt nicht in die Satzl\xE4nge 26"},
      {"field longer than the record", {0, {}, 3, 2, 26, 27}, "Feld abname (Satzart 0, Nr. 2): L\xE4nge 27"},
      {"absurd field length, record length not set", {0, {}, 3, 2, 0, 2000000000},
       "Feld abname (Satzart 0, Nr. 2): L\xE4nge 2000000000 passt nicht in die Satzl\xE4nge 32767"},
      {"negative record length", {0, {}, 3, 2, -5, 20}, "Satzl\xE4nge -5"},
      {"absurd record length", {0, {}, 3, 2, 2000000000, 20}, "Satzl\xE4nge 2000000000"},
      {"record-type count above 3", {0, {}, 4, 2}, "record-type count 4"},
      {"negative record-type count", {0, {}, -1, 2}, "record-type count -1"},
      {"table object beyond the data", {1000000, {}, 3, 2}, "table object length"},
      {"negative table object length", {-7, {}, 3, 2}, "table object length"},
  };
  for (const Case& c : cases) {
    // Both modes build their arrays differently, so each damage is tried in both.
    for (bool designer : {false, true}) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(designer ? "designer" : "run time");
    QVTDBDoc doc;
    doc.SetDesignerDocument(designer);
    const std::string error = DbErrorOf([&] {
      appltest::ReadBinary(GoldenDefinition(c.shape), [&](persistent_store& s) { doc.serialize(s, persistent::loading); });
    });
    // The general text and the specific one are looked for separately, which leaves the wording
    // between them open.
    EXPECT_NE(error.find("Load - File Corrupt Error"), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(DbDocStoreTest, TheTableObjectIsSkippedAtRunTimeAndReadInTheDesigner) {
  GoldenShape shape;
  // The length matches the five bytes below, so the definition as a whole is well formed and just
  // the content of the table object is not.
  shape.tableLength = 5;
  shape.tableBytes = {1, 2, 3, 4, 5};
  const Bytes bytes = GoldenDefinition(shape);
  QVTDBDoc runtime;
  LoadDefinition(runtime, bytes);
  EXPECT_EQ(runtime.GetTable(), nullptr);
  // The two fields show that the skip ended exactly behind the five bytes; one byte off would
  // spoil the numbers after it.
  EXPECT_EQ(runtime.FieldCount(), 2);

  const DesignerFlagScope designer(true);
  QVTDBDoc design;
  // The designer reads the bytes as an object instead of passing over them, and 1 to 5 do not form
  // one, so loading fails.
  EXPECT_NE(DbErrorOf([&] {
              appltest::ReadBinary(bytes, [&](persistent_store& s) { design.serialize(s, persistent::loading); });
            }),
            "(no error)");
}

// Gives the binding tests a definition ab with three fields and an application that knows the
// foreign field kdname. The image is left out, so a test that needs a program sets it before
// Initialize.
class DbDocBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.SetShortName("ab");
    doc.SetTableName("ab");
    // The flag is set without an image, which is enough for Initialize to accept the document.
    doc.Compilation().SetCompiled(true);
    doc.SetRecTypeCount(3);
    doc.AllocFields(0, 3);
    doc.Field(1).SetAll(nullptr, "Nr", "abname", nullptr, nullptr, 6, 0, 0, 1, 1, nullptr, 0, "abnr");
    doc.Field(2).SetAll(nullptr, "Kunde", nullptr, nullptr, nullptr, 20, 8, 0, 2, 1, nullptr, 0, "abkunde");
    // The reference names a symbol of another table, so it can be resolved through the application
    // and not among the document's own fields.
    doc.Field(2).Texts().SetVerweisSymbol("kdname");
    doc.Field(3).SetAll(nullptr, "Name", "x", nullptr, nullptr, 20, 8, 0, 3, 1, nullptr, 0, "abname");
    // The entry says that kdname is field 5 of the table at place 2, and the mask registered under
    // the same 2 is what the reference has to lead to.
    app.symbols["kdname"] = {&customerName, 2, 5};
    app.masks[2] = &customers;
  }

  QVTDBDoc doc;
  appltest::FakeApplication app;
  appltest::FakeMask customers{6};
  DBField customerName{"kdname", 20, 8};
};

TEST_F(DbDocBindingTest, InitializeBindsCalculationsAndReferences) {
  // A calculation is found by name, the field symbol followed by @ONDATA. abnr has such a function
  // here; abname has a formula but none, so its pointer stays null.
  doc.Compilation().SetImage(appltest::CompileScript("INT abnr@ONDATA() { RETURN 1; }\nINT ab@AfterLoad() { RETURN 9; }"));
  doc.Hooks().AddHook(DurvoHook(DurvoHook::kAfterLoad, "ab@AfterLoad"));
  char typeByte = 'x';
  doc.SetTypeByte(&typeByte);
  doc.Initialize(&app);
  // Initialize selects record type 0 and writes that through the type byte, which replaces the x.
  EXPECT_EQ(typeByte, 0);
  EXPECT_EQ(doc.RecType(), 0);
  EXPECT_EQ(doc.RunHook(DurvoHook::kAfterLoad), 9);
  EXPECT_EQ(doc.Field(1).GetCalcFX(), ArenaPtr(doc.GetMac()->FindFunction("abnr@ONDATA")));
  EXPECT_EQ(doc.Field(3).GetCalcFX(), nullptr);  // formula without function
  std::int32_t place = 0;
  std::int32_t fieldIndex = 0;
  // The path goes from kdname over the application's symbol entry to place 2 and field 5, and from
  // the place to the mask. Both numbers come back through the pointers.
  EXPECT_EQ(doc.Field(2).GetVerweisExtension(&place, &fieldIndex), &customers);
  EXPECT_EQ(place, 2);
  EXPECT_EQ(fieldIndex, 5);
  // A field without a reference symbol has no mask, and the call may be made without the two
  // pointers.
  EXPECT_EQ(doc.Field(1).GetVerweisExtension(), nullptr);
}

TEST_F(DbDocBindingTest, CallCodesAnswerFieldsGlobalsAndTypes) {
  char own[] = "abname";
  char foreign[] = "kdname";
  char unknown[] = "abnix";
  char global[] = "__HWEURO";

  // Without application only the document's own fields.
  const intptr_t cell = doc.Call(hostcode::kField, own, nullptr);
  ASSERT_NE(cell, 0);
  // The answer is not the address of the field but of a cell that stands for it; FieldOfProxy
  // leads from the cell back to the field.
  EXPECT_EQ(dvrun::FieldOfProxy(ArenaAddr(reinterpret_cast<void*>(cell))), &doc.Field(3));
  EXPECT_EQ(doc.Call(hostcode::kField, own, nullptr), cell);  // one cell per field
  EXPECT_EQ(doc.Call(hostcode::kField, foreign, nullptr), 0);
  EXPECT_EQ(doc.Call(hostcode::kField, unknown, nullptr), 0);

  try {
    // The fixture sets no image, and that alone is no error, since the compiled flag is set.
    doc.Initialize(&app);
  } catch (const QVTError&) {
    ADD_FAILURE() << "bound without image";
  }
  const intptr_t foreignCell = doc.Call(hostcode::kField, foreign, nullptr);
  EXPECT_EQ(dvrun::FieldOfProxy(ArenaAddr(reinterpret_cast<void*>(foreignCell))), &customerName);
  // Clearing the list leaves the next lookup as its one entry.
  app.asked.clear();
  EXPECT_EQ(doc.Call(hostcode::kField, unknown, nullptr), 0);
  EXPECT_EQ(app.asked, std::vector<std::string>{"abnix"});  // own prefix, then the application
  // The lookup leaves record type 0 selected, also when the application answers.
  doc.SetRecType(1);
  EXPECT_EQ(doc.Call(hostcode::kField, foreign, nullptr), foreignCell);
  EXPECT_EQ(doc.RecType(), 0);

  // The program globals are answered by the document too, with the same address that
  // ProgramGlobals gives out, so a script and the program share the variable.
  EXPECT_EQ(doc.Call(hostcode::kVariable, global, nullptr),
            reinterpret_cast<intptr_t>(ProgramGlobals::FindGlobal("__HWEURO")));
  EXPECT_STREQ(reinterpret_cast<const char*>(doc.Call(hostcode::kTypeOfName, own, nullptr)), "DBFIELD");
  EXPECT_STREQ(reinterpret_cast<const char*>(doc.Call(hostcode::kTypeOfName, foreign, nullptr)), "DBFIELD");
  EXPECT_STREQ(reinterpret_cast<const char*>(doc.Call(hostcode::kTypeOfName, global, nullptr)), "INT");
  // An unknown name has no type and gives 0, so the result must be checked before it is read as
  // text.
  EXPECT_EQ(doc.Call(hostcode::kTypeOfName, unknown, nullptr), 0);

  // The object has to exist before the call, so that the box is recorded here and not shown on the
  // screen.
  ScriptedMessageBoxes boxes;
  char message[] = "Fehler im Skript";
  EXPECT_EQ(doc.Call(hostcode::kErrorBox, message, nullptr), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Fehler im Skript");
  EXPECT_EQ(boxes.shown()[0].style, kMbIconStop);

  EXPECT_EQ(doc.Call(hostcode::kApplication, nullptr, nullptr),
            reinterpret_cast<intptr_t>(static_cast<DocApplication*>(&app)));
}

}  // namespace

namespace {

// The program of a definition reaches the definition's fields and the program globals
// through its EXTERN declarations, which the loader asks the document for.
TEST_F(DbDocBindingTest, TheProgramReadsItsFieldsAndGlobalsThroughTheDocument) {
  // Six characters and the closing zero: the number is filled with blanks on the left to the field
  // length of 6.
  char value[7] = "    42";
  doc.Field(1).SetData(value);
  // The two EXTERN names are resolved while the image is loaded, abnr among the document's fields
  // and __HWEURO among the program globals.
  doc.Compilation().SetImage(appltest::CompileScript(
      "EXTERN DBFIELD abnr;\nEXTERN INT __HWEURO;\n"
      "INT ab@AfterLoad() { RETURN STOI(abnr) + __HWEURO; }\n"));
  doc.Hooks().AddHook(DurvoHook(DurvoHook::kAfterLoad, "ab@AfterLoad"));
  // The global has its value before the program is bound and run, so the hook returns 42 + 100 =
  // 142.
  ProgramGlobals::SetGlobalVarList("__HWEURO = 100");
  doc.Initialize(&app);
  EXPECT_EQ(doc.RunHook(DurvoHook::kAfterLoad), 142);
  // The globals belong to the program and not to this document, so the value is set back to 0 for
  // the tests that run later.
  ProgramGlobals::SetGlobalVarList("__HWEURO = 0");
}

}  // namespace
