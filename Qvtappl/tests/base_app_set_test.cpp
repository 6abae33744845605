// The file set of an application: places, aliases and roles from the set text, the two
// passes of the symbol lookup, job fields, chains, global field numbers, the refusals,
// and the script-facing defaults of a plain application.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

class BaseAppSetTest : public ::testing::Test {
 protected:
  // Opens a set as the run time does; the error text of a refused set, else "".
  std::string Open(const char* name) {
    try {
      app.OpenApp(name, false);
    } catch (const QVTError& error) {
      app.CloseAll();
      return error.ErrorText().GetData();
    }
    return "";
  }
  DField* Field(QVTMask* mask, const char* symbol) { return mask != nullptr ? mask->FieldLink(symbol) : nullptr; }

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
  const Place places[] = {{1, "s1", 0, ""}, {2, nullptr, 0, ""}, {3, "kd", 2, ""}, {4, nullptr, 0, ""},
                          {5, "ar", 4, "zz"}, {6, nullptr, 0, ""}, {7, "kd", 6, "k2"}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.place);
    QVTMask* mask = app.MaskAt(p.place);
    if (p.table == nullptr) {
      EXPECT_EQ(mask, nullptr);
      continue;
    }
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetTableName(), p.table);
    EXPECT_EQ(app.GlobalOffset(p.place), p.offset);
    EXPECT_EQ(app.Alias(p.place), p.alias);
  }
  EXPECT_EQ(app.PlaceCount(), 7);
  // The set text as the designer keeps it: upper case.
  EXPECT_EQ(app.PlaceName(1), "S1");
  EXPECT_NE(app.MaskAt(3), app.MaskAt(7));
  // Roles: the place number up to 7, the set text's role, empty places none.
  EXPECT_EQ(app.RoleMask(1), app.MaskAt(1));
  EXPECT_EQ(app.RoleMask(2), nullptr);
  EXPECT_EQ(app.RoleMask(3), app.MaskAt(3));
  EXPECT_EQ(app.RoleMask(5), nullptr);
  EXPECT_EQ(app.RoleMask(6), app.MaskAt(5));
  EXPECT_EQ(app.RoleMask(7), app.MaskAt(7));
}

// Masks open their descriptors' references through the application, telling which mask
// asks: the first two places take the index as a place; later masks find the place whose
// table has the index's place name, which the base keeps for place 1 only.
TEST_F(BaseAppSetTest, AReferenceIndexResolvesForTheMaskThatAsks) {
  ASSERT_EQ(Open("S1"), "");
  MaskApplication& asked = app;
  EXPECT_EQ(asked.ParseVerweis(7, *app.MaskAt(1)), app.MaskAt(7));
  EXPECT_EQ(asked.ParseVerweis(1, *app.MaskAt(5)), app.MaskAt(1));
  EXPECT_EQ(asked.ParseVerweis(7, *app.MaskAt(5)), nullptr);
  EXPECT_EQ(asked.ParseVerweis(0, *app.MaskAt(1)), nullptr);
  EXPECT_EQ(asked.ParseVerweis(31, *app.MaskAt(1)), nullptr);
}

