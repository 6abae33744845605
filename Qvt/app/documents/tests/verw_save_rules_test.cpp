// Saving in the record maintenance of the demo's "BK", on local files and through a table
// server, with a screen mask whose hooks log: a change, a changed key kept as a copy
// (hooks 70 and 69) or not, a taken key (message 57), a save hook 3 refuses; hook 11
// marking a document; the end of a script's change (mode 3) after its save, and two
// stations changing one record in mode 3; and the scripts' question for a form file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/rules/tests/lock_probe.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "examples/demo_installation/document_layouts.h"
#include "examples/demo_installation/table_layouts.h"
#include "testsupport/table_mode.h"

namespace {

using tabletest::TableMode;

// The demo's definition gives no full access (which a kept copy needs) and a mask kind
// with keys; this maintenance has full access and the mask kind asked for.
class SaveRulesVerw : public QVTVerw {
 public:
  explicit SaveRulesVerw(const AppRecord& job) : QVTVerw(job) { ReplaceSeams(std::make_unique<Rights>(*this)); }
  std::int32_t maskKind = -1;  // -1: the definition's

 private:
  class Rights final : public VerwSeams {
   public:
    explicit Rights(const SaveRulesVerw& verw) : verw_(verw) {}
    MainMaskRights MainRights() const override {
      MainMaskRights rights = VerwSeams::MainRights();
      rights.fullAccess = true;
      if (verw_.maskKind >= 0) rights.kind = verw_.maskKind;
      return rights;
    }

   private:
    const SaveRulesVerw& verw_;
  };
};

struct SaveRulesReleaser {
  void operator()(QVTVerw* verw) const { verw->Uses().Release(); }
};

// A lock-wait dialog during which the other station lets go: it runs `meanwhile`, then
// takes the lock the wait was for (0) or gives up (1).
class WaitThroughMaskUi : public MaskUi {
 public:
  explicit WaitThroughMaskUi(std::function<void()> meanwhile)
      : meanwhile_(std::move(meanwhile)), previous_(SetMaskUi(this)) {}
  ~WaitThroughMaskUi() override { SetMaskUi(previous_); }
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int,
                                                 QVTFile* table) override {
    ++dialogs;
    return std::make_unique<Dialog>(*this, table);
  }
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError&) override {}
  int dialogs = 0;

 private:
  class Dialog : public GuiModalTask {
   public:
    Dialog(WaitThroughMaskUi& ui, QVTFile* table) : ui_(ui), table_(table) {}
    int RunOnGuiThread() override {
      ui_.meanwhile_();
      return table_->Locks().Lock(table_->GetCurrent()) == 0 ? 0 : 1;
    }

   private:
    WaitThroughMaskUi& ui_;
    QVTFile* table_;
  };
  std::function<void()> meanwhile_;
  MaskUi* previous_;
};

// Hooks 11, 3, 70 and 69 log their number; 11 answers MARK, 3 refuses the name "nein",
// 70 resets the name of the copy as the designer's generated handling does.
constexpr char kSaveHooks[] =
    "CLOAD \"DvApp.dll\";\r\n"
    "FUNCTION CCALL INT DVAppFormExists(INT A, STRING N);\r\n"
    "EXTERN DBFIELD bkname;\r\n"
    "STRING LOG;\r\n"
    "INT MARK;\r\n"
    "INT bk@Init() { LOG = LOG + \"11,\"; RETURN MARK; }\r\n"
    "INT bk@Save() { LOG = LOG + \"3,\"; IF (RTRIM(bkname) == \"nein\") RETURN 0; RETURN 1; }\r\n"
    "INT bk@DupAuto() { LOG = LOG + \"70,\"; bkname = \"Kopie\"; RETURN 0; }\r\n"
    "INT bk@Dup() { LOG = LOG + \"69,\"; RETURN 0; }\r\n"
    "INT Markiere() { MARK = 2; RETURN 0; }\r\n"
    "STRING Formulare() {\r\n"
    "  INT A; A = DBGETAPP();\r\n"
    "  RETURN ITOS(DVAppFormExists(A, \"SAVE.ms\")) + ITOS(DVAppFormExists(A, \"FEHLT.FR\"))\r\n"
    "       + ITOS(DVAppFormExists(A, \"..\\\\Formular\\\\SAVE.ms\")) + ITOS(DVAppFormExists(A, \"\"));\r\n"
    "}\r\n"
    "STRING HookLog() { STRING R; R = LOG; LOG = \"\"; RETURN R; }\r\n";

