// Update rules saved as the designer saves them and applied to records of the demo's
// document application, on local files and through the table server: the functions a
// user's level selects, unknown names, and each record locked, changed and written.
#include <gtest/gtest.h>

#include <string>

#include "Qvt/rules/qvt_update.h"
#include "Qvt/rules/rule_file.h"
#include "Qvt/rules/tests/lock_probe.h"
#include "Qvt/rules/tests/rules_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"

namespace rulestest {
namespace {

using tabletest::TableMode;

// "hoch" and "frei" only log their call; "name" also changes the record through the external
// field. RuleLog empties LOG as it returns it, so a later call shows only what ran since.
constexpr char kUpdateScript[] =
    "EXTERN DBFIELD bkname;\r\n"
    "STRING LOG;\r\n"
    "INT hoch@ONDATA() { LOG = LOG + \"hoch,\"; RETURN 0; }\r\n"
    "INT frei@ONDATA() { LOG = LOG + \"frei,\"; RETURN 0; }\r\n"
    "INT name@ONDATA() { bkname = \"Neu\"; LOG = LOG + \"name,\"; RETURN 0; }\r\n"
    "STRING RuleLog() { STRING S; S = LOG; LOG = \"\"; RETURN S; }\r\n";

// The group picks the digit in the user's level string, counted from 0, and the level is the least
// that digit must be. The document takes ownership of the item.
void AddFunction(QVTUPDoc& doc, const char* symbol, std::int32_t group, std::int32_t level) {
  auto data = std::make_unique<CUPData>();
  data->SetSymbol(symbol);
  data->SetProgramGroup(group);
  data->SetAccessLevel(level);
  doc.AddItem(std::move(data));
}

void SaveUpdateRule(const char* shortName) {
  QVTUPDoc doc;
  doc.SetDesignerDocument(true);
  doc.SetShortName(shortName);
  // The group goes into the same item list as the functions, which gives the tests a symbol that
  // exists but is no function.
  auto group = std::make_unique<CUPGroup>();
  group->SetSymbol("gruppe");
  doc.AddItem(std::move(group));
  AddFunction(doc, "hoch", 2, 5);
  AddFunction(doc, "frei", 0, 0);
  AddFunction(doc, "name", 0, 0);
  // The file name is fixed, so each call replaces the rule before it; only the short name, which
  // ties the rule to an application, differs.
  SaveRule(doc, kUpdateScript, "bk01.up");
}

class UpdateRunTest : public RulesTest {
 protected:
  std::vector<std::string> Selected(QVTUpdate& rule) {
    std::vector<std::string> names;
    // Keeps the order of the selection and its duplicates, so tests can compare both.
    for (CUPData* data : rule.Selection()) names.push_back(data->GetSymbol());
    return names;
  }
  std::vector<std::string> shown;
  // Collects the messages of all rules in a test, in order; an empty list at the end therefore
  // speaks for every selection made until then.
  QVTUpdate::ErrorSink sink = [this](const CString& text) { shown.push_back(text); };
};

INSTANTIATE_TEST_SUITE_P(Modes, UpdateRunTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(UpdateRunTest, TheUsersLevelInTheFunctionsGroupSelectsItAndUnknownNamesAreReported) {
  SaveUpdateRule("bk");
  struct Case {
    const char* levels;
    std::vector<std::string> selected;
  };
  // "hoch" needs level 5 in group 2 (the third digit).
  const Case cases[] = {
      {"914", {"frei"}},
      {"915", {"hoch", "frei"}},
      {"91", {"frei"}},
      {"91x", {"frei"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    QVTUpdate rule("bk01.up", *app);
    // "914" has 4 where "hoch" needs 5, "91" has no third digit and the "x" of "91x" is none, so
    // all three drop "hoch". A function dropped for its level is not reported to the sink.
    rule.SelectFunctions("hoch\r\nfrei", sink, c.levels);
    EXPECT_EQ(Selected(rule), c.selected);
  }
  EXPECT_TRUE(shown.empty());

  QVTUpdate rule("bk01.up", *app);
  // Five names give three selections and one message: "fehlt" is reported, "gruppe" is passed over
  // silently because it is a group, and "frei" named twice is selected twice.
  rule.SelectFunctions("hoch\r\nfehlt\r\ngruppe\r\nfrei\r\nfrei", sink, "999");
  EXPECT_EQ(Selected(rule), (std::vector<std::string>{"hoch", "frei", "frei"}));
  EXPECT_EQ(shown, std::vector<std::string>{"Funktion nicht gefunden : fehlt"});
}

TEST_P(UpdateRunTest, EachRecordIsLockedChangedRecalculatedAndWritten) {
  SaveUpdateRule("bk");
  WriteHead("B0001", "Meier");
  QVTMask* main = app->Files().MaskAt(1);
  *main->FieldLink("bknr") = "B0001";
  ASSERT_EQ(main->Read(1, main->FieldLink("bknr"), 0), 0);

  QVTUpdate rule("bk01.up", *app);
  // Level 0 is met by the digit 0, so "000" is enough for both functions. They run in the order
  // named here.
  rule.SelectFunctions("frei\r\nname", sink, "000");
  EXPECT_EQ(rule.ApplyToRecord(), 0);
  EXPECT_EQ(TakeLog(rule), "frei,name,");
  // The lock lasts only for the run: once ApplyToRecord has returned, others can take it.
  EXPECT_FALSE(LockedForOthers(inst.Folder(), "B0001"));
  // The mask is invalidated and the record read again by its key, so that "Neu" comes from the
  // stored record and not from what the run left in the mask.
  main->Invalidate();
  *main->FieldLink("bknr") = "B0001";
  ASSERT_EQ(main->Read(1, main->FieldLink("bknr"), 0), 0);
  EXPECT_STREQ(main->FieldLink("bkname")->GetData(), "Neu");

  // An empty selection still takes the lock: a lock given up is answered, nothing runs.
  QVTUpdate empty("bk01.up", *app);
  empty.SelectFunctions("", sink, "999");
  EXPECT_TRUE(empty.Selection().empty());
  EXPECT_EQ(empty.ApplyToRecord(), 0);
  GiveUpMaskUi ui;
  ModalWindow window;
  app->SetBaseWindow(&window);
  {
    LockHolder holder(inst.Folder(), "B0001");
    // This rule still has "frei" and "name" selected, yet its log stays empty: the lock comes
    // before the first function, and a refusal ends the run with a value other than 0.
    EXPECT_NE(rule.ApplyToRecord(), 0);
    EXPECT_EQ(ui.dialogs, 1);
    EXPECT_EQ(TakeLog(rule), "");
  }
  app->SetBaseWindow(nullptr);
  EXPECT_TRUE(shown.empty());
}

TEST_P(UpdateRunTest, ARuleOfAnotherApplicationOrAMissingFileIsRefused) {
  SaveUpdateRule("zz");
  try {
    // The rule itself is complete and readable; the short name "zz" alone makes the constructor
    // throw, before any function can be selected.
    QVTUpdate rule("bk01.up", *app);
    ADD_FAILURE() << "loaded";
  } catch (const QVTUpdateError& error) {
    EXPECT_EQ(error.what(), qvtrules::Ansi("Falsche Anwendung für diese Änderungsvorschrift"));
  }
  try {
    QVTUpdate rule("bk09.up", *app);
    ADD_FAILURE() << "loaded";
  } catch (const QVTUpdateError& error) {
    EXPECT_EQ(error.what(), qvtrules::Ansi("Fehler beim Laden der Änderungsvorschrift bk09.up"));
  }
}

}  // namespace
}  // namespace rulestest