TEST_F(BaseAppSetTest, SymbolsResolveByAliasByTableAndInTheSecondPass) {
  ASSERT_EQ(Open("S1"), "");
  struct Case {
    const char* symbol;
    std::int32_t place;  // 0: not found
    const char* field;
  };
  const Case cases[] = {
      {"kdname", 3, "kdname"}, {"k2name", 7, "kdname"}, {"zzname", 5, "arname"}, {"KDNAME", 0, nullptr},
      {"__datum", -1, "__datum"}, {"panr", -2, "panr"}, {"dpname", -3, "dpname"}, {"xxname", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    std::int32_t place = 99;
    std::int32_t index = -1;
    DField* field = app.FindAppSymbol(c.symbol, 0, &place, &index);
    if (c.place == 0) {
      EXPECT_EQ(field, nullptr);
      continue;
    }
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(place, c.place);
    EXPECT_EQ(field, Field(app.MaskAt(c.place), c.field));
  }
  EXPECT_EQ(app.FindFile("KD"), app.MaskAt(3));
  EXPECT_EQ(app.FindFile("k2"), app.MaskAt(7));
  EXPECT_EQ(app.FindFile("ZZ"), app.MaskAt(5));
  EXPECT_EQ(app.FindFile("pa"), app.MaskAt(-2));
  EXPECT_EQ(app.FindFile("qq"), nullptr);
  EXPECT_STREQ(app.FindVarType("kdname"), "DBFIELD");
  EXPECT_STREQ(app.FindVarType("__HWEURO"), "INT");
  // FieldLink: the first place of the table, the index in its field list from 0.
  std::int32_t place = 0, index = -1;
  EXPECT_EQ(app.FieldLink("kdname", &place, &index), Field(app.MaskAt(3), "kdname"));
  EXPECT_EQ(place, 3);
  EXPECT_EQ(index, 1);
  // The system field "__zeit" is the third of the system mask.
  EXPECT_STREQ(app.SystemField(2)->Symbol().GetData(), "__zeit");
}

TEST_F(BaseAppSetTest, GlobalFieldNumbersCountOverTheSet) {
  ASSERT_EQ(Open("S1"), "");
  DField* k2nr = Field(app.MaskAt(7), "kdnr");
  EXPECT_EQ(app.GetKp(7), k2nr);
  EXPECT_EQ(app.GetKp(-7), k2nr);
  EXPECT_EQ(app.GetKp(0), nullptr);
  EXPECT_EQ(app.Allowed(0), nullptr);
  EXPECT_EQ(app.GetKp(9), nullptr);
  EXPECT_EQ(app.GetFieldsFile(5), app.MaskAt(5));
  EXPECT_EQ(app.GetFieldsNumber(Field(app.MaskAt(7), "kdname")), 8);
  EXPECT_EQ(app.GetFieldsNumber(app.SystemField(1)), app.PlaceCount() + 1);
  const DField& system = *app.SystemField(1);
  EXPECT_EQ(app.GetFieldsNumber(system), -1);
}

TEST_F(BaseAppSetTest, JobSymbolsBindKnownCodesAndHandTheOthersToTheHook) {
  static std::vector<std::pair<std::string, std::int32_t>> handed;
  handed.clear();
  app.SetHooks(nullptr, [](QVTBaseApp&, DField* field, std::int32_t code) {
    handed.emplace_back(field->Symbol().GetData(), code);
  });
  ASSERT_EQ(Open("S2"), "");
  // 305 names a text-line field (record type 1) and is no code the base keeps.
  EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::int32_t>>{{"bptext", 305}, {"s2name", 999}}));
  EXPECT_EQ(app.JobField(12), Field(app.MaskAt(1), "s2nr"));
  EXPECT_EQ(app.JobField(16), app.JobField(12));
  EXPECT_EQ(app.RoleMask(kRolePositions), app.MaskAt(2));  // a chained table of place 2
}

TEST_F(BaseAppSetTest, ReopeningTheOpenSetChangesNothing) {
  ASSERT_EQ(Open("S2"), "");
  QVTMask* main = app.MaskAt(1);
  QVTMask* positions = app.MaskAt(2);
  DField* job = app.JobField(12);
  app.SetHooks([](QVTBaseApp&) { FAIL() << "job fields cleared again"; }, nullptr);
  EXPECT_TRUE(app.OpenApp("S2", false));
  EXPECT_EQ(app.MaskAt(1), main);
  EXPECT_EQ(app.MaskAt(2), positions);
  EXPECT_EQ(app.JobField(12), job);
}

TEST_F(BaseAppSetTest, RefusedSetsSayWhy) {
  EXPECT_EQ(Open("S3"), "JobSymbol s3gibtsnicht nicht gefunden");
  EXPECT_EQ(Open("BP"), "Invalid Filetype");
  EXPECT_EQ(app.MaskAt(1), nullptr);
  EXPECT_EQ(Open("S4"), "Tabellenliste von S4 hat mehr als 30 Eintr\xE4ge");
  EXPECT_EQ(app.PlaceCount(), 0);
  // The set that failed stays closed; another one opens.
  EXPECT_EQ(Open("S1"), "");
}

