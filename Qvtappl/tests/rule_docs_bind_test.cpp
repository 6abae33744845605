// Booking, output and update rules bound to the demo's document application over real
// tables (local files and through the table server) with a compiled rule script: the
// entries each trigger table binds, masks and key items, the binding errors, reversal
// runs, reading the target record by the key the key items build, copying back, the
// output lines, and the call-back codes the script run time sends.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtappl/rules/up_doc.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "Qvtappl/tests/script_image.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "dvcommon/host_codes.h"
#include "examples/demo_installation/demo_installation.h"
#include "console_compiler/tests/console_session.h"
#include "testsupport/child_process.h"

namespace {

using tabletest::TableMode;

// Each function leaves its name in LOG; nr@ONDATA gives the key item the number of the
// head the tests write.
constexpr char kRuleScript[] =
    "EXTERN DBFIELD nr;\r\n"
    "EXTERN DBFIELD bkname;\r\n"
    "STRING LOG;\r\n"
    "INT QVTBU@CONDITION() { RETURN 1; }\r\n"
    "INT kopf@ONGENERAL() { LOG = LOG + \"general,\"; RETURN 0; }\r\n"
    "INT kopf@ONREAD() { LOG = LOG + \"read,\"; RETURN 0; }\r\n"
    "INT kopf@ONCOPY() { LOG = LOG + \"copy,\"; RETURN 0; }\r\n"
    "INT kopf@ONOUTPUT() { LOG = LOG + \"output,\"; RETURN 0; }\r\n"
    "INT nr@ONDATA() { nr = \"B0001\"; RETURN 0; }\r\n"
    "INT a@ONDATA() { LOG = LOG + \"a,\"; RETURN 0; }\r\n"
    "INT a@ONSTORNO() { LOG = LOG + \"a-storno,\"; RETURN 0; }\r\n"
    "INT b@ONDATA() { LOG = LOG + \"b,\"; RETURN 0; }\r\n"
    "INT b@ONSTORNO() { LOG = LOG + \"b-storno,\"; RETURN 0; }\r\n"
    "INT c@ONSTORNO() { LOG = LOG + \"c-storno,\"; RETURN 0; }\r\n"
    "INT d@ONDATA() { LOG = LOG + \"d,\"; RETURN 0; }\r\n"
    "INT name@ONDATA() { bkname = \"Neu\"; RETURN 0; }\r\n"
    "STRING RuleLog() { STRING S; S = LOG; LOG = \"\"; RETURN S; }\r\n";

// Runs the action and returns the text of the QVTError it throws. An action that throws nothing
// gives "(no error)", so a missing error fails the comparison with a readable text; exceptions of
// other types pass through to the test.
std::string RuleBindError(const std::function<void()>& action) {
  try {
    action();
  } catch (const QVTError& e) {
    return e.what();
  }
  return "(no error)";
}

// Creates an item, names it and hands it to the document, which owns it from then on. The plain
// pointer is taken before the move because the unique_ptr is empty afterwards; it must not be used
// once the document is gone. The order of calls matters, since data items belong to the group
// added before them.
template <typename Item>
Item* AddRuleItem(QVTBUDoc& doc, const char* symbol) {
  auto item = std::make_unique<Item>();
  item->SetSymbol(symbol);
  Item* kept = item.get();
  doc.AddItem(std::move(item));
  return kept;
}

// Adds a data item with its reference, value length and flags. The length and type are set before
// Alloc, so that the value's buffer is made for them.
CBUData* AddRuleData(QVTBUDoc& doc, const char* symbol, const char* reference, std::int32_t length,
                 std::int32_t flags = 0) {
  CBUData* data = AddRuleItem<CBUData>(doc, symbol);
  data->SetVerweis(reference);
  data->GetValue().SetLaTy(length, 8);
  data->GetValue().Alloc();
  data->SetItemFlags(flags);
  return data;
}

class RuleBindTest : public ::testing::TestWithParam<TableMode> {
 protected:
  void SetUp() override {
    // The table mode is started before the application opens its tables, so that they are opened
    // in the mode under test.
    mode.emplace(GetParam(), inst.Folder());
    app = apptest::OpenDocumentApp();
    ASSERT_NE(app, nullptr);
  }
  void TearDown() override {
    // Reverse order of SetUp: the application lets go of its tables while the session they were
    // opened in still exists.
    app.reset();
    mode.reset();
  }

