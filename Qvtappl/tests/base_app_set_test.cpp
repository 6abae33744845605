// The file set of an application: places, aliases and roles from the set text, the two
// passes of the symbol lookup, job fields, chains, global field numbers, the refusals,
// and the script-facing defaults of a plain application.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Qvtappl/app/app_record.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/demo_installation.h"

namespace {

// Gives each test its own installation and an application that is created but has no set open; the
// test opens one by name through Open and then checks masks, roles, fields and chains. Document
// mode is not set.
class BaseAppSetTest : public ::testing::Test {
 protected:
  // Opens a set as the run time does; the error text of a refused set, else "".
  std::string Open(const char* name) {
    try {
      app.OpenApp(name, false);
    } catch (const QVTError& error) {
      // Closes what the failed open left behind, so the next Open in the same test starts from an
      // empty set.
      app.CloseAll();
      return error.ErrorText().GetData();
    }
    return "";
  }
  // Passes a null mask on as a null field, so a missing place shows as a failed comparison and not
  // as a crash.
  DField* Field(QVTMask* mask, const char* symbol) { return mask != nullptr ? mask->FieldLink(symbol) : nullptr; }

  // Declared before the application, so it is destroyed after it: the application closes its masks
  // while the folder is still there.
  apptest::Installation inst;
  FatalErrorCatcher fatal;
  apptest::LoggingApp app;
  void SetUp() override { app.Create(9, false); }
};

TEST_F(BaseAppSetTest, TheSetTextPlacesMasksKeepingFreeAndEmptyLinesAndTheirRoles) {
  ASSERT_EQ(Open("S1"), "");
  struct Place {
    std::int32_t place;
    const char* table;  // null: empty
    std::int32_t offset;
    const char* alias;
  };
  // Offsets count the fields of the places before. Each table has two and an empty place adds
  // none, so the four tables start at 0, 2, 4 and 6.
  const Place places[] = {{1, "s1", 0, ""}, {2, nullptr, 0, ""}, {3, "kd", 2, ""}, {4, nullptr, 0, ""},
                          {5, "ar", 4, "zz"}, {6, nullptr, 0, ""}, {7, "kd", 6, "k2"}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.place);
    QVTMask* mask = app.Files().MaskAt(p.place);
    if (p.table == nullptr) {
      EXPECT_EQ(mask, nullptr);
      continue;
    }
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetTableName(), p.table);
    EXPECT_EQ(app.Files().GlobalOffset(p.place), p.offset);
    EXPECT_EQ(app.Files().Alias(p.place), p.alias);
  }
  EXPECT_EQ(app.Files().PlaceCount(), 7);
  // The set text as the designer keeps it: upper case.
  EXPECT_EQ(app.Files().PlaceName(1), "S1");
  // One table at two places gets two masks, each with its own record.
  EXPECT_NE(app.Files().MaskAt(3), app.Files().MaskAt(7));
  // Roles: the place number up to 7, the set text's role, empty places none.
  EXPECT_EQ(app.Files().RoleMask(1), app.Files().MaskAt(1));
  // Place 5 took role 6 from the set text, so role 5 has no mask, while role 6 answers place 5
  // although place 6 itself is empty.
  EXPECT_EQ(app.Files().RoleMask(2), nullptr);
  EXPECT_EQ(app.Files().RoleMask(3), app.Files().MaskAt(3));
  EXPECT_EQ(app.Files().RoleMask(5), nullptr);
  EXPECT_EQ(app.Files().RoleMask(6), app.Files().MaskAt(5));
  EXPECT_EQ(app.Files().RoleMask(7), app.Files().MaskAt(7));
}

