// The application generator on the demo installation: effective table and job lists, the
// checks it reports into the error list, the "@ONDATA" functions of record type 0 only,
// the automatic duplicate hook, and the compile into the document.
#include <gtest/gtest.h>

#include <string>

#include "Dvclib/base/compiler_switches.h"
#include "Morv/core/appdoc/app_generator.h"
#include "Morv/core/appdoc/design_app_source.h"
#include "Morv/core/appdoc/tests/appdoc_fixture.h"
#include "Morv/core/mem_source.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"

namespace {

using appdoctest::FieldRow;
using appdoctest::SetFields;

class AppGenerator : public appdoctest::AppDocTest {
 protected:
  AppGenerator() {
    demo::WriteDemoInstallation(dir_.path());
    previous_ = SetDocApplicationSource(&source_);
    doc_.SetTitle("Belege");
    doc_.SetShortName("bk");
    doc_.SetTableName("bk");
    doc_.Setup().SetFileSettings(0, 0, 1, 0, 0, 0);
    doc_.Setup().SetKeyTextEdited("bknr");
    doc_.Setup().SetTablesTextEdited("bk");
    // The generated source is written beside the error list when it compiles.
    doc_.Compilation().SetSourceList(1, "GEN.DV");
    doc_.Compilation().SetLineNumbers(0);
  }
  ~AppGenerator() override {
    doc_.ClearApplication();
    SetDocApplicationSource(previous_);
    ClearQVTMaskCache();
    ClearDBMap();
  }
  std::string Source() const { return appdoctest::ReadAll(dir_.File("GEN.DV")); }