  // A rule of that kind with the script above and a group "kopf" over "bk,bp" keyed by
  // its booking data item nr; the group's slots 1, 2 and 5 are on.
  void MakeRule(QVTBUDoc& doc, std::int32_t kind) {
    doc.SetObjID(kind);
    doc.SetShortName("bk");
    doc.SetCondition("1");
    doc.Compilation().SetImage(appltest::CompileScript(kRuleScript));
    doc.Compilation().SetCompiled(true);
    // The group's class has to match the rule kind set above: an output rule takes a CPSGroup, a
    // booking rule a CBUGroup.
    CBUGroup* group = kind == QVTBUDoc::kOutputRule ? AddRuleItem<CPSGroup>(doc, "kopf") : AddRuleItem<CBUGroup>(doc, "kopf");
    group->SetTargetTables("bk,bp");
    // Only the name is stored here; the item nr is added further down. Key names are looked up in
    // Initialize, which is also where an unknown one is reported.
    group->SetKeys("nr");
    for (int slot : {1, 2, 5}) group->SetTriggerOn(slot, true);
    AddRuleData(doc, "nr", "bknr", 8);
  }

  // Calls the script's RuleLog, which returns the collected names and empties LOG. Each call
  // therefore shows just what ran since the one before, and reading the log twice gives an empty
  // second text.
  std::string RuleLog(QVTBUDoc& doc) {
    dvrun::MacMacro* program = doc.GetMac();
    const SString text = program->ExecAtS(program->FindFunction("RuleLog"));
    // The text's data pointer may be null, and a std::string must not be built from null, so ""
    // stands in for it.
    return std::string(text.GetData() != nullptr ? text.GetData() : "", static_cast<std::size_t>(text.Len()));
  }

  // Stores a head through the main mask and releases its record lock. The closing Invalidate
  // empties the mask, so that a name a test finds there later comes from a read and not from this
  // write.
  void WriteHead(const char* number, const char* name) {
    QVTMask* main = app->Files().MaskAt(1);
    main->Invalidate();
    *main->FieldLink("bknr") = number;
    *main->FieldLink("bkname") = name;
    main->Write();
    main->UnLockCurrent();
    main->Invalidate();
  }