// Masks open their descriptors' references through the application, telling which mask
// asks: the first two places take the index as a place; later masks find the place whose
// table has the index's place name, which the base keeps for place 1 only.
TEST_F(BaseAppSetTest, AReferenceIndexResolvesForTheMaskThatAsks) {
  ASSERT_EQ(Open("S1"), "");
  MaskApplication& asked = app;
  // The main mask asks, so 7 is taken directly as a place.
  EXPECT_EQ(asked.ParseVerweis(7, *app.Files().MaskAt(1)), app.Files().MaskAt(7));
  EXPECT_EQ(asked.ParseVerweis(1, *app.Files().MaskAt(5)), app.Files().MaskAt(1));
  // The same index fails for place 5: it goes by the name kept for place 7, and there is none.
  // Index 1 works above because place 1 has its name "S1".
  EXPECT_EQ(asked.ParseVerweis(7, *app.Files().MaskAt(5)), nullptr);
  // Indexes outside 1 to 30 answer null.
  EXPECT_EQ(asked.ParseVerweis(0, *app.Files().MaskAt(1)), nullptr);
  EXPECT_EQ(asked.ParseVerweis(31, *app.Files().MaskAt(1)), nullptr);
}

TEST_F(BaseAppSetTest, SymbolsResolveByAliasByTableAndInTheSecondPass) {
  ASSERT_EQ(Open("S1"), "");
  struct Case {
    const char* symbol;
    std::int32_t place;  // 0: not found
    const char* field;
  };
  // An alias stands in for the table's two-letter prefix: "k2name" becomes "kdname" at place 7,
  // and "zzname" becomes "arname" at place 5. Symbols are case-sensitive, so "KDNAME" is not
  // found. The negative places are the masks outside the set text: -1 system fields, -2 "PA", -3
  // "DP".
  const Case cases[] = {
      {"kdname", 3, "kdname"}, {"k2name", 7, "kdname"}, {"zzname", 5, "arname"}, {"KDNAME", 0, nullptr},
      {"__datum", -1, "__datum"}, {"panr", -2, "panr"}, {"dpname", -3, "dpname"}, {"xxname", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    // Start values that no case expects, so a place the lookup failed to fill in is noticed.
    std::int32_t place = 99;
    std::int32_t index = -1;
    DField* field = app.Files().FindAppSymbol(c.symbol, 0, &place, &index);
    if (c.place == 0) {
      EXPECT_EQ(field, nullptr);
      continue;
    }
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(place, c.place);
    EXPECT_EQ(field, Field(app.Files().MaskAt(c.place), c.field));
  }
  // Unlike symbols, table names and aliases are found in either case. "KD" stands at two places
  // and the first one wins.
  EXPECT_EQ(app.Files().FindFile("KD"), app.Files().MaskAt(3));
  EXPECT_EQ(app.Files().FindFile("k2"), app.Files().MaskAt(7));
  EXPECT_EQ(app.Files().FindFile("ZZ"), app.Files().MaskAt(5));
  EXPECT_EQ(app.Files().FindFile("pa"), app.Files().MaskAt(-2));
  EXPECT_EQ(app.Files().FindFile("qq"), nullptr);
  EXPECT_STREQ(app.Files().FindVarType("kdname"), "DBFIELD");
  EXPECT_STREQ(app.Files().FindVarType("__HWEURO"), "INT");
  // FieldLink: the first place of the table, the index in its field list from 0.
  std::int32_t place = 0, index = -1;
  EXPECT_EQ(app.Files().FieldLink("kdname", &place, &index), Field(app.Files().MaskAt(3), "kdname"));
  EXPECT_EQ(place, 3);
  EXPECT_EQ(index, 1);
  // The system field "__zeit" is the third of the system mask.
  EXPECT_STREQ(app.JobFields().SystemField(2)->Symbol().GetData(), "__zeit");
}

// A global number is the place's offset plus the field's position counted from 1. The set has four
// tables of two fields, so 1 to 8 are valid.
TEST_F(BaseAppSetTest, GlobalFieldNumbersCountOverTheSet) {
  ASSERT_EQ(Open("S1"), "");
  DField* k2nr = Field(app.Files().MaskAt(7), "kdnr");
  // Place 7 starts at offset 6, so number 7 is its first field; the sign is ignored.
  EXPECT_EQ(app.Files().GetKp(7), k2nr);
  EXPECT_EQ(app.Files().GetKp(-7), k2nr);
  EXPECT_EQ(app.Files().GetKp(0), nullptr);
  EXPECT_EQ(app.Files().Allowed(0), nullptr);
  EXPECT_EQ(app.Files().GetKp(9), nullptr);
  EXPECT_EQ(app.Files().GetFieldsFile(5), app.Files().MaskAt(5));
  // Offset 6 plus position 2.
  EXPECT_EQ(app.Files().GetFieldsNumber(Field(app.Files().MaskAt(7), "kdname")), 8);
  // A system field lies outside the numbering and answers the place count plus one; the
  // application's own GetFieldsNumber, checked below, answers -1 for it.
  EXPECT_EQ(app.Files().GetFieldsNumber(app.JobFields().SystemField(1)), app.Files().PlaceCount() + 1);
  const DField& system = *app.JobFields().SystemField(1);
  EXPECT_EQ(app.GetFieldsNumber(system), -1);
}

TEST_F(BaseAppSetTest, JobSymbolsBindKnownCodesAndHandTheOthersToTheHook) {
  // Static so that the hook can fill it without capturing anything. It outlives the test, hence
  // the clear.
  static std::vector<std::pair<std::string, std::int32_t>> handed;
  handed.clear();
  // Has to be set before the set is opened, because the job symbols are bound during OpenApp.
  app.JobFields().SetHooks(nullptr, [](QVTBaseApp&, DField* field, std::int32_t code) {
    handed.emplace_back(field->Symbol().GetData(), code);
  });
  ASSERT_EQ(Open("S2"), "");
  // 305 names a text-line field (record type 1) and is no code the base keeps.
  EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::int32_t>>{{"bptext", 305}, {"s2name", 999}}));
  EXPECT_EQ(app.JobFields().JobField(12), Field(app.Files().MaskAt(1), "s2nr"));
  // The set binds no field to job 16, which then answers the field of job 12.
  EXPECT_EQ(app.JobFields().JobField(16), app.JobFields().JobField(12));
  EXPECT_EQ(app.Files().RoleMask(kRolePositions), app.Files().MaskAt(2));  // a chained table of place 2
}