class SaveRules : public apptest::AppTest, public ::testing::WithParamInterface<TableMode> {
 protected:
  SaveRules() {
    apptest::WriteTextNumberedHeads(FormFolder());
    WriteMask("SAVE.ms", kSaveHooks, {{11, "bk@Init"}, {3, "bk@Save"}, {70, "bk@DupAuto"}, {69, "bk@Dup"}});
    doctest::StartTableMode(mode_, GetParam(), Folder());
  }
  ~SaveRules() override {
    if (verw_ != nullptr) {
      verw_->CloseAll();
      verw_.reset();
    }
  }
  void SetUp() override {
    verw_.reset(new SaveRulesVerw(
        AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "SAVE.ms", .name = "Belege"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->Pages().Build();
    verw_->OnOpenWindow(nullptr, false);  // binds the mask's program
    ASSERT_NE(verw_->ScreenMask().Document()->GetMac(), nullptr);
    main_ = verw_->Files().MaskAt(1);
    for (int n = 1; n <= 5; ++n) {
      main_->clearbuf();
      main_->Invalidate();
      Set("bknr", Key(n));
      Set("bkname", "Kunde " + std::to_string(n));
      ASSERT_EQ(main_->Write(), 0);
      main_->UnLockCurrent();
    }
    verw_->RestartEntry(verwkind::kPlain, 0);
    Script("HookLog");
  }

  static std::string Key(int n) { return "B-000" + std::to_string(n); }
  void Set(const char* symbol, const std::string& value) { main_->FieldLink(symbol)->Copy(value.c_str()); }
  void Command(int command) { verw_->OnFunctionKey(0, command); }
  std::string Script(const char* function) {
    dvrun::MacMacro* program = verw_->ScreenMask().Document()->GetMac();
    const SString result = program->ExecAtS(program->FindFunction(function));
    return program->LastCallFailed() ? "[error]" : std::string(result.View());
  }
  // The name stored under key, read on a table of its own; "-" when there is none.
  static std::string Stored(const std::string& key) {
    QVTMask table(0, nullptr);
    table.Open("BK", "", false);
    table.clearbuf();
    *table.FieldLink("bknr") = key.c_str();
    if (table.Read(1, table.FieldLink("bknr"), 0) != 0) return "-";
    std::string name = table.FieldLink("bkname")->GetData();
    return name.substr(0, name.find_last_not_of(' ') + 1);
  }
  // Reads key in key entry and starts its change.
  void Change(const std::string& key) {
    main_->clearbuf();
    Set("bknr", key);
    Command(shellcmd::kEnter);
    ASSERT_EQ(verw_->Record().status, 2);
    Command(shellcmd::kChange);
    ASSERT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
    Script("HookLog");
  }

  std::optional<tabletest::TableModeSession> mode_;
  std::unique_ptr<SaveRulesVerw, SaveRulesReleaser> verw_;
  QVTMask* main_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Tables, SaveRules, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(SaveRules, SavingAChangedRecord) {
  struct Case {
    const char* what;
    const char* key;   // typed over the key; empty: kept
    const char* name;
    int answer;        // to the question of a changed key
    bool saved;        // back in key entry
    const char* hooks;
    std::vector<int> messages;
    const char* storedOld;  // the name under B-0002 afterwards
    const char* storedNew;  // under the key typed
  } cases[] = {
      {"plain change", "", "Neu", 0, true, "3,11,", {}, "Neu", nullptr},
      {"copy kept", "B-0099", "Neu", kIdYes, true, "3,70,69,11,", {}, "Kunde 2", "Kopie"},
      {"copy refused", "B-0098", "Neu", kIdNo, false, "", {}, "Kunde 2", "-"},
      {"key taken", "B-0003", "Neu", kIdYes, false, "", {57}, "Kunde 2", "Kunde 3"},
      {"hook 3 refuses", "", "nein", 0, false, "3,", {}, "Kunde 2", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Change(Key(2)));
    if (*c.key != 0) Set("bknr", c.key);
    Set("bkname", c.name);
    shell_.messages.clear();
    {
      ScriptedMessageBoxes boxes(c.answer != 0 ? std::vector<int>{c.answer} : std::vector<int>{kIdOk});
      Command(shellcmd::kStore);
    }
    EXPECT_EQ(verw_->State().Mode(), c.saved ? verwmode::kKeyEntry : verwmode::kDataEntry);
    EXPECT_EQ(Script("HookLog"), c.hooks);
    EXPECT_EQ(shell_.messages, c.messages);
    if (!c.saved) {
      ScriptedMessageBoxes discard({kIdYes});
      Command(shellcmd::kEscape);
    }
    EXPECT_EQ(Stored(Key(2)), c.storedOld);
    if (c.storedNew != nullptr) {
      EXPECT_EQ(Stored(c.key), c.storedNew);
    }
    // The next case starts from the record as it was.
    ASSERT_NO_FATAL_FAILURE(Change(Key(2)));
    Set("bkname", "Kunde 2");
    Command(shellcmd::kStore);
    ASSERT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  }
}

TEST_P(SaveRules, FreeEntryKeepsTheTypedKeyAndSavesUnderIt) {
  main_->clearbuf();
  Set("bknr", "B-0077");
  Set("bkname", "alt");  // the reset empties what is not the key
  Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Record().status, 1);
  EXPECT_EQ(Stored("B-0077"), "-");
  std::string name = main_->FieldLink("bkname")->GetData();
  EXPECT_EQ(name.find_first_not_of(' '), std::string::npos);
  Command(shellcmd::kNewRecord);
  Set("bkname", "Frei");
  Command(shellcmd::kStore);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(Stored("B-0077"), "Frei");
}

// Free entry runs the copy rules behind the key: a head whose "bkkopie" takes the number
// shows the typed number there at once.
class SaveRulesWithCopy : public SaveRules {
 protected:
  SaveRulesWithCopy() {
    demo::TableLayout head = demo::DocumentHeadLayout();
    head.columns[0].type = 8;  // keyed by text, as the heads above
    head.columns.push_back({"bkkopie", "Kopie", 8, 8, 0, "bknr"});
    demo::WriteTableDefinition(head, FormFolder());
  }
};

INSTANTIATE_TEST_SUITE_P(Tables, SaveRulesWithCopy, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(SaveRulesWithCopy, FreeEntryRunsTheCopyRules) {
  main_->clearbuf();
  Set("bknr", "B-0078");
  Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Record().status, 1);
  std::string copy = main_->FieldLink("bkkopie")->GetData();
  EXPECT_EQ(copy.substr(0, copy.find_last_not_of(' ') + 1), "B-0078");
}

// The table definition's own duplicate handling, as the designer generates it for fields
// reset on a copy, runs when the copy is written, after the screen mask's hooks.
class SaveRulesWithTableHooks : public SaveRules {
 protected:
  SaveRulesWithTableHooks() {
    const std::string path = FormFolder() + "BK.DB";
    QVTDBDoc doc;
    doc.SetDesignerDocument(true);
    LoadDocumentFile(doc, path.c_str());
    doc.Hooks().AddHook(DurvoHook(70, "bk@OnDuplicateAuto"));
    doc.Compilation().SetImage(apptest::CompileScript("EXTERN DBFIELD bkname;\r\n"
                                        "INT bk@OnDuplicateAuto() { bkname = \"Tabelle\"; RETURN 0; }\r\n"));
    doc.Compilation().SetCompiled(true);
    QVTMemFile image;
    {
      persistent_QVTMemFile store(image);
      doc.serialize(store, persistent::storing);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  }
};

INSTANTIATE_TEST_SUITE_P(Tables, SaveRulesWithTableHooks, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(SaveRulesWithTableHooks, AKeptCopyRunsTheTablesDuplicateHook) {
  ASSERT_NO_FATAL_FAILURE(Change(Key(3)));
  Set("bknr", "B-0097");
  {
    ScriptedMessageBoxes boxes({kIdYes});
    Command(shellcmd::kStore);
  }
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(Script("HookLog"), "3,70,69,11,");
  EXPECT_EQ(Stored("B-0097"), "Tabelle");
  EXPECT_EQ(Stored(Key(3)), "Kunde 3");
}

TEST_P(SaveRules, Hook11MarksADocumentOnly) {
  Script("Markiere");
  main_->clearbuf();
  Set("bknr", Key(4));
  Command(shellcmd::kEnter);
  EXPECT_EQ(verw_->Record().status, 2);  // a plain maintenance has no marked records

  verw_->SetMode(QVTBaseApp::kModeDocument);
  qvtdocs::DocumentsOf(*verw_);
  doctest::StoreDirect(*verw_, "0042", "1", {"A1"});
  verw_->RestartEntry(verwkind::kDocuments, 1);
  main_->clearbuf();
  Set("bknr", "0042");
  Command(shellcmd::kEnter);
  EXPECT_EQ(verw_->Record().status, 3);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
}

TEST_P(SaveRules, AScriptsChangeEndsWithItsSave) {
  main_->clearbuf();
  Set("bknr", Key(5));
  Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Record().status, 2);
  verw_->maskKind = 1;
  verw_->Start(MaintenanceStartKind::kVerwalten, 1, nullptr, nullptr, nullptr, nullptr);
  verw_->Caller().Waiting().Expect();
  ASSERT_EQ(verw_->State().Mode(), verwmode::kChange);
  Set("bkname", "Vom Skript");
  Command(shellcmd::kStore);
  EXPECT_EQ(verw_->Caller().Waiting().Wait(), shellcmd::kOk);
  EXPECT_EQ(verw_->Record().lockState, -1);  // the change has ended
  for (const std::string& call : shell_.calls) EXPECT_FALSE(call.starts_with("print")) << call;
  EXPECT_EQ(Stored(Key(5)), "Vom Skript");
}

// Two stations change one record for their scripts (mode 3): the second waits for the
// first's lock; given up, it cannot store; waiting on, it changes what the first stored.
TEST_P(SaveRules, TwoStationsChangingOneRecordForScriptsNeverOverwriteEachOther) {
  rulestest::ModalWindow window;
  auto startChange = [&](SaveRulesVerw& station) {
    QVTMask* main = station.Files().MaskAt(1);
    main->clearbuf();
    main->FieldLink("bknr")->Copy(Key(5).c_str());
    station.OnFunctionKey(0, shellcmd::kEnter);
    ASSERT_EQ(station.Record().status, 2);
    station.maskKind = 1;
    station.SetBaseWindow(&window);  // the lock-wait dialog runs over it
    station.Start(MaintenanceStartKind::kVerwalten, 1, nullptr, nullptr, nullptr, nullptr);
    station.Caller().Waiting().Expect();
    ASSERT_EQ(station.State().Mode(), verwmode::kChange);
  };
  ASSERT_NO_FATAL_FAILURE(startChange(*verw_));
  EXPECT_EQ(verw_->Record().lockState, 0);

  std::unique_ptr<SaveRulesVerw, SaveRulesReleaser> second(
      new SaveRulesVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = "SAVE.ms", .name = "Belege"}));
  second->Create(9, false);
  ASSERT_TRUE(second->OpenApp("BK", false));
  second->Pages().Build();
  second->OnOpenWindow(nullptr, false);
  second->RestartEntry(verwkind::kPlain, 0);
  QVTMask* secondMain = second->Files().MaskAt(1);
  {
    rulestest::GiveUpMaskUi givesUp;
    ASSERT_NO_FATAL_FAILURE(startChange(*second));
    EXPECT_EQ(givesUp.dialogs, 1);
    EXPECT_NE(second->Record().lockState, 0);
    secondMain->FieldLink("bkname")->Copy("Von B ohne Sperre");
    const std::size_t shown = boxes_.shown().size();
    second->OnFunctionKey(0, shellcmd::kStore);
    ASSERT_EQ(boxes_.shown().size(), shown + 1);
    EXPECT_NE(boxes_.shown().back().text.find("Speichern nicht m\xF6glich"), std::string::npos);
    EXPECT_EQ(Stored(Key(5)), "Kunde 5");
    second->OnFunctionKey(0, shellcmd::kEscape);
    EXPECT_EQ(second->Caller().Waiting().Wait(), shellcmd::kEscape);
  }
  {
    // The first station stores while the second waits for it.
    WaitThroughMaskUi waits([&] {
      Set("bkname", "Von A");
      Command(shellcmd::kStore);
      EXPECT_EQ(verw_->Caller().Waiting().Wait(), shellcmd::kOk);
    });
    ASSERT_NO_FATAL_FAILURE(startChange(*second));
    EXPECT_EQ(waits.dialogs, 1);
    ASSERT_EQ(second->Record().lockState, 0);
    EXPECT_EQ(std::string(secondMain->FieldLink("bkname")->GetData()).substr(0, 5), "Von A");
  }
  EXPECT_EQ(Stored(Key(5)), "Von A");
  secondMain->FieldLink("bkname")->Copy("Von B");
  second->OnFunctionKey(0, shellcmd::kStore);
  EXPECT_EQ(second->Caller().Waiting().Wait(), shellcmd::kOk);
  EXPECT_EQ(Stored(Key(5)), "Von B");
  second->CloseAll();
}

TEST_P(SaveRules, ScriptsAskForFormFilesInTheFormFolderOnly) {
  // The mask file is there; a missing name, a way out of the folder and no name are not.
  EXPECT_EQ(Script("Formulare"), "1000");
}

}  // namespace