  // Declared first and so destroyed last: the folder has to outlive the table session and the
  // application that work in it.
  apptest::Installation inst;
  std::optional<tabletest::TableModeSession> mode;
  std::unique_ptr<apptest::LoggingApp> app;
};

// Runs each RuleBindTest case twice, once on local files and once through the table server, with
// the same expectations.
INSTANTIATE_TEST_SUITE_P(Modes, RuleBindTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(RuleBindTest, EachTriggerTableBindsItsSlotsMasksAndKeyItems) {
  for (std::int32_t kind : {QVTBUDoc::kBookingRule, QVTBUDoc::kOutputRule}) {
    SCOPED_TRACE(kind);
    QVTBUDoc doc;
    MakeRule(doc, kind);
    doc.Initialize(app.get());
    ASSERT_EQ(doc.Groups().size(), 1u);
    CBUGroup* group = doc.Groups()[0];
    dvrun::MacMacro* program = doc.GetMac();
    EXPECT_EQ(group->TriggerEntry(0), program->FindFunction("kopf@ONGENERAL"));
    // Entry 0 means that no function is bound. Without this check the comparison above would also
    // pass if the name were found on neither side.
    EXPECT_NE(group->TriggerEntry(0), 0u);
    if (kind == QVTBUDoc::kBookingRule) {
      // The booking table has rows for the read slot but none for copy and output.
      EXPECT_EQ(group->TriggerEntry(1), program->FindFunction("kopf@ONREAD"));
      EXPECT_EQ(group->TriggerEntry(2), 0u);
      EXPECT_EQ(group->TriggerEntry(5), 0u);
      // GetIndex gives the slot's place in the trigger table of the rule's kind. Slot 5 has no row
      // for a booking rule and therefore gives -1; for an output rule it gives 4.
      EXPECT_EQ(doc.GetIndex(5), -1);
    } else {
      // Slot 1 is switched on and the script has kopf@ONREAD, yet nothing is bound: a slot needs a
      // row in the kind's trigger table as well.
      EXPECT_EQ(group->TriggerEntry(1), 0u);
      EXPECT_EQ(group->TriggerEntry(2), program->FindFunction("kopf@ONCOPY"));
      EXPECT_EQ(group->TriggerEntry(5), program->FindFunction("kopf@ONOUTPUT"));
      EXPECT_EQ(doc.GetIndex(5), 4);
    }
    EXPECT_EQ(doc.ConditionEntry(), program->FindFunction("QVTBU@CONDITION"));
    // The first name of "bk,bp" gives the target mask, the second the sub-mask.
    EXPECT_EQ(group->TargetMask(), app->Files().FindFile("bk"));
    EXPECT_EQ(group->SubMask(), app->Files().FindFile("bp"));
    ASSERT_EQ(group->KeyItemCount(), 1);
    EXPECT_EQ(group->KeyItem(0), doc.FindSymbol("nr"));
    // A key item is not taken out of the group's items: nr is counted here and is key item 0 as
    // well.
    EXPECT_EQ(group->ItemList().size(), 1u);
    auto* nr = static_cast<CBUData*>(doc.FindSymbol("nr"));
    EXPECT_EQ(nr->TargetField(), app->Files().FindSymbol("bknr", 0, nullptr, nullptr));
    EXPECT_FALSE(doc.EditsPositions());
  }
}

// The run time read a group's key list with blanks trimmed only, while the generator
// trimmed tabs too: a tab before a key name made the bound rule miss its key item.
TEST_P(RuleBindTest, AKeyListWithTabsBindsTheNamesTheGeneratorSees) {
  QVTBUDoc doc;
  MakeRule(doc, QVTBUDoc::kBookingRule);
  // Item 0 is the group, because MakeRule adds it before nr. The blank-only part behind the comma
  // must not count as a second key name.
  static_cast<CBUGroup*>(doc.Item(0))->SetKeys("\tnr ,\t");
  doc.Initialize(app.get());
  ASSERT_EQ(doc.Groups().size(), 1u);
  ASSERT_EQ(doc.Groups()[0]->KeyItemCount(), 1);
  EXPECT_EQ(doc.Groups()[0]->KeyItem(0), doc.FindSymbol("nr"));
}

// The same for the target tables: the generator checks "bk" and "bp" of "bk ,\tbp", and
// the bound group must find both masks, not miss the sub-table behind its tab.
TEST_P(RuleBindTest, TargetTablesWithBlanksAndTabsBindTheTablesTheGeneratorChecks) {
  QVTBUDoc doc;
  MakeRule(doc, QVTBUDoc::kBookingRule);
  static_cast<CBUGroup*>(doc.Item(0))->SetTargetTables(" bk ,\tbp\t");
  doc.Initialize(app.get());
  ASSERT_EQ(doc.Groups().size(), 1u);
  EXPECT_EQ(doc.Groups()[0]->TargetMask(), app->Files().FindFile("bk"));
  EXPECT_EQ(doc.Groups()[0]->SubMask(), app->Files().FindFile("bp"));
}

TEST_P(RuleBindTest, ElevenKeyItemsKeepTenAndBindingErrorsNameTheirCause) {
  {
    QVTBUDoc doc;
    MakeRule(doc, QVTBUDoc::kBookingRule);
    // A group without target table: its key is never read, so any key items are kept.
    CBUGroup* loose = AddRuleItem<CBUGroup>(doc, "lose");
    // One group with this flag is enough for EditsPositions to be true for the whole document; the
    // group from MakeRule does not have it.
    loose->SetGroupFlags(CBUGroup::kFlagEditPositions);
    std::string keys;
    // Makes the items k0 to k10 and the key list "k0,k1,...,k10". The first ten are kept as key
    // items and k10 is dropped without an error, but it remains a data item, so the item list
    // still has 11 entries.
    for (int i = 0; i < 11; ++i) {
      const std::string symbol = "k" + std::to_string(i);
      AddRuleData(doc, symbol.c_str(), "", 8);
      keys += (i == 0 ? "" : ",") + symbol;
    }
    loose->SetKeys(keys);
    doc.Initialize(app.get());
    ASSERT_EQ(doc.Groups().size(), 2u);
    EXPECT_EQ(doc.Groups()[1]->TargetMask(), nullptr);
    EXPECT_EQ(doc.Groups()[1]->KeyItemCount(), 10);
    EXPECT_EQ(doc.Groups()[1]->KeyItem(9), doc.FindSymbol("k9"));
    EXPECT_EQ(doc.Groups()[1]->ItemList().size(), 11u);
    EXPECT_TRUE(doc.EditsPositions());
  }

  // One way to spoil the rule MakeRule builds, with the exact error text binding it must give.
  struct Broken {
    const char* what;
    std::function<void(QVTBUDoc&)> change;
    std::string error;
  };
  const Broken broken[] = {
      {"unknown key", [](QVTBUDoc& d) { static_cast<CBUGroup*>(d.Item(0))->SetKeys("nr,x"); },
       appltest::Ansi("Buchungsschlüssel x nicht gefunden")},
      {"label as key",
       [](QVTBUDoc& d) {
         // The label can be found by its symbol, but it is no data item, so as a key it gives the
         // same error as an unknown name.
         AddRuleItem<CBULabel>(d, "titel");
         static_cast<CBUGroup*>(d.Item(0))->SetKeys("titel");
       },
       appltest::Ansi("Buchungsschlüssel titel nicht gefunden")},
      {"unknown reference", [](QVTBUDoc& d) { AddRuleData(d, "zz", "bkfehlt", 4); }, "bkfehlt nicht gefunden"},
      {"key too long",
       [](QVTBUDoc& d) {
         // nr alone fits the key of bk, as the other tests show. A second key item of 8 characters
         // makes 16 in all, which the key does not take.
         AddRuleData(d, "nr2", "bkname", 8);
         static_cast<CBUGroup*>(d.Item(0))->SetKeys("nr,nr2");
       },
       appltest::Ansi("Buchungsschlüssel der Gruppe kopf passen nicht in den Schlüssel von bk")},
      {"unknown object id", [](QVTBUDoc& d) { d.AddItem(std::make_unique<CBUItem>()); }, "Object ID unbekannt"},
  };
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.what);
    // A new document for each case, so that one change cannot carry over into the next.
    QVTBUDoc doc;
    MakeRule(doc, QVTBUDoc::kBookingRule);
    b.change(doc);
    EXPECT_EQ(RuleBindError([&] { doc.Initialize(app.get()); }), b.error);
    // A failed binding leaves nothing half bound.
    EXPECT_TRUE(doc.Groups().empty());
    EXPECT_EQ(static_cast<CBUGroup*>(doc.Item(0))->TargetMask(), nullptr);
  }

