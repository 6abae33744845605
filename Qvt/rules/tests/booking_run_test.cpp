// Booking rules saved as the designer saves them and run over the demo's document
// application, on local files and through the table server: the groups by trigger bits
// and phases, reading with the record's lock, the rule cache, the refused rules, the
// recursion over a cycle of links and the copy of a read record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "Qvt/rules/app_booking.h"
#include "Qvt/rules/copy_for_booking.h"
#include "Qvt/rules/qvt_bu.h"
#include "Qvt/rules/rule_file.h"
#include "Qvt/rules/tests/lock_probe.h"
#include "Qvt/rules/tests/rules_fixture.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/booking_rule.h"
#include "examples/demo_installation/document_layouts.h"
#include "examples/demo_installation/table_layouts.h"

namespace rulestest {
namespace {

using tabletest::TableMode;

// One group per trigger kind of a document booking, each logging phases 0 and 3, and a
// group of every trigger whose phase 0 is off.
const std::vector<GroupSpec> kTriggerGroups = {
    {"kopf", QVTBU::kTriggerStart | QVTBU::kTriggerBase, {0, 3}},
    {"pos", QVTBU::kTriggerItem, {0, 3}},
    {"frei", QVTBU::kTriggerFreeItem, {0, 3}},
    {"text", QVTBU::kTriggerText, {0}},
    {"bearb", QVTBU::kTriggerEditedLine, {0, 3}},
    {"nie", 0xff, {3}},
    {"ende", QVTBU::kTriggerEnd, {0}},
};

void SaveBookingRule(const std::vector<GroupSpec>& groups, const std::string& name, const std::string& extra = "",
                     const char* shortName = "bk") {
  std::unique_ptr<QVTBUDoc> doc = MakeRule(QVTBUDoc::kBookingRule, groups, shortName);
  SaveRule(*doc, RuleScript(groups, extra), name);
}

// Appends an item line; free ones carry the free-article marker in the line kind.
void AppendItem(QVTBaseApp& app, const char* name, bool free) {
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  const std::int32_t line = positions->Lines().Count() + 1;
  positions->Lines().Insert(line);
  positions->clearbuf();
  positions->SetRecType(0);
  *positions->FieldLink("bpart") = free ? "f" : "a";
  *positions->FieldLink("bpname") = name;
  *positions->FieldLink("bpbetrag") = "1";
  positions->Lines().Write(line);
}

class BookingRunTest : public RulesTest {};

INSTANTIATE_TEST_SUITE_P(Modes, BookingRunTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(BookingRunTest, ADocumentBooksTheHeadThenEachLineByItsKindThenTheEnd) {
  SaveBookingRule(kTriggerGroups, "bk01.bu");
  app->Files().MaskAt(1)->Invalidate();
  app->Files().RoleMask(kRolePositions)->Lines().Clear();
  AppendItem(*app, "P1", false);
  AppendItem(*app, "F1", true);
  apptest::AppendLine(*app, "Hinweis", nullptr);
  AppendItem(*app, "P2", false);

  AppBooking booking(*host);
  booking.RunDocumentBooking(1);
  ASSERT_NE(booking.Rule(), nullptr);
  EXPECT_TRUE(host->errors.empty());
  // "bearb" answers only the booking of an edited line; "nie" has no condition phase.
  EXPECT_EQ(TakeLog(*booking.Rule()), "kopf0,kopf3,pos0,pos3,frei0,frei3,text0,pos0,pos3,ende0,");

  EXPECT_EQ(booking.Rule()->Run(QVTBU::kTriggerEditedLine, false), 0);
  EXPECT_EQ(TakeLog(*booking.Rule()), "bearb0,bearb3,");

  // Without lines only the head and the end are booked.
  host->noLines = true;
  booking.RunDocumentBooking(1);
  EXPECT_EQ(TakeLog(*booking.Rule()), "kopf0,kopf3,ende0,");
}

TEST_P(BookingRunTest, TheReadPhaseHoldsTheTargetRecordsLockUntilTheGroupIsReleased) {
  WriteHead("B0001", "Meier");
  const std::vector<GroupSpec> groups = {{"kopf", QVTBU::kTriggerStart, {0, 1}, "bk", "nr"}};
  std::unique_ptr<QVTBUDoc> doc = MakeRule(QVTBUDoc::kBookingRule, groups);
  AddData(*doc, "nr", "", 8);
  SaveRule(*doc, RuleScript(groups, "EXTERN DBFIELD nr;\r\nINT nr@ONDATA() { nr = \"B0001\"; RETURN 0; }\r\n"), "bk02.bu");

  QVTBU rule("bk02.bu", *app, host.get());
  int copies = 0;
  host->onCopy = [&] {
    ++copies;
    EXPECT_TRUE(LockedForOthers(inst.Folder(), "B0001"));
  };
  rule.Run(QVTBU::kTriggerStart, false);
  EXPECT_EQ(TakeLog(rule), "kopf0,kopf1,");
  EXPECT_EQ(copies, 1);
  EXPECT_FALSE(LockedForOthers(inst.Folder(), "B0001"));
}

TEST_P(BookingRunTest, TheRuleOfANumberIsLoadedOnceAndABrokenOneIsNotRetried) {
  SaveBookingRule(kTriggerGroups, "bk03.bu");
  {
    std::ofstream broken(FormFolder() + "bk04.bu", std::ios::binary);
    broken << "kein Regelwerk";
  }
  AppBooking booking(*host);
  booking.LoadBookingRule(3, false);
  QVTBU* first = booking.Rule();
  ASSERT_NE(first, nullptr);
  booking.LoadBookingRule(3, false);
  EXPECT_EQ(booking.Rule(), first);
  EXPECT_EQ(booking.LoadCount(), 1);

  booking.LoadBookingRule(4, false);
  EXPECT_EQ(booking.Rule(), nullptr);
  EXPECT_EQ(booking.LoadCount(), 2);
  ASSERT_EQ(host->errors.size(), 1u);
  EXPECT_EQ(host->errors[0], "Kann Buchungsdatei bk04.bu nicht laden\nFehler beim Laden der Buchungsvorschriftbk04.bu");
  // The failed number neither loads again nor runs, and says nothing more.
  booking.RunDocumentBooking(4);
  EXPECT_EQ(booking.LoadCount(), 2);
  EXPECT_EQ(host->errors.size(), 1u);
  // A missing rule, asked for quietly, shows nothing.
  booking.LoadBookingRule(5, true);
  EXPECT_EQ(booking.Rule(), nullptr);
  EXPECT_EQ(host->errors.size(), 1u);
  // Another number loads again.
  booking.LoadBookingRule(3, false);
  ASSERT_NE(booking.Rule(), nullptr);
  EXPECT_EQ(booking.LoadCount(), 4);
}

TEST_P(BookingRunTest, ARuleOfAnotherApplicationIsRefusedAndTheCurrentFolderStays) {
  SaveBookingRule(kTriggerGroups, "bk06.bu", "", "zz");
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  try {
    QVTBU rule("bk06.bu", *app, host.get());
    ADD_FAILURE() << "loaded";
  } catch (const QVTBUError& error) {
    EXPECT_STREQ(error.what(), qvtrules::Ansi("Falsche Anwendung für diese Buchungsvorschrift").c_str());
  }
  char after[PATH_MAX];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
  // A rule file that is not there names itself.
  try {
    QVTBU rule("bk07.bu", *app, host.get());
    ADD_FAILURE() << "loaded";
  } catch (const QVTBUError& error) {
    EXPECT_STREQ(error.what(), "Fehler beim Laden der Buchungsvorschriftbk07.bu");
  }
}

// The demo installation's own rule loads and binds by its name in the form folder.
TEST_P(BookingRunTest, TheDemosBookingRuleLoadsAndBindsToItsApplication) {
  demo::WriteBookingRule(FormFolder());
  // Its stock group books into the demo's articles, which replace the set's short ones.
  host.reset();
  app.reset();
  mode.reset();
  ClearQVTMaskCache();
  ClearDBMap();
  TableFiles::ReloadVolumes();
  for (const auto& file : std::filesystem::directory_iterator(inst.Folder()))
    if (file.path().filename().string().rfind("QVT1AR", 0) == 0) std::filesystem::remove(file.path());
  demo::WriteTableDefinition(demo::ArticleLayout(), FormFolder());
  mode.emplace(GetParam(), inst.Folder());
  app = apptest::OpenDocumentApp();
  ASSERT_NE(app, nullptr);
  host = std::make_unique<TestHost>(*app);
  QVTBU rule("BK.BU", *app, host.get());
  ASSERT_EQ(rule.Groups().size(), 2u);
  EXPECT_EQ(rule.Groups()[0]->TargetMask(), app->Files().MaskAt(1));
  EXPECT_EQ(rule.Groups()[1]->TargetMask(), app->Files().FindFile("ar"));
  // Its groups answer no trigger of the head or the end.
  EXPECT_EQ(rule.Run(QVTBU::kTriggerStart | QVTBU::kTriggerBase | QVTBU::kTriggerEnd, false), 0);
}

// Head B0001 links to B0002 and B0002 back to B0001: following the links from B0001
// would go round for ever.
TEST_P(BookingRunTest, ARecursionOverACycleOfLinksEndsWithAnError) {
  QVTMask* main = app->Files().MaskAt(1);
  std::int64_t first = 0;
  std::int64_t second = 0;
  main->Invalidate();
  *main->FieldLink("bknr") = "B0001";
  main->Write();
  first = main->GetCurrent();
  main->UnLockCurrent();
  main->Invalidate();
  *main->FieldLink("bknr") = "B0002";
  main->File()->Buffer().SetRecordLink(first);
  main->Write();
  second = main->GetCurrent();
  main->UnLockCurrent();
  ASSERT_EQ(main->Read(0, static_cast<const void*>(nullptr), first), 0);
  main->File()->Buffer().SetRecordLink(second);
  main->Write();
  main->UnLockCurrent();
  main->Invalidate();

  const std::vector<GroupSpec> groups = {{"kopf", QVTBU::kTriggerStart, {0, 1, 8}, "bk,bk", "nr"},
                                         {"sub", QVTBU::kTriggerRecursion, {0}}};
  std::unique_ptr<QVTBUDoc> doc = MakeRule(QVTBUDoc::kBookingRule, groups);
  AddData(*doc, "nr", "", 8);
  SaveRule(*doc, RuleScript(groups, "EXTERN DBFIELD nr;\r\nINT nr@ONDATA() { nr = \"B0001\"; RETURN 0; }\r\n"), "bk08.bu");
  QVTBU rule("bk08.bu", *app, host.get());
  try {
    rule.Run(QVTBU::kTriggerStart, false);
    ADD_FAILURE() << "ran";
  } catch (const QVTBUError& error) {
    EXPECT_NE(std::string(error.what()).find("Rekursion der Gruppe kopf"), std::string::npos) << error.what();
  }
  // It went once round: B0002, then B0001, then stopped at B0002 again.
  EXPECT_EQ(TakeLog(rule), "kopf0,kopf1,kopf8,sub0,sub0,");
}

TEST_P(BookingRunTest, BothCopiesOfAReadRecordStampTheTimeOfDay) {
  QVTMask* positions = app->Files().RoleMask(kRolePositions);
  QVTMask* main = app->Files().MaskAt(1);
  main->Invalidate();
  *main->FieldLink("bkname") = "Meier";
  positions->clearbuf();
  positions->SetRecType(0);
  DBFieldBase* time = app->Files().FindSymbol("__zeit", 0, nullptr, nullptr);
  ASSERT_NE(time, nullptr);
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    *time = "";
    CopyForBooking(*app, *positions, 1, 0, on);
    // Both copies stamp the time: the plain copy of the application base does it itself.
    EXPECT_EQ(std::string(time->GetData()).size(), 5u);
  }
}

}  // namespace
}  // namespace rulestest