  DesignApplicationSource source_;
  DocApplicationSource* previous_ = nullptr;
  CMorvDBDoc doc_{app_};
};

TEST_F(AppGenerator, TheTableListIsUpperCaseWithFreeAndEmptyPlacesEmptied) {
  doc_.Setup().SetTablesTextEdited("kunden\r\nfrei\r\nLeer");
  doc_.Generate();
  EXPECT_EQ(doc_.Setup().GetTablesText(), "KUNDEN\r\n\r\n\r\n");
  EXPECT_EQ(doc_.Setup().GetFileCount(), 3);
}

TEST_F(AppGenerator, APreprocessorLineOfTheTableListIsEvaluatedNotCopied) {
  app_.Project().SetDefines("#define MIT_LAGER\r\n");
  doc_.Setup().SetTablesTextEdited("bk\r\n#ifdef MIT_LAGER\r\nla\r\n#else\r\nxx\r\n#endif\r\n");
  doc_.Generate();
  EXPECT_EQ(doc_.Setup().GetTablesText(), "BK\r\nLA\r\n");
}

TEST_F(AppGenerator, FormulasAndMarkedFieldsCompileIntoTheDocument) {
  SetFields(doc_, 0,
            {{"bknr", 8}, {"bkname", 30, 8, kFieldFlagResetOnDuplicate}, {"bksumme", 12, 2, kFieldFlagResetOnDuplicate,
                                                                          "bksumme = 2 * 21;"}});
  SetFields(doc_, 1, {{"bktext", 40, 8, 0, "bktext = \"x\";"}});
  SetFields(doc_, 2, {{"bkzwei", 40, 8, 0, "bkzwei = \"x\";"}});
  doc_.Generate();
  EXPECT_EQ(Errs(), "Belege\r\n");  // the error list's own UTF-8
  ASSERT_TRUE(doc_.Compilation().IsCompiled());
  EXPECT_FALSE(doc_.Compilation().GetImage().empty());
  const std::string source = Source();
  EXPECT_NE(source.find("FUNCTION VOID bksumme@ONDATA();\r\n"), std::string::npos);
  EXPECT_NE(source.find("FUNCTION VOID bksumme@ONDATA()\r\n{\r\nbksumme = 2 * 21;\r\n};\r\n"), std::string::npos);
  EXPECT_NE(source.find("FUNCTION INT bk@OnDuplicateAuto()\r\n"), std::string::npos);
  // Record types 1 and 2 produce no functions.
  EXPECT_EQ(source.find("bktext"), std::string::npos);
  EXPECT_EQ(source.find("bkzwei"), std::string::npos);
  ASSERT_FALSE(doc_.Hooks().GetHooks().empty());
  EXPECT_EQ(doc_.Hooks().GetHooks().back().id, 70);
  EXPECT_EQ(doc_.Hooks().GetHooks().back().function, "bk@OnDuplicateAuto");
  // The table definition came along.
  ASSERT_NE(doc_.GetTable(), nullptr);
  EXPECT_EQ(doc_.GetTable()->Definition().RecordLength(), 1 + 9 + 31 + 13 + 1);
}

TEST_F(AppGenerator, TheAutomaticHookResetsNumbersToZeroAndTextsToEmpty) {
  SetFields(doc_, 0, {{"bknr", 8}, {"bksumme", 12, 2, kFieldFlagResetOnDuplicate},
                      {"bkname", 30, 8, kFieldFlagResetOnDuplicate},
                      {"bkaus", 30, 8, kFieldFlagResetOnDuplicate | kFieldFlagExcluded}});
  CFormatMemFile source;
  ASSERT_TRUE(AppDocGenerator(doc_).GenerateAutoHooks(source));
  EXPECT_EQ(source.Buffer(),
            "FUNCTION INT bk@OnDuplicateAuto()\r\n{\r\nbksumme = 0;\r\nbkname = \"\";\r\n\r\nRETURN 0;\r\n}\r\n");
  EXPECT_EQ(doc_.Hooks().GetHooks().back().id, 70);

  SetFields(doc_, 0, {{"bknr", 8}});
  CFormatMemFile none;
  const std::size_t hooks = doc_.Hooks().GetHooks().size();
  EXPECT_FALSE(AppDocGenerator(doc_).GenerateAutoHooks(none));
  EXPECT_EQ(none.GetLength(), 0u);
  EXPECT_EQ(doc_.Hooks().GetHooks().size(), hooks);
}

TEST_F(AppGenerator, TheChecksReportIntoTheErrorListAndNothingCompiles) {
  struct Case {
    const char* what;
    std::vector<FieldRow> fields;
    const char* jobs;
    const char* report;
  } const cases[] = {
      {"two fields of one name", {{"bknr", 8}, {"bkname", 8, 8, 0, "bkname = \"\";"}, {"bkname", 8}}, "",
       "Symbol doppelt : bkname\r\n"},
      {"bit 2 without reference", {{"bknr", 8}, {"bkname", 8, 8, kFieldFlagGetOffset}}, "",
       "GETOFFSET ohne Verweis : bkname\r\n"},
      {"a reference nobody knows", {{"bknr", 8, 8, 0, nullptr, "xxgibtsnicht"}}, "",
       "Symbol nicht gefunden : xxgibtsnicht\r\n"},
      {"a job line with number 0", {{"bknr", 8}}, "101,bknr\r\n0,bknr", "Kein Job für : bknr\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFields(doc_, 0, c.fields);
    doc_.Setup().SetSpecialTextEdited(c.jobs);
    doc_.Generate();
    const std::string errs = Errs();
    EXPECT_NE(errs.find(c.report), std::string::npos) << errs;
    EXPECT_EQ(errs.find(c.report), errs.rfind(c.report)) << "reported once: " << errs;
    EXPECT_FALSE(doc_.Compilation().IsCompiled());
    EXPECT_TRUE(doc_.Compilation().GetImage().empty());
  }
  // The last line keeps the end it was written with (none).
  EXPECT_EQ(doc_.Setup().GetSpecialText(), "101,bknr\r\n0,bknr");
}

// Fault guarded: the compiler's giving up after too many errors set the count back to 0,
// and a document full of errors compiled.
TEST_F(AppGenerator, TooManyErrorsStillKeepTheDocumentFromCompiling) {
  std::vector<FieldRow> rows{{"bknr", 8, 8, 0, "bknr = \"1\";"}};
  for (int i = 0; i < 120; ++i) rows.push_back({"bkname", 8, 8, 0, nullptr, "xxfehlt"});
  SetFields(doc_, 0, rows);
  doc_.Generate();
  EXPECT_FALSE(doc_.Compilation().IsCompiled());
  EXPECT_TRUE(doc_.Compilation().GetImage().empty());
  EXPECT_GT(app_.GenerationErrorTotal(), 0);
}

// Fault guarded: once the compiler had given up on too many unreadable conditions, its
// error escaped the condition check and ended the generation.
TEST_F(AppGenerator, UnreadableConditionsSwitchTheirFieldsOffAndKeepTheDocumentFromCompiling) {
  std::vector<FieldRow> rows{{"bknr", 8, 8, 0, "bknr = \"1\";"}};
  for (int i = 0; i < 120; ++i) rows.push_back({"bkname", 8});
  rows.push_back({"bksumme", 8});
  SetFields(doc_, 0, rows);
  for (int i = 1; i <= 120; ++i) doc_.Field(i + 1).Texts().SetIfDef("&&");
  EXPECT_NO_THROW(doc_.Generate());
  EXPECT_TRUE(doc_.Field(121).Is(kFieldFlagExcluded));
  EXPECT_FALSE(doc_.Field(122).Is(kFieldFlagExcluded));
  EXPECT_FALSE(doc_.Compilation().IsCompiled());
  EXPECT_TRUE(doc_.Compilation().GetImage().empty());
  dvclib::Compiler().total_errors = 0;
  for (int i = 0; i < 120; ++i) EXPECT_NO_THROW(doc_.ApplyIfDefs());
}

TEST_F(AppGenerator, WithoutShortNameTheApplicationHasNoSetAndMissesTheSymbols) {
  doc_.SetShortName("");
  SetFields(doc_, 0, {{"bknr", 8, 8, 0, nullptr, "bkname"}, {"bkname", 8, 8, 0, nullptr, "__job"}});
  doc_.Generate();
  ASSERT_NE(doc_.SetlessApplication(), nullptr);
  const std::string errs = Errs();
  EXPECT_NE(errs.find("Symbol nicht gefunden : bkname"), std::string::npos) << errs;
  EXPECT_EQ(errs.find("__job"), std::string::npos) << errs;
}

// Fault guarded: the generation opens the application, whose definition is the file being
// saved; a new application's first save found no ".db" and could not check its symbols.
TEST_F(AppGenerator, ANewApplicationGeneratesAtItsFirstSave) {
  CMorvDBDoc doc(app_);
  doc.SetTitle("Neu");
  doc.SetShortName("nx");
  doc.SetTableName("nx");
  doc.Setup().SetFileSettings(0, 0, 1, 0, 0, 0);
  doc.Setup().SetKeyTextEdited("nxnr");
  doc.Setup().SetTablesTextEdited("nx");
  SetFields(doc, 0, {{"nxnr", 8}, {"nxsumme", 12, 2, 0, "nxsumme = 2 * 21;"}});
  const std::string target = dir_.File("Formular/nx.db");
  ASSERT_FALSE(std::filesystem::exists(target));
  ASSERT_TRUE(doc.SaveAs(target));
  const std::string errs = Errs();
  EXPECT_EQ(errs.find("Kann die Anwendung nicht"), std::string::npos) << errs;
  EXPECT_TRUE(doc.Compilation().IsCompiled()) << errs;
  doc.ClearApplication();

  CMorvDBDoc reopened(app_);
  ASSERT_TRUE(reopened.OpenDocument(target));
  EXPECT_TRUE(reopened.Compilation().IsCompiled());
  EXPECT_FALSE(reopened.Compilation().GetImage().empty());
}

// Fault guarded: a table kept by position (a document's lines) opens as no set of its
// own, so its references stayed unchecked ("Invalid Filetype", "Keine Anwendung
// definiert !") and it never compiled; the runtime then refused the table.
TEST_F(AppGenerator, ATableKeptByPositionChecksItsReferencesInTheSetThatListsIt) {
  // The demo's lines: the invoice set "bk" lists them with the articles they refer to.
  CMorvDBDoc lines(app_);
  ASSERT_TRUE(lines.OpenDocument(dir_.File("Formular/BP.DB")));
  lines.Generate();
  EXPECT_EQ(Errs(), "Belegpositionen\r\n");
  EXPECT_TRUE(lines.Compilation().IsCompiled());
  lines.ClearApplication();

  const auto save = [this](const char* shortName, const char* tables, const char* keys,
                           const std::vector<FieldRow>& fields) {
    CMorvDBDoc doc(app_);
    doc.SetTitle(shortName);
    doc.SetShortName(shortName);
    doc.SetTableName(shortName);
    doc.Setup().SetFileSettings(0, 0, 1, 0, 0, 1);
    doc.Setup().SetKeyTextEdited(keys);
    doc.Setup().SetTablesTextEdited(tables);
    SetFields(doc, 0, fields);
    const bool saved = doc.SaveAs(dir_.File("Formular/" + std::string(shortName) + ".db"));
    const bool compiled = doc.Compilation().IsCompiled();
    doc.ClearApplication();
    ClearQVTMaskCache();
    return saved && compiled;
  };
  const std::vector<FieldRow> position{{"xpnr", 4, 0}, {"xpname", 20, 8, 0, nullptr, "arname"}};
  // No set lists new lines yet: the references cannot be checked.
  EXPECT_FALSE(save("xp", "xp", "", position));
  std::string errs = Errs();
  EXPECT_NE(errs.find("Kann die Anwendung nicht \xC3\xB6" "ffnen : xp Invalid Filetype"), std::string::npos) << errs;
  EXPECT_NE(errs.find("Keine Anwendung definiert !"), std::string::npos) << errs;
  // A set that lists them under an alias and a role, in another letter case.
  ASSERT_TRUE(save("xk", "xk\r\nXP,po:2\r\nar", "xknr", {{"xknr", 8, 0}}));
  EXPECT_TRUE(save("xp", "xp", "", position)) << Errs();
  // A reference the set does not know is still reported.
  EXPECT_FALSE(save("xp", "xp", "", {{"xpnr", 4, 0}, {"xpname", 20, 8, 0, nullptr, "kdname"}}));
  errs = Errs();
  EXPECT_NE(errs.find("Symbol nicht gefunden : kdname"), std::string::npos) << errs;
}

}  // namespace