  // Data items before the first group belong to no group.
  QVTBUDoc early;
  // Built by hand because MakeRule would add the group first, and here the data item has to come
  // before it.
  early.SetShortName("bk");
  early.Compilation().SetImage(appltest::CompileScript(kRuleScript));
  early.Compilation().SetCompiled(true);
  AddRuleData(early, "nr", "bknr", 8);
  AddRuleItem<CBUGroup>(early, "kopf");
  EXPECT_EQ(RuleBindError([&] { early.Initialize(app.get()); }), "Feld nr steht vor der ersten Gruppe");
}

TEST_P(RuleBindTest, AReversalRunTakesTheReversalEntryOnlyForItemsThatHaveOne) {
  QVTBUDoc doc;
  MakeRule(doc, QVTBUDoc::kBookingRule);
  // The four items cover the combinations: a has both functions and is flagged, b has both but no
  // flag, c has a reversal function alone, d has a forward function alone.
  AddRuleData(doc, "a", "", 4, CBUData::kAutoReversal);
  AddRuleData(doc, "b", "", 4);
  AddRuleData(doc, "c", "", 4, CBUData::kReversal);
  AddRuleData(doc, "d", "", 4, CBUData::kReversal | CBUData::kAutoReversal);  // no reversal function
  doc.Initialize(app.get());
  CBUGroup* group = doc.Groups()[0];
  // The script does contain b@ONSTORNO, but without a reversal flag it is not bound. For d it is
  // the other way round: flagged, but without a function.
  EXPECT_EQ(static_cast<CBUData*>(doc.FindSymbol("b"))->ReversalEntry(), 0u);
  EXPECT_EQ(static_cast<CBUData*>(doc.FindSymbol("d"))->ReversalEntry(), 0u);
  // A reversal row without its function is left alone rather than booked forward again.
  group->Calculate(doc.GetMac(), true);
  // The reversal run takes a@ONSTORNO and c@ONSTORNO, runs the unflagged b forward as usual and
  // skips d. nr runs too, but its function writes nothing to LOG.
  EXPECT_EQ(RuleLog(doc), "a-storno,b,c-storno,");
  group->Calculate(doc.GetMac(), false);
  // The forward run takes the ONDATA functions of a, b and d. c is missing because the script has
  // no c@ONDATA.
  EXPECT_EQ(RuleLog(doc), "a,b,d,");
}