// Compares pointers, not contents: callers may hold masks and fields across a second OpenApp of
// the same set.
TEST_F(BaseAppSetTest, ReopeningTheOpenSetChangesNothing) {
  ASSERT_EQ(Open("S2"), "");
  QVTMask* main = app.Files().MaskAt(1);
  QVTMask* positions = app.Files().MaskAt(2);
  DField* job = app.JobFields().JobField(12);
  // The first hook runs when job fields are cleared, so the test fails if the second open gets as
  // far as that.
  app.JobFields().SetHooks([](QVTBaseApp&) { FAIL() << "job fields cleared again"; }, nullptr);
  EXPECT_TRUE(app.OpenApp("S2", false));
  EXPECT_EQ(app.Files().MaskAt(1), main);
  EXPECT_EQ(app.Files().MaskAt(2), positions);
  EXPECT_EQ(app.JobFields().JobField(12), job);
}

TEST_F(BaseAppSetTest, RefusedSetsSayWhy) {
  EXPECT_EQ(Open("S3"), "JobSymbol s3gibtsnicht nicht gefunden");
  // "BP" is a chained positions table and cannot be the main table of a set.
  EXPECT_EQ(Open("BP"), "Invalid Filetype");
  EXPECT_EQ(app.Files().MaskAt(1), nullptr);
  // The escape is a single byte, the umlaut in the Windows code page; it ends before the "g",
  // which is no hex digit.
  EXPECT_EQ(Open("S4"), "Tabellenliste von S4 hat mehr als 30 Eintr\xE4ge");
  EXPECT_EQ(app.Files().PlaceCount(), 0);
  // The set that failed stays closed; another one opens.
  EXPECT_EQ(Open("S1"), "");
}