TEST_F(BaseAppSetTest, ChainKindsOfAThreeTableSet) {
  ASSERT_EQ(Open("CA"), "");
  QVTMask* cb = app.MaskAt(4);
  QVTMask* cd = app.MaskAt(5);
  QVTMask* cc = app.MaskAt(6);
  ASSERT_NE(cb, nullptr);
  ASSERT_NE(cd, nullptr);
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(app.Chain(app.MaskAt(1))->kind, QVTBaseApp::kChainComplete);
  EXPECT_EQ(app.Chain(cb)->kind, QVTBaseApp::kChainComplete);
  EXPECT_EQ(app.Chain(cb)->keyNumber, 1);
  EXPECT_EQ(app.Chain(cb)->linkField, Field(app.MaskAt(1), "cabezug"));
  EXPECT_EQ(app.Chain(cb)->linkedMask, app.MaskAt(1));
  EXPECT_EQ(app.Chain(cd)->kind, QVTBaseApp::kChainPartial);
  EXPECT_EQ(app.Chain(cc)->kind, QVTBaseApp::kChainByKey1);
  EXPECT_EQ(app.Chain(cc)->chainKeyField, Field(cc, "ccfirma"));
  EXPECT_TRUE(app.IsChained());
  std::vector<QVTMask*> chained;
  EXPECT_EQ(app.GetExFileList(chained), 4);
  // The main mask starts changed; a field of a chained mask marks it and its origin.
  EXPECT_EQ(app.Chain(app.MaskAt(1))->changed, 1);
  app.Chain(app.MaskAt(1))->changed = 0;
  const std::int32_t cbname = app.GetFieldsNumber(Field(cb, "cbname"));
  EXPECT_EQ(app.CheckExtField(cbname, 1), 1);
  EXPECT_EQ(app.Chain(cb)->changed, 1);
  EXPECT_EQ(app.Chain(cb)->inUse, 1);
  EXPECT_EQ(app.Chain(app.MaskAt(1))->changed, 1);
}

TEST_F(BaseAppSetTest, FormNamesStayInsideTheFormFolder) {
  SString plain("rechnung");
  const std::string path = app.FindUserFormular(plain).GetData();
  EXPECT_EQ(path.substr(path.size() - std::strlen("Formular\\rechnung")), "Formular\\rechnung");
  for (const char* bad : {"..\\x", "a\\b", "a/b", "c:x"}) {
    SString name(bad);
    EXPECT_THROW(app.FindUserFormular(name), QVTError) << bad;
  }
}

TEST(BaseAppDefaults, APlainApplicationHasNoScriptFaceNorChainNorLines) {
  QVTBaseApp app;
  EXPECT_EQ(app.ScriptServer(), nullptr);
  EXPECT_EQ(app.ChainApplication(1, 2, SString("a"), SString("b"), SString("c")), -1);
  EXPECT_EQ(app.Positions().ReadX(0, 0), -1);
  EXPECT_EQ(app.Positions().WriteX(0), -1);
  EXPECT_EQ(app.Positions().DeleteX("x", 1), -1);
}

TEST(BaseAppDefaults, AReportComesFromACallBackMainWindowOnly) {
  class Frame : public CallMeBack {
   public:
    intptr_t Call(int code, void* first, void*) override {
      codes.push_back(code);
      entry = first;
      return reinterpret_cast<intptr_t>(&report);
    }
    std::vector<int> codes;
    void* entry = nullptr;
    class Report : public DVReportServer {
    } report;
  };
  SetQVTMainWnd(nullptr);
  AppRecord* entry = reinterpret_cast<AppRecord*>(&entry);
  EXPECT_EQ(DVAppReportCreate(entry, SString()), nullptr);
  Frame frame;
  SetQVTMainWnd(&frame);
  EXPECT_EQ(DVAppReportCreate(nullptr, SString()), nullptr);
  DVReportServer* report = DVAppReportCreate(entry, SString("egal"));
  SetQVTMainWnd(nullptr);
  EXPECT_EQ(report, &frame.report);
  EXPECT_EQ(frame.codes, std::vector<int>{2225});
  EXPECT_EQ(frame.entry, entry);
  EXPECT_EQ(report->DVStartReport(1), -1);
  EXPECT_EQ(report->DVReportFinished(), -1);
}

}  // namespace

namespace {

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
    EXPECT_EQ(app.RoleMask(kRolePositions), app.MaskAt(2));
    EXPECT_NE(app.JobField(301), nullptr);
    ASSERT_EQ(app.Parameters().pa_read(1), 0);
    EXPECT_EQ(app.Parameters().DocumentFunctionName(1), "Rechnung");
    EXPECT_EQ(app.Parameters().CurrentDocumentNumber(), "0");
    ASSERT_EQ(app.Parameters().dp_read(app.MaskAt(1)), 0);
    EXPECT_STREQ(app.Parameters().FileParameter("dpname")->GetData(), "Belege");
    EXPECT_EQ(app.Parameters().dp_read(app.MaskAt(2)), 1);  // the positions have no file parameters
  }
  ClearQVTMaskCache();
  SetTableCache(capacity);
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

}  // namespace