TEST_P(RuleBindTest, ReadFindsTheTargetRecordByTheKeyItsKeyItemsBuild) {
  WriteHead("B0001", "Meier");
  // A second head, written last, so that a read which ignored the key and gave the latest record
  // would return the wrong name.
  WriteHead("B0002", "Schulze");
  QVTBUDoc doc;
  MakeRule(doc, QVTBUDoc::kBookingRule);
  doc.Initialize(app.get());
  CBUGroup* group = doc.Groups()[0];
  QVTMask* target = group->TargetMask();

  // Position 0 means reading by key: nr@ONDATA puts "B0001" into the item, the key is built from
  // it and the first head is found. The return value tells that the step was carried out; what the
  // table answered is in LastReadResult.
  EXPECT_EQ(group->Read(doc.GetMac(), 0), kBUDone);
  EXPECT_EQ(group->LastReadResult(), 0);
  EXPECT_STREQ(target->FieldLink("bkname")->GetData(), "Meier");
  EXPECT_STREQ(static_cast<CBUData*>(doc.FindSymbol("nr"))->GetValue().GetData(), "B0001");
  // Taken while the record is still the current one, for the read by record number after the
  // release.
  const std::int64_t position = target->GetCurrent();
  EXPECT_EQ(group->Release(), kBUDone);

  // By record number: the same record again, then one that is no record.
  target->Invalidate();
  // A position other than 0 reads that record directly. The mask was emptied just before, so the
  // name checked next was really read again.
  EXPECT_EQ(group->Read(doc.GetMac(), position), kBUDone);
  EXPECT_EQ(group->LastReadResult(), 0);
  EXPECT_STREQ(target->FieldLink("bkname")->GetData(), "Meier");
  group->Release();

  // A group without target mask reads nothing.
  CBUGroup lone;
  EXPECT_EQ(lone.Read(doc.GetMac(), 0), kBUNoTargetMask);
  EXPECT_EQ(lone.ReadSub(1), kBUNoTargetMask);
  EXPECT_EQ(lone.Write(), kBUNoWriteMask);
  EXPECT_EQ(lone.Delete(), kBUNoDeleteMask);
  // Only heads were written, so there are no positions to read. The step still counts as done, and
  // the record link is 0.
  EXPECT_EQ(group->ReadSub(0), kBUDone);
  EXPECT_EQ(group->LastRecordLink(), 0);
}

// Gives the head's total a formula of its own: the definition's program sets it to 7.00.
void GiveTheTotalAFormula(const std::string& folder) {
  QVTDBDoc definition;
  definition.SetDesignerDocument(true);
  const std::string path = folder + "/BK.DB";
  LoadDocumentFile(definition, path.c_str());
  definition.SetRecType(0);
  // The definition's fields are numbered from 1 to FieldCount, both included.
  for (std::int32_t i = 1; i <= definition.FieldCount(); ++i) {
    if (std::string(definition.Field(i).Symbol().GetData()) == "bksumme") definition.Field(i).Texts().SetCalc("bksumme = \"7.00\";");
  }
  // The formula text above and the compiled bksumme@ONDATA have to agree, because the image is set
  // directly and not generated from the text.
  definition.Compilation().SetImage(appltest::CompileScript(
      "EXTERN DBFIELD bksumme;\r\nINT bksumme@ONDATA() { bksumme = \"7.00\"; RETURN 0; }\r\n"));
  definition.Compilation().SetCompiled(true);
  // The definition is serialised completely into memory before the file is opened, since opening
  // it truncates the old content.
  const appltest::Bytes bytes =
      appltest::WriteBinary([&](persistent_store& s) { definition.serialize(s, persistent::storing); });
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Clears the definitions held in memory, so that an application opened from now on works with
  // the rewritten file.
  ClearDBMap();
}