// Covers the three ways a chained table hangs on the main mask: its whole key given by a main
// field (cb), only the first key part given (cd), or its own key 1 referring back to the main mask
// (cc).
TEST_F(BaseAppSetTest, ChainKindsOfAThreeTableSet) {
  ASSERT_EQ(Open("CA"), "");
  QVTMask* cb = app.Files().MaskAt(4);
  QVTMask* cd = app.Files().MaskAt(5);
  QVTMask* cc = app.Files().MaskAt(6);
  ASSERT_NE(cb, nullptr);
  ASSERT_NE(cd, nullptr);
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(app.Files().Chain(app.Files().MaskAt(1))->kind, AppFiles::kChainComplete);
  EXPECT_EQ(app.Files().Chain(cb)->kind, AppFiles::kChainComplete);
  EXPECT_EQ(app.Files().Chain(cb)->keyNumber, 1);
  EXPECT_EQ(app.Files().Chain(cb)->linkField, Field(app.Files().MaskAt(1), "cabezug"));
  EXPECT_EQ(app.Files().Chain(cb)->linkedMask, app.Files().MaskAt(1));
  EXPECT_EQ(app.Files().Chain(cd)->kind, AppFiles::kChainPartial);
  EXPECT_EQ(app.Files().Chain(cc)->kind, AppFiles::kChainByKey1);
  EXPECT_EQ(app.Files().Chain(cc)->chainKeyField, Field(cc, "ccfirma"));
  EXPECT_TRUE(app.Files().IsChained());
  std::vector<QVTMask*> chained;
  // The main mask and the three chained ones; the two free places do not count.
  EXPECT_EQ(app.Files().GetExFileList(chained), 4);
  // The main mask starts changed; a field of a chained mask marks it and its origin.
  EXPECT_EQ(app.Files().Chain(app.Files().MaskAt(1))->changed, 1);
  // Reset by hand, so that the mark checked at the end can only come from CheckExtField.
  app.Files().Chain(app.Files().MaskAt(1))->changed = 0;
  // CA has three fields, so CB starts at offset 3 and its second field is number 5.
  const std::int32_t cbname = app.Files().GetFieldsNumber(Field(cb, "cbname"));
  EXPECT_EQ(app.Files().CheckExtField(cbname, 1), 1);
  EXPECT_EQ(app.Files().Chain(cb)->changed, 1);
  EXPECT_EQ(app.Files().Chain(cb)->inUse, 1);
  EXPECT_EQ(app.Files().Chain(app.Files().MaskAt(1))->changed, 1);
}

TEST_F(BaseAppSetTest, FormNamesStayInsideTheFormFolder) {
  SString plain("rechnung");
  const std::string path = app.FindUserFormular(plain).GetData();
  // Only the end is compared, because the front of the path depends on the installation.
  EXPECT_EQ(path.substr(path.size() - std::strlen("Formular\\rechnung")), "Formular\\rechnung");
  // A step up, a subfolder with either separator and a drive prefix are each refused by an
  // exception, not stripped from the name.
  for (const char* bad : {"..\\x", "a\\b", "a/b", "c:x"}) {
    SString name(bad);
    EXPECT_THROW(app.FindUserFormular(name), QVTError) << bad;
  }
}

// Neither Create nor OpenApp is called here. The position methods answer -1 without a set, so
// callers can tell that from an empty document, for which ReadX answers 0.
TEST(BaseAppDefaults, APlainApplicationHasNoScriptFaceNorChainNorLines) {
  QVTBaseApp app;
  EXPECT_EQ(app.ScriptServer(), nullptr);
  EXPECT_EQ(app.ChainApplication(1, 2, SString("a"), SString("b"), SString("c")), -1);
  EXPECT_EQ(app.Positions().ReadX(0, 0), -1);
  EXPECT_EQ(app.Positions().WriteX(0), -1);
  EXPECT_EQ(app.Positions().DeleteX("x", 1), -1);
}

