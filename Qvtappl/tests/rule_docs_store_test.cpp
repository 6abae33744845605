// The stored layouts of booking, output and update rules: each document with every item
// kind against its golden files in both modes, read back byte-exact; one item block
// spelled out line by line; disabled items kept by a designer load and dropped by a
// run-time load whatever the process-wide designer flag; damaged stores refused with a
// clear error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtappl/rules/up_doc.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/qvterror.h"
#include "testsupport/source_path.h"

namespace {

using appltest::Bytes;

// The folder golden/rules next to this source. The fuzz seed path climbs from here with "..", so a
// change here moves that target too.
std::string RuleGoldenFolder() {
  return (testsupport::SourcePath(__FILE__).parent_path() / "golden" / "rules").string();
}

// Read in binary mode so that no line end is translated. A file that cannot be opened fails an
// EXPECT with its name but does not stop the test; the caller then compares against an empty
// string.
std::string ReadRuleGolden(const std::string& file) {
  std::ifstream in(RuleGoldenFolder() + "/" + file, std::ios::binary);
  EXPECT_TRUE(in.good()) << file;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A booking rule with a group of each kind, booking and output data items, a label and a
// disabled data item; every stored value set to something of its own.
void FillBookingRule(QVTBUDoc& doc) {
  // The tests rely on the order of the AddItem calls: kopf 0, nr 1, hinweis 2, alt 3, zeile 4,
  // betrag 5. A changed order or value also changes the golden files and may break the text
  // patterns of the damage test.
  doc.SetShortName("bk");
  doc.SetTitle("Buchung");
  doc.SetTableName("BK");
  doc.SetConfiguration("K1");
  doc.SetDateQuery(1);
  doc.SetMonthQuery(1);
  doc.SetMonthField("bkmonat");
  doc.SetDateField("bkdatum");
  doc.SetSelections("bknr > 0");
  doc.SetSearchOperation("S");
  doc.SetCondition("1");
  // The sort field is stored just before the item count, so the text holds the line bknr followed
  // by 6. The damage test finds the count by that pair.
  doc.SetSortField("bknr");

  auto group = std::make_unique<CBUGroup>();
  group->SetSymbol("kopf");
  group->SetCondition("bknr <> \"\"");
  group->SetFurtherText("frei");
  group->SetTargetTables("bk,bp");
  group->SetGroupCode("INT I;");
  group->SetKeys("nr");
  // Differs from the keys only by the trailing blank, so a load that trimmed it or took the keys
  // instead would change the stored bytes.
  group->SetEditedKeys("nr ");
  // 0x81 appears as 129 in the text store, with the slot count 9 on the next line; the damage test
  // searches for that pair.
  group->SetGroupFlags(0x81);
  group->SetTriggerCode(1, "lesen();");
  group->SetTriggerOn(1, true);
  doc.AddItem(std::move(group));

  auto data = std::make_unique<CBUData>();
  data->SetSymbol("nr");
  data->SetVerweis("bknr");
  data->SetCalc("nr = bknr;");
  data->SetReversalFormula("nr = \"\";");
  data->GetValue().SetLaTy(8, 8);
  data->SetItemFlags(CBUData::kAutoReversal | CBUData::kCalculateTarget);
  data->SetTypeName("TEXT");
  doc.AddItem(std::move(data));

  auto label = std::make_unique<CBULabel>();
  label->SetSymbol("hinweis");
  label->SetLabel(appltest::Ansi("Überschrift"));
  doc.AddItem(std::move(label));

  auto disabled = std::make_unique<CBUData>();
  disabled->SetSymbol("alt");
  // Sits between enabled items, so dropping it moves zeile from position 4 to 3, which the
  // designer test checks.
  disabled->SetFlag(CBUItem::kDisabled);
  doc.AddItem(std::move(disabled));

  auto output = std::make_unique<CPSGroup>();
  output->SetSymbol("zeile");
  doc.AddItem(std::move(output));

  auto out = std::make_unique<CPSData>();
  out->SetSymbol("betrag");
  out->SetVerweis("bksumme");
  out->SetCalc("betrag = bksumme;");
  out->GetValue().SetLaTy(12, 2);
  out->SetFurtherNumber(7);
  out->SetOutputNumber(CPSData::kLineEnd);
  out->SetTypeName("BETRAG");
  doc.AddItem(std::move(out));
}

void FillUpdateRule(QVTUPDoc& doc) {
  doc.SetShortName("bk");
  doc.SetTableName("Bk");
  doc.SetDateQuery(1);
  doc.SetMonthField("m");
  doc.SetDateField("d");
  doc.SetSelections("sel");
  doc.SetSearchOperation("op");
  doc.SetCondition("bknr <> \"\"");
  doc.SetSortField("bkname");
  auto group = std::make_unique<CUPGroup>();
  group->SetSymbol("alle");
  group->SetName("Alle Belege");
  group->SetFirstText("eins");
  group->SetGroupCode("INT J;");
  group->SetAccessLevel(3);
  group->SetProgramGroup(2);
  group->SetFurtherNumber(9);
  group->SetFurtherText("mehr");
  doc.AddItem(std::move(group));
  auto data = std::make_unique<CUPData>();
  data->SetSymbol("preis");
  data->SetCalc("bksumme = \"1\";");
  data->SetCondition("1");
  doc.AddItem(std::move(data));
  auto label = std::make_unique<CUPLabel>();
  label->SetSymbol("text");
  label->SetLabel("Hinweis");
  doc.AddItem(std::move(label));
  auto disabled = std::make_unique<CUPData>();
  disabled->SetSymbol("aus");
  // The disabled item comes last here, so dropping it moves no other item and shows only in the
  // count, 4 against 3.
  disabled->SetFlag(CUPItem::kDisabled);
  doc.AddItem(std::move(disabled));
}

// The two functions of an entry belong together: fill uses static_cast to the class that make
// created, so a mixed pair would be undefined behaviour. The name is also the base name of the
// golden files, and "update" is compared as text when seeds are written.
struct RuleCase {
  const char* name;
  std::function<std::unique_ptr<QVTDataDoc>(bool designer)> make;  // an empty document
  std::function<void(QVTDataDoc&)> fill;
};

const RuleCase kRuleCases[] = {
    {"booking",
     [](bool designer) {
       auto doc = std::make_unique<QVTBUDoc>();
       // Set on the still empty document, because a later load goes by this mode when it keeps or
       // drops disabled items.
       doc->SetDesignerDocument(designer);
       return std::unique_ptr<QVTDataDoc>(std::move(doc));
     },
     [](QVTDataDoc& doc) { FillBookingRule(static_cast<QVTBUDoc&>(doc)); }},
    {"output",
     [](bool designer) {
       auto doc = std::make_unique<QVTBUDoc>();
       doc->SetDesignerDocument(designer);
       return std::unique_ptr<QVTDataDoc>(std::move(doc));
     },
     [](QVTDataDoc& doc) {
       auto& rule = static_cast<QVTBUDoc&>(doc);
       FillBookingRule(rule);
       // The kind is set after filling and not in make, so a document that loads the output golden
       // files starts out as a default booking rule.
       rule.SetObjID(QVTBUDoc::kOutputRule);
     }},
    {"update",
     [](bool designer) {
       auto doc = std::make_unique<QVTUPDoc>();
       doc->SetDesignerDocument(designer);
       return std::unique_ptr<QVTDataDoc>(std::move(doc));
     },
     [](QVTDataDoc& doc) { FillUpdateRule(static_cast<QVTUPDoc&>(doc)); }},
};

// The second argument of serialize picks the direction. The same call also loads, which is why the
// document comes in as a non-const reference.
std::string RuleStoredText(QVTDataDoc& doc) {
  return appltest::WriteText([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
}

Bytes RuleStoredBinary(QVTDataDoc& doc) {
  return appltest::WriteBinary([&](persistent_store& s) { doc.serialize(s, persistent::storing); });
}

// Only a QVTError becomes text; an exception of another type leaves this function and fails the
// calling test. Callers compare with exactly "(no error)" to tell a load that went through.
std::string RuleLoadError(const std::function<void()>& load) {
  try {
    load();
  } catch (const QVTError& e) {
    return e.what();
  }
  return "(no error)";
}

// Seeds of the rule loading fuzz target: the first byte's bit 0 picks text mode, bit 1 a
// designer load, bit 2 an update rule (else a booking or output rule).
void WriteRuleFuzzSeeds(const std::string& name, QVTDataDoc& doc, bool update) {
  // Three steps up from Qvtappl/tests/golden/rules lead to Qvtappl, hence
  // Qvtappl/fuzz/seeds/rule_doc_load_fuzz. An ofstream creates no folders, so this one must exist.
  const std::string folder = RuleGoldenFolder() + "/../../../fuzz/seeds/rule_doc_load_fuzz/";
  // Bits 0 and 1 stay clear, so the binary seed asks for a run-time load: 4 for an update rule, 0
  // for the others.
  const char kind = update ? 4 : 0;
  const Bytes binary = RuleStoredBinary(doc);
  std::ofstream bin(folder + name + ".bin", std::ios::binary);
  bin.put(kind);
  bin.write(reinterpret_cast<const char*>(binary.data()), static_cast<std::streamsize>(binary.size()));
  // kind | 1 | 2 is an int, so without the cast an update rule would get the digit "7" instead of
  // the byte 7. The other rules get the byte 3, a designer load in text mode.
  std::ofstream(folder + name + "_text.txt", std::ios::binary) << static_cast<char>(kind | 1 | 2) << RuleStoredText(doc);
}

TEST(RuleDocStore, EveryKindMatchesItsGoldenFilesAndRoundTripsInBothModes) {
  // Setting the variable is enough, even to an empty value. The golden files are then written
  // before they are read, so such a run compares the stores with themselves; only a run without it
  // checks against the kept files.
  const bool write = std::getenv("QVT_WRITE_RULE_GOLDEN") != nullptr;
  for (const RuleCase& rule : kRuleCases) {
    SCOPED_TRACE(rule.name);
    std::unique_ptr<QVTDataDoc> doc = rule.make(true);
    rule.fill(*doc);
    const std::string text = RuleStoredText(*doc);
    const Bytes binary = RuleStoredBinary(*doc);
    if (write) {
      // The temporary stream ends with the statement, which flushes and closes the file before
      // ReadRuleGolden opens it.
      std::ofstream(RuleGoldenFolder() + "/" + rule.name + ".txt", std::ios::binary) << text;
      std::ofstream(RuleGoldenFolder() + "/" + rule.name + ".bin", std::ios::binary)
          .write(reinterpret_cast<const char*>(binary.data()), static_cast<std::streamsize>(binary.size()));
      WriteRuleFuzzSeeds(rule.name, *doc, std::string(rule.name) == "update");
    }
    const std::string goldenText = ReadRuleGolden(std::string(rule.name) + ".txt");
    const std::string goldenBinaryText = ReadRuleGolden(std::string(rule.name) + ".bin");
    const Bytes goldenBinary(goldenBinaryText.begin(), goldenBinaryText.end());
    EXPECT_EQ(text, goldenText);
    EXPECT_EQ(binary, goldenBinary);

    // A designer load keeps every item and stores the same bytes again.
    std::unique_ptr<QVTDataDoc> fromText = rule.make(true);
    // ReadText returns the bytes left over, so 0 shows that the load consumed the whole store.
    EXPECT_EQ(appltest::ReadText(goldenText, [&](persistent_store& s) { fromText->serialize(s, persistent::loading); }),
              0);
    std::unique_ptr<QVTDataDoc> fromBinary = rule.make(true);
    EXPECT_EQ(
        appltest::ReadBinary(goldenBinary, [&](persistent_store& s) { fromBinary->serialize(s, persistent::loading); }),
        0);
    // Storing again finds a value that is written correctly but lost or altered on loading, which
    // the first comparison cannot see.
    EXPECT_EQ(RuleStoredText(*fromText), goldenText);
    EXPECT_EQ(RuleStoredBinary(*fromBinary), goldenBinary);
  }
}

// The booking data item's block as the layout orders it, written out by hand.
TEST(RuleDocStore, ABookingDataItemWritesItsValuesInLayoutOrder) {
  CBUData data;
  data.SetSymbol("nr");
  data.SetCondition("c");
  data.SetFlag(4);
  data.SetFurtherText("t");
  data.SetVerweis("bknr");
  data.SetCalc("f");
  data.SetReversalFormula("s");
  data.GetValue().SetLaTy(8, 9);
  data.SetItemFlags(5);
  data.SetTypeName("TEXT");
  const std::string text = appltest::WriteText([&](persistent_store& s) { data.serialize(s, persistent::storing); });
  // Each string follows a line with its length: nr after 2, bknr and TEXT after 4. The base class
  // block closes before the CBUData block opens. 8, 9 and 5 come from SetLaTy and SetItemFlags; as
  // they differ, a swap would show.
  EXPECT_EQ(text,
            "CBUItem\n2\n2\nnr\n1\nc\n4\n1\nt\n0\nEnd CBUItem\n"
            "CBUData\n4\nbknr\n1\nf\n1\ns\n8\n9\n5\n4\nTEXT\n0\n0\n0\n0\nEnd CBUData\n");
}

TEST(RuleDocStore, DisabledItemsStayInTheDesignerAndLeaveTheRunTimeWhateverTheDesignerFlag) {
  for (const RuleCase& rule : kRuleCases) {
    SCOPED_TRACE(rule.name);
    std::unique_ptr<QVTDataDoc> doc = rule.make(true);
    rule.fill(*doc);
    // Stored by a designer document with its disabled item included, so it is the load that keeps
    // or drops it.
    const Bytes binary = RuleStoredBinary(*doc);
    for (bool flag : {false, true}) {
      // Another thread's designer flag must not change what a document of its own mode loads.
      const DesignerFlagScope other(flag);
      std::unique_ptr<QVTDataDoc> designer = rule.make(true);
      std::unique_ptr<QVTDataDoc> runTime = rule.make(false);
      appltest::ReadBinary(binary, [&](persistent_store& s) { designer->serialize(s, persistent::loading); });
      appltest::ReadBinary(binary, [&](persistent_store& s) { runTime->serialize(s, persistent::loading); });
      // Booking and output rules are both QVTBUDoc; an update rule makes the cast null and takes
      // the else branch.
      if (auto* bu = dynamic_cast<QVTBUDoc*>(designer.get())) {
        auto* run = static_cast<QVTBUDoc*>(runTime.get());
        EXPECT_EQ(bu->ItemCount(), 6);
        EXPECT_EQ(run->ItemCount(), 5);
        // The lookup by symbol passes over a disabled item even in the designer, where alt is
        // still present at position 3.
        EXPECT_EQ(bu->FindSymbol("alt"), nullptr);
        EXPECT_EQ(run->FindSymbol("alt"), nullptr);
        EXPECT_EQ(bu->Item(3)->GetSymbol(), "alt");
        EXPECT_EQ(run->Item(3)->GetSymbol(), "zeile");
        // Only the run time gives data items their value buffers.
        EXPECT_EQ(static_cast<CBUData*>(bu->Item(1))->GetValue().GetData(), nullptr);
        EXPECT_NE(static_cast<CBUData*>(run->Item(1))->GetValue().GetData(), nullptr);
      } else {
        auto* up = static_cast<QVTUPDoc*>(designer.get());
        auto* run = static_cast<QVTUPDoc*>(runTime.get());
        EXPECT_EQ(up->ItemCount(), 4);
        EXPECT_EQ(run->ItemCount(), 3);
        EXPECT_EQ(up->FindSymbol("aus"), nullptr);
        EXPECT_NE(run->FindSymbol("preis"), nullptr);
      }
    }
  }
}

TEST(RuleDocStore, AGroupKeepsNineSlotsAndTakesTheKeysWhenNoEditedKeysAreStored) {
  CBUGroup group;
  group.SetKeys("a,b");
  // One-character codes equal to the slot number make each stored slot easy to find. A slot is
  // stored as code length, code and on flag, so slot 8 reads 1, 8, 0.
  for (int slot = 0; slot < CBUGroup::kSlots; ++slot) group.SetTriggerCode(slot, std::to_string(slot));
  std::string text = appltest::WriteText([&](persistent_store& s) { group.serialize(s, persistent::storing); });
  // Eleven stored pairs: the last two are read and dropped.
  const std::string nine = "9\n1\n0\n";
  const std::size_t at = text.find(nine);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 2, "11\n");
  const std::size_t after = text.find("1\n8\n0\n");
  ASSERT_NE(after, std::string::npos);
  // The match for slot 8 is six characters long, so x (on) and y (off) land right behind it. The
  // number of inserted pairs must agree with the count 11, or the load would take other values for
  // slots.
  text.insert(after + 6, "1\nx\n1\n1\ny\n0\n");
  CBUGroup loaded;
  // With nothing left over, the two surplus pairs were read and not left in the store.
  EXPECT_EQ(appltest::ReadText(text, [&](persistent_store& s) { loaded.serialize(s, persistent::loading); }), 0);
  EXPECT_EQ(loaded.GetTriggerCode(8), "8");
  EXPECT_TRUE(loaded.IsTriggerOn(0));
  // The group was stored without edited keys, so the load fills them from the keys.
  EXPECT_EQ(loaded.GetEditedKeys(), "a,b");
  CPSGroup output;
  for (int slot = 0; slot < CBUGroup::kSlots; ++slot) {
    SCOPED_TRACE(slot);
    // Setting a code leaves the on state alone: slots 0, 3 and 4 start on in a CBUGroup, slots 0,
    // 2, 3 and 5 in a CPSGroup.
    EXPECT_EQ(group.IsTriggerOn(slot), slot == 0 || slot == 3 || slot == 4);
    EXPECT_EQ(output.IsTriggerOn(slot), slot == 0 || slot == 2 || slot == 3 || slot == 5);
  }
}

// The stored label object of a booking rule's text, and an update rule's label in its place.
std::string ForeignRuleItem(const std::string& text) {
  // Cuts out the first label from its class line through its end line. The text must hold a label;
  // without one find returns npos and substr throws std::out_of_range.
  const std::size_t from = text.find("class CBULabel");
  const std::string end = "End CBULabel\n";
  return text.substr(from, text.find(end, from) + end.size() - from);
}

std::string UpdateRuleLabel() {
  CUPLabel label;
  // The piece to be replaced begins with a class line, which the plain serialize output of the
  // data item test lacks, so a complete stored object has to take its place.
  return appltest::WriteText([&](persistent_store& s) { label.flush(s); });
}

TEST(RuleDocStore, DamagedStoresAreRefusedWithAClearError) {
  QVTBUDoc doc;
  doc.SetDesignerDocument(true);
  FillBookingRule(doc);
  const Bytes binary = RuleStoredBinary(doc);
  const std::string text = RuleStoredText(doc);

  // Every cut of the binary store fails with a QVTError, never a crash.
  for (std::size_t cut = 0; cut < binary.size(); cut += 7) {
    QVTBUDoc loaded;
    const Bytes part(binary.begin(), binary.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_NE(RuleLoadError([&] { appltest::ReadBinary(part, [&](persistent_store& s) { loaded.serialize(s, persistent::loading); }); }),
              "(no error)")
        << cut;
  }

  struct Damage {
    const char* what;
    std::string from;
    std::string to;
    const char* error;
  };
  // The patterns carry neighbouring values and line ends so that the first match is the intended
  // place. 2000000000 and 900000000 fit a signed 32-bit integer, and the message has to name the
  // refused number.
  const Damage damages[] = {
      {"item count", "\nbknr\n6\n", "\nbknr\n2000000000\n", "item count 2000000000"},
      {"negative item count", "\nbknr\n6\n", "\nbknr\n-1\n", "item count -1"},
      {"slot count", "\n129\n9\n", "\n129\n900000000\n", "trigger slots 900000000"},
      {"value length", "\n8\n8\n3\n", "\n99999\n8\n3\n", "value length 99999"},
      {"foreign object", ForeignRuleItem(text), UpdateRuleLabel(), "Invalid Object Type"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    std::string bad = text;
    const std::size_t at = bad.find(damage.from);
    // Guards against a pattern that no longer fits the layout. A failure here ends the whole test,
    // including the damages that follow.
    ASSERT_NE(at, std::string::npos);
    bad.replace(at, damage.from.size(), damage.to);
    // A new document for each damage, so nothing from a failed load carries over to the next one.
    QVTBUDoc loaded;
    const std::string error =
        RuleLoadError([&] { appltest::ReadText(bad, [&](persistent_store& s) { loaded.serialize(s, persistent::loading); }); });
    EXPECT_NE(error.find(damage.error), std::string::npos) << error;
  }

  // Loads the intact bytes of a booking rule into an update rule; any QVTError will do, whatever
  // its text.
  QVTUPDoc update;
  const Bytes notUpdate = RuleStoredBinary(doc);
  EXPECT_NE(RuleLoadError([&] { appltest::ReadBinary(notUpdate, [&](persistent_store& s) { update.serialize(s, persistent::loading); }); }),
            "(no error)");
}

TEST(RuleDocStore, NamesSymbolsAndTriggerTables) {
  auto check = [](const char* name, const char* symbol, const char* wantName, const char* wantSymbol) {
    EXPECT_STREQ(name, wantName);
    EXPECT_STREQ(symbol, wantSymbol);
  };
  // The temporaries live until the end of the full statement, so the pointers they return can be
  // compared inside check.
  check(CBUItem().ItemName(), CBUItem().StandardSymbol(), "BUItem", "buitem");
  check(CBUGroup().ItemName(), CBUGroup().StandardSymbol(), "Gruppe", "bugroup");
  // CPSGroup and CUPGroup share the symbol bugroup with CBUGroup, and CPSData shares budata with
  // CBUData.
  check(CPSGroup().ItemName(), CPSGroup().StandardSymbol(), "Gruppe", "bugroup");
  check(CBUData().ItemName(), CBUData().StandardSymbol(), "BuchungsFeld", "budata");
  check(CPSData().ItemName(), CPSData().StandardSymbol(), "AusgabeFeld", "budata");
  check(CBULabel().ItemName(), CBULabel().StandardSymbol(), "Label", "bulabel");
  check(CUPItem().ItemName(), CUPItem().StandardSymbol(), "UPItem", "upitem");
  check(CUPGroup().ItemName(), CUPGroup().StandardSymbol(), "Gruppe", "bugroup");
  check(CUPData().ItemName(), CUPData().StandardSymbol(), "Update", "updata");
  check(CUPLabel().ItemName(), CUPLabel().StandardSymbol(), "Label", "uplabel");
  EXPECT_EQ(CBUGroup().ObjID(), 1);
  EXPECT_EQ(CBUData().ObjID(), 2);
  EXPECT_EQ(CBULabel().ObjID(), 3);
  EXPECT_EQ(CPSData().ObjID(), 4);
  EXPECT_EQ(CPSGroup().ObjID(), 5);

  QVTBUDoc doc;
  EXPECT_EQ(doc.ObjID(), QVTBUDoc::kBookingRule);
  EXPECT_EQ(doc.Triggers().size(), 7u);
  EXPECT_EQ(doc.TriggerName(5), appltest::Ansi("Löschen"));
  EXPECT_STREQ(doc.TriggerFuncName(3), "@ONCOPYBACK");
  // GetIndex turns a slot number into a position in the trigger table, or -1 if the rule kind
  // lacks that slot. The booking table has seven entries, so slot 8 at position 6 is its last.
  EXPECT_EQ(doc.GetIndex(5), -1);
  EXPECT_EQ(doc.GetIndex(8), 6);
  doc.SetObjID(QVTBUDoc::kOutputRule);
  // Called after each change of the kind, so that the table matches it. Slot 5, absent from a
  // booking rule, is at position 4 in an output rule.
  doc.SetEventTable();
  EXPECT_EQ(doc.GetIndex(5), 4);
  EXPECT_EQ(doc.GetIndex(2), 2);
  EXPECT_STREQ(doc.TriggerFuncName(2), "@ONCOPY");
  // 7 is neither of the two rule kinds: the table becomes empty and each lookup tried gives -1.
  doc.SetObjID(7);
  doc.SetEventTable();
  EXPECT_TRUE(doc.Triggers().empty());
  EXPECT_EQ(doc.GetIndex(0), -1);
  // The table name comes back in lower case.
  doc.SetTableName("BkAlt");
  EXPECT_EQ(doc.GetTableName(), "bkalt");
}

}  // namespace