TEST_P(RuleBindTest, CopyingBackLeavesTargetsToBeCalculatedToTheirMask) {
  WriteHead("B0001", "Meier");
  GiveTheTotalAFormula(inst.Folder());
  // The application from SetUp was opened with the old definition. The new one is created first,
  // and the assignment then destroys the old one.
  app = apptest::OpenDocumentApp();
  ASSERT_NE(app, nullptr);
  QVTBUDoc doc;
  MakeRule(doc, QVTBUDoc::kBookingRule);
  CBUData* name = AddRuleData(doc, "name", "bkname", 30);
  // Refers to bksumme like a normal item, but the flag excludes it from copying back, which the
  // checks below rely on.
  CBUData* calculated = AddRuleData(doc, "summe", "bksumme", 12, CBUData::kCalculateTarget);
  doc.Initialize(app.get());
  CBUGroup* group = doc.Groups()[0];
  QVTMask* target = group->TargetMask();
  // The values remain in the mask after the release, so they can still be copied into the items
  // without holding the record.
  ASSERT_EQ(group->Read(doc.GetMac(), 0), kBUDone);
  group->Release();
  *target->FieldLink("bksumme") = "12.50";

  // Copies from the mask into the items; CopyDataBack below goes the other way.
  EXPECT_EQ(group->CopyData(), kBUDone);
  EXPECT_STREQ(name->GetValue().GetData(), "Meier");
  name->GetValue() = "Neu";
  calculated->GetValue() = "99.00";
  // The single item reports that it was not copied, while the group's call still counts as done: a
  // skipped item is no failure of the group.
  EXPECT_EQ(calculated->CopyDataBack(), kBUNotCopiedBack);
  EXPECT_EQ(group->CopyDataBack(), kBUDone);
  EXPECT_STREQ(target->FieldLink("bkname")->GetData(), "Neu");
  // The field to be calculated is not copied back: its mask calculates it.
  EXPECT_STREQ(target->FieldLink("bksumme")->GetData(), "        7.00");

  // An item that was never bound has no target field; the two directions report this with
  // different codes.
  CBUData unbound;
  EXPECT_EQ(unbound.CopyData(), kBUNoTargetField);
  EXPECT_EQ(unbound.CopyDataBack(), kBUNotCopiedBack);
}

TEST_P(RuleBindTest, TheScriptReachesItemValuesAndApplicationFieldsThroughTheDocument) {
  QVTBUDoc doc;
  MakeRule(doc, QVTBUDoc::kBookingRule);
  doc.Initialize(app.get());
  // Call takes its name as a non-const char pointer, so the names are kept in writable arrays
  // instead of being passed as literals.
  char nr[] = "nr";
  char bkname[] = "bkname";
  char nothing[] = "gibtsnicht";
  EXPECT_NE(doc.Call(hostcode::kField, nr, nullptr), 0);
  // Asking again for the same name must give the same address, not a new cell for each call.
  EXPECT_EQ(doc.Call(hostcode::kField, nr, nullptr), doc.Call(hostcode::kField, nr, nullptr));
  EXPECT_NE(doc.Call(hostcode::kField, bkname, nullptr), 0);
  // A name that is neither an item nor a field of the application gives 0 and no error; the type
  // lookup below does the same.
  EXPECT_EQ(doc.Call(hostcode::kField, nothing, nullptr), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(doc.Call(hostcode::kTypeOfName, nr, nullptr)), "DBFIELD");
  EXPECT_STREQ(reinterpret_cast<const char*>(doc.Call(hostcode::kTypeOfName, bkname, nullptr)), "DBFIELD");
  EXPECT_EQ(doc.Call(hostcode::kTypeOfName, nothing, nullptr), 0);
  // The cast to DocApplication has to come before the conversion to a number, because a base class
  // part may lie at another address than the whole object.
  EXPECT_EQ(doc.Call(hostcode::kApplication, nullptr, nullptr), reinterpret_cast<intptr_t>(static_cast<DocApplication*>(app.get())));

  // The item's code writes the application's field through its EXTERN declaration.
  CBUData* name = AddRuleData(doc, "name", "bkname", 30);
  // The item was added after the first binding, so the document is bound again; this also shows
  // that Initialize may be repeated.
  doc.Initialize(app.get());
  // name@ONDATA writes "Neu" straight into the main mask's field, so no CopyDataBack is needed for
  // the check that follows.
  name->Calculate(doc.GetMac(), false);
  EXPECT_STREQ(app->Files().MaskAt(1)->FieldLink("bkname")->GetData(), "Neu");
}