TEST(BaseAppDefaults, AReportComesFromAMainWindowThatOpensReportsOnly) {
  // A main window that is also a report opener. It keeps the address of each entry it is asked
  // for, so the test can check that the very same record arrives.
  class Frame : public CallMeBack, public ScriptReportOpener {
   public:
    intptr_t Call(int, void*, void*) override { return 0; }
    DVReportServer* OpenScriptReport(const AppRecord& asked) override {
      entries.push_back(&asked);
      // The report is a member of the frame: the caller does not own it and may use it only while
      // the frame lives.
      return &report;
    }
    std::vector<const AppRecord*> entries;
    // Overrides nothing, so the answers of -1 checked at the end are the defaults of
    // DVReportServer.
    class Report : public DVReportServer {
    } report;
  };
  // A main window without the opener interface, for which creating a report has to answer null
  // just as it does with no window at all.
  class PlainFrame : public CallMeBack {
   public:
    intptr_t Call(int, void*, void*) override { return 0; }
  };
  SetQVTMainWnd(nullptr);
  AppRecord entry;
  EXPECT_EQ(DVAppReportCreate(&entry, SString()), nullptr);
  PlainFrame plain;
  SetQVTMainWnd(&plain);
  EXPECT_EQ(DVAppReportCreate(&entry, SString()), nullptr);
  Frame frame;
  SetQVTMainWnd(&frame);
  // A null entry is turned down before the window is asked; the list checked below holds only the
  // one real entry.
  EXPECT_EQ(DVAppReportCreate(nullptr, SString()), nullptr);
  DVReportServer* report = DVAppReportCreate(&entry, SString("egal"));
  // The main window is global and the frames are locals, so the pointer is taken back before they
  // go out of scope.
  SetQVTMainWnd(nullptr);
  EXPECT_EQ(report, &frame.report);
  EXPECT_EQ(frame.entries, std::vector<const AppRecord*>{&entry});
  EXPECT_EQ(report->DVStartReport(1), -1);
  EXPECT_EQ(report->DVReportFinished(), -1);
}

}  // namespace

namespace {

// Builds the demo installation as it is delivered, without the test sets and the text-keyed heads
// of the Installation fixture, and therefore saves and restores the cache capacity itself.
TEST(BaseAppDemo, TheDemoDocumentApplicationOpensWithItsParameters) {
  testsupport::TempDir dir;
  const std::int32_t capacity = GetTableCache();
  SetTableCache(0);
  demo::WriteDemoInstallation(dir.path());
  {
    FatalErrorCatcher fatal;
    apptest::LoggingApp app;
    app.Create(9, false);
    app.SetMode(QVTBaseApp::kModeDocument);
    ASSERT_TRUE(app.OpenApp("BK", false));
    EXPECT_EQ(app.Files().RoleMask(kRolePositions), app.Files().MaskAt(2));
    EXPECT_NE(app.JobFields().JobField(301), nullptr);
    ASSERT_EQ(app.Parameters().pa_read(1), 0);
    EXPECT_EQ(app.Parameters().DocumentFunctionName(1), "Rechnung");
    EXPECT_EQ(app.Parameters().CurrentDocumentNumber(), "0");
    ASSERT_EQ(app.Parameters().dp_read(app.Files().MaskAt(1)), 0);
    EXPECT_STREQ(app.Parameters().FileParameter("dpname")->GetData(), "Belege");
    EXPECT_EQ(app.Parameters().dp_read(app.Files().MaskAt(2)), 1);  // the positions have no file parameters
  }
  // The same steps in the same order as in the destructor of Installation.
  ClearQVTMaskCache();
  SetTableCache(capacity);
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

}  // namespace