TEST_P(RuleBindTest, AnUpdateRuleBindsItsDataItemsAndRefusesLabels) {
  QVTUPDoc doc;
  doc.SetShortName("bk");
  doc.SetCondition("1");
  doc.Compilation().SetImage(appltest::CompileScript(
      "EXTERN DBFIELD bkname;\r\n"
      "INT QVTUP@CONDITION() { RETURN 1; }\r\n"
      "INT name@ONDATA() { bkname = \"Neu\"; RETURN 0; }\r\n"));
  doc.Compilation().SetCompiled(true);
  auto group = std::make_unique<CUPGroup>();
  group->SetSymbol("alle");
  doc.AddItem(std::move(group));
  // The script has a function for name but none for ohne, so one item is bound and the other keeps
  // entry 0.
  for (const char* symbol : {"name", "ohne"}) {
    auto data = std::make_unique<CUPData>();
    data->SetSymbol(symbol);
    doc.AddItem(std::move(data));
  }
  doc.Initialize(app.get());
  EXPECT_EQ(doc.ConditionEntry(), doc.GetMac()->FindFunction("QVTUP@CONDITION"));
  auto* name = static_cast<CUPData*>(doc.FindSymbol("name"));
  auto* without = static_cast<CUPData*>(doc.FindSymbol("ohne"));
  EXPECT_NE(name->DataEntry(), 0u);
  EXPECT_EQ(without->DataEntry(), 0u);
  *app->Files().MaskAt(1)->FieldLink("bkname") = "Alt";
  without->Calculate(doc.GetMac(), 0);  // no entry: nothing happens
  EXPECT_STREQ(app->Files().MaskAt(1)->FieldLink("bkname")->GetData(), "Alt");
  name->Calculate(doc.GetMac(), 0);
  EXPECT_STREQ(app->Files().MaskAt(1)->FieldLink("bkname")->GetData(), "Neu");
  char bkname[] = "bkname";
  EXPECT_STREQ(reinterpret_cast<const char*>(doc.Call(hostcode::kTypeOfName, bkname, nullptr)), "DBFIELD");

  auto label = std::make_unique<CUPLabel>();
  label->SetSymbol("titel");
  doc.AddItem(std::move(label));
  // The document was bound before, and the added label makes the second binding fail.
  EXPECT_EQ(RuleBindError([&] { doc.Initialize(app.get()); }), "Object ID unbekannt");
  // The failed binding also takes back the entry that the first one had given to name.
  EXPECT_EQ(name->DataEntry(), 0u);
}

TEST(RuleDemo, TheDemoBookingRuleLoadsBindsAndReadsTheHeadOfTheCurrentNumber) {
  testsupport::TempDir dir;
  // The table cache setting outlives this test, so it is remembered here and put back at the end.
  const std::int32_t capacity = GetTableCache();
  SetTableCache(0);
  demo::WriteDemoInstallation(dir.path());
  {
    FatalErrorCatcher fatal;
    apptest::LoggingApp app;
    app.Create(9, false);
    app.SetMode(QVTBaseApp::kModeDocument);
    ASSERT_TRUE(app.OpenApp("BK", false));
    QVTMask* main = app.Files().MaskAt(1);
    main->Invalidate();
    *main->FieldLink("bknr") = "B0001";
    *main->FieldLink("bkname") = "Meier";
    main->Write();
    main->UnLockCurrent();

    // Declared after the application whose masks it is bound to, and so destroyed before it.
    QVTBUDoc rule;
    rule.SetDesignerDocument(false);
    LoadDocumentFile(rule, (dir.path() + "/Formular/BK.BU").c_str());
    rule.Initialize(&app);
    // The heads' group, then the stock group over the articles.
    ASSERT_EQ(rule.Groups().size(), 2u);
    EXPECT_EQ(rule.Groups()[1]->TargetMask(), app.Files().FindFile("ar"));
    CBUGroup* group = rule.Groups()[0];
    EXPECT_EQ(group->TargetMask(), main);
    // Empties the mask, after which only the number is put back. "Meier" in the item kunde below
    // must therefore have come from the table.
    main->Invalidate();
    *main->FieldLink("bknr") = "B0001";
    ASSERT_EQ(group->Read(rule.GetMac(), 0), kBUDone);
    EXPECT_EQ(group->LastReadResult(), 0);
    group->Release();
    EXPECT_EQ(group->CopyData(), kBUDone);
    EXPECT_STREQ(static_cast<CBUData*>(rule.FindSymbol("kunde"))->GetValue().GetData(), "Meier");
  }
  // Stands behind the inner block on purpose: the rule and the application are gone before the
  // caches are cleared, and the temporary folder is removed after that.
  ClearQVTMaskCache();
  SetTableCache(capacity);
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

// The rule's program as the console compiler writes it: a reversal run over its items
// takes the entries dvc compiled.
TEST_P(RuleBindTest, AProgramCompiledByDvcRunsTheRulesItems) {
  // Compiles the same script text with the dvc console compiler in a session of its own, and stops
  // with the compiler's output if it fails.
  console_test::ConsoleSession session;
  session.Write("REGEL.DV", kRuleScript);
  const console_test::ConsoleResult compiled = session.Run("dvc", {"/NS", "REGEL"});
  ASSERT_EQ(compiled.exit_code, 0) << compiled.out << compiled.err;
  ASSERT_TRUE(session.Exists("REGEL.DX"));
  const std::string dx = session.Read("REGEL.DX");

  QVTBUDoc doc;
  MakeRule(doc, QVTBUDoc::kBookingRule);
  // Replaces the image MakeRule has set. This must happen before Initialize, which looks up the
  // entries in the image.
  doc.Compilation().SetImage(std::vector<std::uint8_t>(dx.begin(), dx.end()));
  AddRuleData(doc, "a", "", 4, CBUData::kAutoReversal);
  AddRuleData(doc, "b", "", 4);
  doc.Initialize(app.get());
  doc.Groups()[0]->Calculate(doc.GetMac(), true);
  // The same result for a and b as in the reversal test with the other compiler path.
  EXPECT_EQ(RuleLog(doc), "a-storno,b,");
}

TEST(RuleOutput, OutputLinesCarryNumberLengthTypeAndThePaddedValue) {
  struct Case {
    std::int32_t number;
    const char* want;
  };
  // Number, length and type take three places each, then comes the value padded to its length: 5,
  // 6, 8 and "ab" give "  5  6  8ab    ". Number 0 writes nothing, and 996 adds the line end.
  const Case cases[] = {
      {0, ""},
      {5, "  5  6  8ab    "},
      {996, "996  6  8ab    \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    CPSData data;
    data.GetValue().SetLaTy(6, 8);
    data.GetValue().Alloc();
    data.GetValue() = "ab";
    data.SetOutputNumber(c.number);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    data.Output(file);
    // The same stream was just written to; it has to be repositioned before it may be read, and
    // reading starts at the beginning.
    std::rewind(file);
    std::string written;
    // ch is an int so that EOF stays distinct from every byte value.
    for (int ch; (ch = std::fgetc(file)) != EOF;) written.push_back(static_cast<char>(ch));
    std::fclose(file);
    EXPECT_EQ(written, c.want);
  }
  // An output group writes its output data items in list order.
  CPSGroup group;
  CPSData first;
  first.GetValue().SetLaTy(2, 8);
  first.GetValue().Alloc();
  first.GetValue() = "x";
  first.SetOutputNumber(1);
  CPSData last;
  last.GetValue().SetLaTy(1, 8);
  last.GetValue().Alloc();
  last.GetValue() = "y";
  // kLineEnd is the 996 of the cases above, so this item closes the line.
  last.SetOutputNumber(CPSData::kLineEnd);
  // Placed between the two data items to show that a label adds nothing to the output.
  CBULabel label;
  group.ItemList() = {&first, &label, &last};
  std::FILE* file = std::tmpfile();
  group.Output(file);
  std::rewind(file);
  std::string written;
  for (int ch; (ch = std::fgetc(file)) != EOF;) written.push_back(static_cast<char>(ch));
  std::fclose(file);
  // "x" is padded to its length of 2, which gives the blank in front of 996; "y" fills its length
  // of 1 and is followed by the line end.
  EXPECT_EQ(written, "  1  2  8x 996  1  8y\r\n");
}

}  // namespace
