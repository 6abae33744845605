// Article lines of a document in the record maintenance: the demo's "BK" with an article
// table "AR" at the article mask's place (5) and position fields that refer to it. A key
// typed on a line is read in the article table and the line takes the article's fields
// through the position mask's copy rules; a key not there gives message 23; the info list
// (146) over the article table keys the article chosen in it; the window opener gets the
// mask's line layout once and is told when the lines are entered and left. A second line
// file (cost centres "KS" at file identity 31, the position field "bpks" of job 132) keys
// lines without a line key: chosen in its maintenance (195) and filled by hook 54. The
// mask's hooks see the line being edited in its system variables.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvt/app/lines/line_window.h"
#include "Qvt/rules/app_booking.h"
#include "Qvt/rules/qvt_bu.h"
#include "Qvt/rules/tests/rules_fixture.h"
#include "Qvt/app/script_seams.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/app/base_app_flags.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvt/app/tests/fake_maintenance_frame.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/gui_task.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "examples/demo_installation/booking_rule.h"
#include "examples/demo_installation/document_layouts.h"

namespace {

constexpr std::uint32_t kFlagTakesReference = 0x400;  // copied by the copy rules of 1024
constexpr int kCentreChosen = 195;  // the cost centres' maintenance hands its record back

// Hooks 6, 45, 54 and 67 log the line state as "hook:AppCurrentPos,PosEditInsert,PosEditType ";
// hook 45 answers -1, so that the line is saved as without it; hook 67 raises
// PosEditInsert by 10, which the next delete counts down from.
constexpr const char* kLineStateScript =
    "EXTERN INT AppCurrentPos;\r\n"
    "EXTERN INT PosEditInsert;\r\n"
    "EXTERN INT PosEditType;\r\n"
    "EXTERN DBFIELD bpname;\r\n"
    "EXTERN DBFIELD ksname;\r\n"
    "STRING LOG;\r\n"
    "INT Note(STRING hook) {\r\n"
    "  LOG = LOG + hook + \":\" + ITOS(AppCurrentPos) + \",\" + ITOS(PosEditInsert) + \",\"\r\n"
    "      + ITOS(PosEditType) + \" \";\r\n"
    "  RETURN 0;\r\n"
    "}\r\n"
    "INT bk@EnterPos() { Note(\"6\"); RETURN 0; }\r\n"
    "INT bk@PosSave() { Note(\"45\"); RETURN -1; }\r\n"
    "INT bk@KstCopy() { Note(\"54\"); bpname = ksname; RETURN 0; }\r\n"
    "INT bk@DeletePos() { Note(\"67\"); PosEditInsert = PosEditInsert + 10; RETURN 0; }\r\n"
    "STRING HookLog() { STRING L; L = LOG; LOG = \"\"; RETURN L; }\r\n";

// New documents need no reference record here.
class ArticleVerw : public QVTVerw {
 public:
  using QVTVerw::QVTVerw;
  bool OpenApp(const CString& name, bool design) override {
    const bool opened = QVTVerw::OpenApp(name, design);
    SetMainMaskValues(NoLinesOption() ? 1 : 0, 1);
    return opened;
  }
};

struct ArticleVerwReleaser {
  void operator()(QVTVerw* verw) const {
    verw->CloseAll();
    verw->Uses().Release();
  }
};

struct PlainReleaser {
  void operator()(QVTVerw* verw) const { verw->Uses().Release(); }
};

// What the maintenance asked of its line window.
struct WindowLog {
  int opened = 0;
  int activated = 0;
  int deactivated = 0;
  int closed = 0;
  PosLineLayout layout;
};

class LoggedLineWindow final : public PosLineWindow {
 public:
  explicit LoggedLineWindow(WindowLog& log) : log_(log) {}
  ~LoggedLineWindow() override { ++log_.closed; }
  void Activate() override { ++log_.activated; }
  void Deactivate() override { ++log_.deactivated; }

 private:
  WindowLog& log_;
};

WindowLog* windowLog = nullptr;


// The info list "chooses" the article "0815": its link goes onto the owner's stack.
bool ChooseMutter(QVTApp& owner, const InfoListLookup& lookup) {
  DField* key = lookup.mask->FieldFace().KeyFields().GetKeyField(lookup.mask->FieldFace(), 1);
  key->Copy("0815");
  if (lookup.mask->Read(1, key, 0) != 0) return false;
  owner.RecordLinks().Push(lookup.mask->GetCurrent());
  return true;
}

class LineArticles : public apptest::AppTest {
 protected:
  void SetUp() override {
    demo::WriteBookingRule(FormFolder());
    if (lineRule_) {
      // Function 1's rule books each edited line, logging "bearb0,bearb3,".
      const std::vector<rulestest::GroupSpec> groups = {{"bearb", QVTBU::kTriggerEditedLine, {0, 3}}};
      std::unique_ptr<QVTBUDoc> rule = rulestest::MakeRule(QVTBUDoc::kBookingRule, groups);
      rulestest::SaveRule(*rule, rulestest::RuleScript(groups, ""), "bk01.bu");
    }
    demo::TableLayout articles{"AR",
                               "Artikel",
                               {{"arnr", "Nummer", 8, 8}, {"arname", "Bezeichnung", 20, 8}, {"arpreis", "Preis", 10, 2}},
                               {{{1}, 0}}};
    demo::WriteTableDefinition(articles, FormFolder());
    demo::TableLayout head = demo::DocumentHeadLayout();
    head.tablesText = "bk\r\nbp\r\nLEER\r\nLEER\r\nar";
    head.fileCount = 5;
    if (secondFile_) WriteSecondLineFile(head);
    demo::WriteTableDefinition(head, FormFolder());
    demo::TableLayout positions = demo::DocumentPositionLayout();
    // The cost centre's number, copied from the chosen record by the copy rules (0x400).
    if (secondFile_) positions.columns.push_back({"bpks", "Kostenstelle", 8, 8, kFlagTakesReference, "ksnr"});
    for (demo::Column& column : positions.columns) {
      const std::string symbol = column.symbol;
      if (symbol == "bpart") column.length = 8;  // article numbers as line keys
      // The price is copied again when a line is looked up again.
      if (symbol == "bppreis" && checkLines_) column.flags |= baseapp::kFlagExternalRead;
    }
    demo::WriteTableDefinition(positions, FormFolder());
    QVTMask table(0, nullptr);
    table.Open("AR", "", false);
    for (const auto& [number, name, price] : {std::tuple{"4711", "Schraube", "1.50"}, std::tuple{"0815", "Mutter", "0.20"}}) {
      table.Invalidate();
      *table.FieldLink("arnr") = number;
      *table.FieldLink("arname") = name;
      *table.FieldLink("arpreis") = price;
      table.Write();
    }

    previousUi_ = qvtdocs::SetDocumentUi(&ui_);
    windowLog = &log_;
    previousOpener_ = SetPosLineWindowOpener([](LineWindowContext&, const PosLineLayout& layout, std::shared_ptr<PosLineView>) {
      ++windowLog->opened;
      windowLog->layout = layout;
      return std::unique_ptr<PosLineWindow>(new LoggedLineWindow(*windowLog));
    });
    verw_.reset(new ArticleVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->Pages().Build();
    verw_->OnOpenWindow(nullptr, false);  // the mask's items bound to their fields
    qvtdocs::DocumentsOf(*verw_);
    verw_->SetMode(QVTBaseApp::kModeDocument);
    verw_->RestartEntry(verwkind::kDocuments, 1);
    Command(shellcmd::kChange);  // a new document
    ASSERT_EQ(verw_->State().Mode(), verwmode::kDocument);
    if (checkLines_) {
      DField* check = verw_->Parameters().DocumentParameter("papruefen");
      ASSERT_NE(check, nullptr);
      check->Copy("1");
    }
    Command(shellcmd::kLines);
    ASSERT_EQ(verw_->State().Mode(), verwmode::kLines);
  }
  void TearDown() override {
    verw_.reset();
    SetPosLineWindowOpener(previousOpener_);
    windowLog = nullptr;
    qvtdocs::SetDocumentUi(previousUi_);
  }
  void Command(int command) { verw_->OnFunctionKey(0, command); }
  // A key typed into the line window's editor, then Enter.
  void Key(const char* key) {
    verw_->Lines().TakeLineText(key);
    Command(shellcmd::kEnter);
  }
  PosLineEditor& Lines() { return *verw_->Lines().LineEditor(); }

  // The cost centres at file identity 31, their number as the lines' second key (job
  // 132), and the screen mask's hook 54 logging TempReal and naming the line after the
  // cost centre.
  void WriteSecondLineFile(demo::TableLayout& head) {
    demo::TableLayout centres{"KS", "Kostenstellen", {{"ksnr", "Nummer", 8, 8}, {"ksname", "Bezeichnung", 20, 8}}, {{{1}, 0}}};
    demo::WriteTableDefinition(centres, FormFolder());
    QVTMask table(0, nullptr);
    table.Open("KS", "", false);
    for (const auto& [number, name] : {std::pair{"K100", "Vertrieb"}, std::pair{"K200", "Lager"}}) {
      table.Invalidate();
      *table.FieldLink("ksnr") = number;
      *table.FieldLink("ksname") = name;
      table.Write();
    }
    // Their maintenance, which a line without keys opens.
    AppRecordLink applications;
    CString application = "KS", program, name = "Kostenstellen", form, comment = "Kostenstellenverwaltung";
    applications.Register(1, application, program, 1, name, form, comment, 0, 0);
    head.tablesText += "\r\nks:31";
    head.fileCount = 6;
    head.specialText += "\r\n132,bpks";
    QVTPrintDoc mask;
    mask.SetDesignerDocument(true);
    LoadDocumentFile(mask, (FormFolder() + "BK.ms").c_str());
    mask.SetShortName("bk");
    mask.Hooks().AddHook(DurvoHook(54, "bk@KstCopy"));
    if (script_ != nullptr) mask.Hooks().AddHook(DurvoHook(45, "bk@PosSave"));
    if (stateHooks_) {
      mask.Hooks().AddHook(DurvoHook(6, "bk@EnterPos"));
      mask.Hooks().AddHook(DurvoHook(45, "bk@PosSave"));
      mask.Hooks().AddHook(DurvoHook(67, "bk@DeletePos"));
    }
    mask.Compilation().SetImage(apptest::CompileScript(
        script_ != nullptr ? script_ : stateHooks_ ? kLineStateScript :
        "EXTERN REAL TempReal;\r\n"
        "EXTERN DBFIELD bpname;\r\n"
        "EXTERN DBFIELD ksname;\r\n"
        "STRING LOG;\r\n"
        "INT bk@KstCopy() {\r\n"
        "  IF (TempReal == 0) LOG = LOG + \"0,\";\r\n"
        "  IF (TempReal == 384) LOG = LOG + \"384,\";\r\n"
        "  bpname = ksname;\r\n"
        "  RETURN 0;\r\n"
        "}\r\n"
        "STRING HookLog() { RETURN LOG; }\r\n"));
    mask.Compilation().SetCompiled(true);
    mask.FixUpLoaded();
    QVTMemFile image;
    {
      persistent_QVTMemFile store(image);
      mask.serialize(store, persistent::storing);
    }
    std::ofstream out(FormFolder() + "BK.ms", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  }

  bool checkLines_ = false;  // "papruefen" for the lines
  bool stateHooks_ = false;  // the mask's hooks log the line state (kLineStateScript)
  bool secondFile_ = false;  // the cost centres as the second line file
  bool lineRule_ = false;  // function 1's rule books edited lines (instead of the demo's)
  const char* script_ = nullptr;  // the mask's script instead of the others, hook 45 its bk@PosSave
  doctest::RecordingUi ui_;
  qvtdocs::DocumentUi* previousUi_ = nullptr;
  WindowLog log_;
  PosLineWindowOpener previousOpener_;
  std::unique_ptr<QVTVerw, ArticleVerwReleaser> verw_;
};

TEST_F(LineArticles, AKeyedArticleFillsTheLineAndAMissingOneGivesMessage23) {
  // The window got the mask's layout: the key in front of the line group's five fields
  // (name, quantity, price, tax key, amount).
  EXPECT_EQ(log_.opened, 1);
  EXPECT_EQ(log_.activated, 1);
  EXPECT_EQ(log_.layout.columns.size(), 6u);
  EXPECT_TRUE(log_.layout.hasTextGroup);

  Key("9999");
  EXPECT_EQ(shell_.messages, std::vector<int>{poslines::kMessageNotFound});
  EXPECT_EQ(verw_->State().Mode(), verwmode::kLines);

  Key("4711");
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLineField);
  EXPECT_EQ(Lines().Edit().fields.at(1).rfind("Schraube", 0), 0u);
  const std::string& price = Lines().Edit().fields.at(3);
  EXPECT_TRUE(price.find("1.50") != std::string::npos || price.find("1,50") != std::string::npos) << price;
  while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 1);
  verw_->Files().MaskAt(2)->Lines().Read(1);
  EXPECT_EQ(std::string(verw_->Files().MaskAt(2)->FieldLink("bpname")->GetData()).rfind("Schraube", 0), 0u);

  // The info list's choice becomes the next line.
  const InfoListRunner previous = SetInfoListRunner(ChooseMutter);
  Command(shellcmd::kInfoList);
  SetInfoListRunner(previous);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLineField);
  EXPECT_EQ(Lines().Edit().Key().rfind("0815", 0), 0u);
  EXPECT_EQ(Lines().Edit().fields.at(1).rfind("Mutter", 0), 0u);
  Command(shellcmd::kEscape);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kLines);
  EXPECT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 1);  // Escape keeps nothing of the line

  // Leaving the lines gives the focus back to the mask window; the maintenance's end
  // closes the window.
  Command(shellcmd::kOk);
  EXPECT_EQ(log_.deactivated, 1);
  verw_->Uses().AddRef();  // Close gives a use back: the fixture's stays
  verw_->Close();
  EXPECT_EQ(log_.closed, 1);
}

// The check run ("papruefen") looks every line's article up again, copying only the
// fields flagged for it: the price comes from the article again, a name the person
// changed in the line stays.
class CheckedLineArticles : public LineArticles {
 protected:
  CheckedLineArticles() { checkLines_ = true; }
};

TEST_F(CheckedLineArticles, TheCheckRunCopiesOnlyTheFlaggedFieldsAgain) {
  Key("4711");
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLineField);
  ASSERT_EQ(Lines().CurrentField(), 1u);
  Key("Sonderschraube");
  ASSERT_EQ(Lines().CurrentField(), 2u);
  Command(shellcmd::kEnter);  // the quantity
  ASSERT_EQ(Lines().CurrentField(), 3u);
  Key("9.99");
  while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 1);

  Command(shellcmd::kOk);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLineField);
  EXPECT_EQ(Lines().LineLoopCount(), 1);
  auto isPrice = [](const std::string& text, const char* point, const char* comma) {
    return text.find(point) != std::string::npos || text.find(comma) != std::string::npos;
  };
  EXPECT_EQ(Lines().Edit().fields.at(1).rfind("Sonderschraube", 0), 0u);
  EXPECT_TRUE(isPrice(Lines().Edit().fields.at(3), "1.50", "1,50")) << Lines().Edit().fields.at(3);
  while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDocumentClose);  // the run has left the lines
  verw_->Files().MaskAt(2)->Lines().Read(1);
  EXPECT_EQ(std::string(verw_->Files().MaskAt(2)->FieldLink("bpname")->GetData()).rfind("Sonderschraube", 0), 0u);
  const std::string price = verw_->Files().MaskAt(2)->FieldLink("bppreis")->GetData();
  EXPECT_TRUE(isPrice(price, "1.50", "1,50")) << price;
}

// 150 opens the article table's maintenance with the line's key and reads it there; the
// demo's articles have one key, so 194 (the articles by another key) is refused. The
// article chosen in the maintenance comes back as the line's key.
TEST_F(LineArticles, TheArticleTablesMaintenanceStartsWithTheLinesKey) {
  std::unique_ptr<QVTVerw, PlainReleaser> other(new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1}));
  apptest::FakeMaintenanceFrame frame;
  frame.opens = other.get();
  verw_->Links().SetMaintenances(&frame);
  verw_->Lines().TakeLineText("4711");
  Command(shellcmd::kMaintainKeyFile);
  ASSERT_EQ(frame.calls, (std::vector<std::string>{"open", "verwalten"}));
  EXPECT_EQ(frame.opened, "AR");
  EXPECT_EQ(frame.keyText.rfind("4711", 0), 0u);
  EXPECT_EQ(frame.resultCode, 1);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kLines);
  const int beeps = shell_.beeps;
  Command(194);
  EXPECT_EQ(frame.calls.size(), 2u);
  EXPECT_EQ(shell_.beeps, beeps + 1);
  verw_->Links().SetMaintenances(nullptr);

  // The article chosen there comes back (163) and is keyed as the line's key.
  QVTMask* articles = verw_->Files().RoleMask(5);
  DField* key = articles->FieldFace().KeyFields().GetKeyField(articles->FieldFace(), 1);
  key->Copy("0815");
  ASSERT_EQ(articles->Read(1, key, 0), 0);
  const std::int64_t link = articles->GetCurrent();
  articles->clearbuf();
  EXPECT_EQ(verw_->Call(shellcmd::kOk, new std::int64_t(link), nullptr), 1);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLineField);
  EXPECT_EQ(Lines().Edit().Key().rfind("0815", 0), 0u);
  EXPECT_EQ(Lines().Edit().fields.at(1).rfind("Mutter", 0), 0u);
}

// Lines of the cost centres: a line keyed with both its key fields empty starts the
// cost centres' maintenance (195); the centre chosen there fills the line through hook 54
// (TempReal 0) and keys it by its number (hook 54 again on the look-up).
class SecondLineFile : public LineArticles {
 protected:
  SecondLineFile() { secondFile_ = true; }
  // The link of cost centre number, the table's buffer left empty.
  std::int64_t CentreLink(const char* number) {
    QVTMask* centres = verw_->Files().RoleMask(31);
    DField* key = centres->FieldFace().KeyFields().GetKeyField(centres->FieldFace(), 1);
    key->Copy(number);
    EXPECT_EQ(centres->Read(1, key, 0), 0) << number;
    const std::int64_t link = centres->GetCurrent();
    centres->clearbuf();
    return link;
  }
  std::string HookLog() {
    dvrun::MacMacro* program = verw_->ScreenMask().Document()->GetMac();
    return program != nullptr ? program->ExecAtS(program->FindFunction("HookLog")).GetData() : "<none>";
  }
  static std::string Trim(const char* text) {
    std::string value = text != nullptr ? text : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
  }
  std::string StoredField(std::int32_t line, const char* symbol) {
    verw_->Files().MaskAt(2)->Lines().Read(line);
    return Trim(verw_->Files().MaskAt(2)->FieldLink(symbol)->GetData());
  }
  // The cost centre chosen in the maintenance comes back with its result code.
  void Choose(const char* number, QVTVerw* from = nullptr) {
    EXPECT_EQ(verw_->Call(kCentreChosen, new std::int64_t(CentreLink(number)), from), 1);
  }
};

TEST_F(SecondLineFile, BothKeysEmptyChooseTheLineInTheCostCentresMaintenance) {
  std::unique_ptr<QVTVerw, PlainReleaser> other(new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1}));
  apptest::FakeMaintenanceFrame frame;
  frame.opens = other.get();
  verw_->Links().SetMaintenances(&frame);
  Command(shellcmd::kEnter);  // no line key, no cost centre
  ASSERT_EQ(frame.calls, (std::vector<std::string>{"open", "verwalten"}));
  EXPECT_EQ(frame.opened, "KS");
  EXPECT_EQ(frame.resultCode, kCentreChosen);
  EXPECT_EQ(frame.keyText, "<none>");
  EXPECT_EQ(verw_->State().Mode(), verwmode::kLines);
  EXPECT_EQ(shell_.beeps, 0);
  EXPECT_EQ(verw_->CalledApp(), other.get());  // held until it hands its result
  verw_->Links().SetMaintenances(nullptr);

  Choose("K100", other.get());
  EXPECT_EQ(verw_->CalledApp(), nullptr);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLineField);
  EXPECT_EQ(Lines().PosEditType(), 2);
  // Hook 54 ran when the record was taken and again when its number was looked up.
  EXPECT_EQ(HookLog(), "0,0,");
  EXPECT_EQ(Trim(Lines().Edit().Key().c_str()), "");
  EXPECT_EQ(Lines().Edit().fields.at(1).rfind("Vertrieb", 0), 0u);
  while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 1);
  EXPECT_EQ(StoredField(1, "bpart"), "");
  EXPECT_EQ(StoredField(1, "bpks"), "K100");
  EXPECT_EQ(StoredField(1, "bpname"), "Vertrieb");
}

TEST_F(SecondLineFile, AChosenCentreTurnsATextLineIntoALineWithoutLineKey) {
  Command(191);  // a text line inserted at the new line
  ASSERT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 1);
  ASSERT_TRUE(Lines().Edit().IsText());
  Choose("K200");
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLineField);
  EXPECT_FALSE(Lines().Edit().IsText());
  EXPECT_EQ(Trim(Lines().Edit().Key().c_str()), "");
  while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  verw_->Files().MaskAt(2)->Lines().Read(1);
  EXPECT_EQ(verw_->Files().MaskAt(2)->RecType(), 0);
  EXPECT_EQ(StoredField(1, "bpks"), "K200");
  EXPECT_EQ(StoredField(1, "bpname"), "Lager");
}

TEST_F(SecondLineFile, WithoutAChosenCentreTheLinesStayAsTheyWere) {
  const int beeps = shell_.beeps;
  EXPECT_EQ(verw_->Call(kCentreChosen, nullptr, nullptr), 1);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kLines);
  // A centre deleted meanwhile is ignored.
  QVTMask* centres = verw_->Files().RoleMask(31);
  DField* key = centres->FieldFace().KeyFields().GetKeyField(centres->FieldFace(), 1);
  key->Copy("K200");
  ASSERT_EQ(centres->Read(1, key, 0), 0);
  const std::int64_t gone = centres->GetCurrent();
  ASSERT_EQ(centres->Delete(), 0);
  EXPECT_EQ(verw_->Call(kCentreChosen, new std::int64_t(gone), nullptr), 1);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kLines);
  EXPECT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 0);
  EXPECT_EQ(HookLog(), "");
  EXPECT_EQ(shell_.beeps, beeps);
}

// The document's hooks see the line being edited in AppCurrentPos, PosEditInsert and
// PosEditType; a script's PosEditInsert counts on.
class LineStateHooks : public SecondLineFile {
 protected:
  LineStateHooks() { stateHooks_ = true; }
  void Finish() {
    while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  }
};

TEST_F(LineStateHooks, TheHooksSeeTheLineBeingEdited) {
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* log;
  };
  const Step steps[] = {
      {"a new key on line 1", [&] { Key("4711"); Finish(); }, "6:1,1,1 45:1,1,1 "},
      {"a free line behind the last one", [&] { Key("f"); Finish(); }, "6:2,1,3 45:2,1,3 "},
      // Hook 54 when the centre is taken, again when its number is looked up.
      {"a line of the second line file", [&] { Choose("K100"); Finish(); }, "54:3,0,2 54:3,1,2 6:3,1,2 45:3,1,2 "},
      {"line 1 keyed again unchanged", [&] { Lines().GoToLine(1); Key("4711"); Finish(); }, "45:1,0,1 "},
      // Two lines inserted count up to 2, the delete down to 1; the script's 11 counts
      // down to 10.
      {"inserted, then deleted lines",
       [&] {
         Lines().GoToLine(1);
         for (int command : {poslines::kInsert, poslines::kInsert, poslines::kRemove, poslines::kRemove})
           Command(command);
       },
       "67:1,1,1 67:1,10,1 "},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(HookLog(), step.log) << step.what;
  }
  EXPECT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 3);
}

// A hook that sets AppCurrentPos moves the current line: hook 67 sends it to line 1
// before the line it was called for is deleted.
constexpr const char* kMovingScript =
    "EXTERN INT AppCurrentPos;\r\n"
    "INT bk@EnterPos() { RETURN 0; }\r\n"
    "INT bk@PosSave() { RETURN -1; }\r\n"
    "INT bk@KstCopy() { RETURN 0; }\r\n"
    "INT bk@DeletePos() { AppCurrentPos = 1; RETURN 0; }\r\n"
    "STRING HookLog() { RETURN \"\"; }\r\n";

class MovingHooks : public SecondLineFile {
 protected:
  MovingHooks() {
    stateHooks_ = true;
    script_ = kMovingScript;
  }
};

TEST_F(MovingHooks, AHookSettingAppCurrentPosMovesTheCurrentLine) {
  for (const char* key : {"4711", "0815", "4711"}) {
    Key(key);
    while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  }
  ASSERT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 3);
  Lines().GoToLine(3);
  Command(poslines::kRemove);
  EXPECT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 2);  // line 3 went
  EXPECT_EQ(Lines().CurrentLine(), 1);
  EXPECT_EQ(Lines().CurrentRow(), 1);
}

// The check run looks a cost centre's line up again in the cost centres: hook 54 with
// TempReal 384; a number no longer there gives message 23 and the run goes on.
class CheckedSecondLineFile : public SecondLineFile {
 protected:
  CheckedSecondLineFile() { checkLines_ = true; }
};

TEST_F(CheckedSecondLineFile, TheCheckRunLooksTheCentreUpAgainWithHook54) {
  Choose("K100");
  while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  Choose("K200");
  while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 2);
  // The second line's centre is renumbered to one the table does not have.
  QVTMask* positions = verw_->Files().MaskAt(2);
  positions->Lines().Read(2);
  positions->FieldLink("bpks")->Copy("K999");
  positions->Lines().Write(2);
  ASSERT_EQ(HookLog(), "0,0,0,0,");

  Command(shellcmd::kOk);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kLineField);
  EXPECT_EQ(Lines().LineLoopCount(), 1);
  EXPECT_EQ(HookLog(), "0,0,0,0,384,");
  EXPECT_TRUE(shell_.messages.empty());
  while (verw_->State().Mode() == verwmode::kLineField && Lines().LineLoopCount() == 1) Command(shellcmd::kEnter);
  EXPECT_EQ(Lines().LineLoopCount(), 2);
  EXPECT_EQ(shell_.messages, std::vector<int>{poslines::kMessageNotFound});
  EXPECT_EQ(HookLog(), "0,0,0,0,384,");  // not found: no hook
  while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDocumentClose);
}

// A script drives the lines through its application: hook 45 saves the line itself
// (DVAppPosSave) and every other function runs one line operation and answers what it
// answered, as a hook of the line editing would.
constexpr const char* kLineOperationsScript =
    "CLOAD \"DvApp.dll\";\r\n"
    "FUNCTION CCALL INT DVAppPosSave(INT A, INT N);\r\n"
    "FUNCTION CCALL INT DVAppPosInsert(INT A);\r\n"
    "FUNCTION CCALL INT DVAppPosDelete(INT A);\r\n"
    "FUNCTION CCALL INT DVAppPosCsrUp(INT A);\r\n"
    "FUNCTION CCALL INT DVAppPosCsrDown(INT A);\r\n"
    "FUNCTION CCALL INT DVAppPosGoto(INT A, INT N);\r\n"
    "FUNCTION CCALL INT DVAppPosAll(INT A);\r\n"
    "FUNCTION CCALL INT DVAppPosBuchen(INT A, INT N);\r\n"
    "FUNCTION CCALL INT DVAppPosStorno(INT A, INT N);\r\n"
    "FUNCTION CCALL INT DVAppBelegPosBuchen(INT A, INT N);\r\n"
    "FUNCTION CCALL INT DVAppRefreshBaseControls(INT A);\r\n"
    "FUNCTION CCALL INT DVAppRefreshPosControls(INT A);\r\n"
    "EXTERN DBFIELD bpname;\r\n"
    "EXTERN DBFIELD ksname;\r\n"
    "STRING LOG;\r\n"
    "INT bk@KstCopy() { bpname = ksname; RETURN 0; }\r\n"
    "INT bk@PosSave() { LOG = LOG + \"S\" + ITOS(DVAppPosSave(DBGETAPP(), 1)) + \" \"; RETURN 0; }\r\n"
    "STRING HookLog() { STRING L; L = LOG; LOG = \"\"; RETURN L; }\r\n"
    "STRING Einfuegen() { RETURN ITOS(DVAppPosInsert(DBGETAPP())); }\r\n"
    "STRING Loeschen() { RETURN ITOS(DVAppPosDelete(DBGETAPP())); }\r\n"
    "STRING Hoch() { RETURN ITOS(DVAppPosCsrUp(DBGETAPP())); }\r\n"
    "STRING Runter() { RETURN ITOS(DVAppPosCsrDown(DBGETAPP())); }\r\n"
    "STRING Bleiben() { RETURN ITOS(DVAppPosSave(DBGETAPP(), -1)); }\r\n"
    "STRING Gehe1() { RETURN ITOS(DVAppPosGoto(DBGETAPP(), 1)); }\r\n"
    "STRING Gehe99() { RETURN ITOS(DVAppPosGoto(DBGETAPP(), 99)); }\r\n"
    "STRING Alle() { RETURN ITOS(DVAppPosAll(DBGETAPP())); }\r\n"
    "STRING Buchen() { RETURN ITOS(DVAppPosBuchen(DBGETAPP(), 1)); }\r\n"
    "STRING Storno() { RETURN ITOS(DVAppPosStorno(DBGETAPP(), 1)); }\r\n"
    "STRING AlleBuchen() { RETURN ITOS(DVAppBelegPosBuchen(DBGETAPP(), 1)); }\r\n"
    "STRING Kopf() { RETURN ITOS(DVAppRefreshBaseControls(DBGETAPP())); }\r\n"
    "STRING Zeilen() { RETURN ITOS(DVAppRefreshPosControls(DBGETAPP())); }\r\n";

class ScriptLineOperations : public SecondLineFile {
 protected:
  ScriptLineOperations() {
    script_ = kLineOperationsScript;
    lineRule_ = true;
  }
  std::string BookingLog() { return rulestest::TakeLog(*verw_->RuleRuns().Booking().Rule()); }
  std::string Run(const char* function) {
    dvrun::MacMacro* program = verw_->ScreenMask().Document()->GetMac();
    const SString result = program->ExecAtS(program->FindFunction(function));
    return program->LastCallFailed() ? "[error]" : std::string(result.View());
  }
  std::string StoredKey(std::int32_t line) {
    QVTMask* positions = verw_->Files().MaskAt(2);
    positions->Lines().Read(line);
    return Trim(positions->FieldLink("bpart")->GetData());
  }
  void Finish() {
    while (verw_->State().Mode() == verwmode::kLineField) Command(shellcmd::kEnter);
  }
};

TEST_F(ScriptLineOperations, AScriptSavesMovesInsertsAndDeletesLines) {
  // Hook 45 saves each keyed line through the script and moves on to the new line.
  Key("4711");
  Finish();
  Key("0815");
  Finish();
  EXPECT_EQ(HookLog(), "S2 S3 ");
  ASSERT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 2);
  EXPECT_EQ(BookingLog(), "bearb0,bearb3,bearb0,bearb3,");  // each save booked its line

  struct Case {
    const char* function;
    const char* answer;
    std::int32_t current;  // the editor's current line afterwards
    std::int32_t stored;   // the lines stored afterwards
  };
  const Case cases[] = {
      {"Hoch", "2", 2, 2},   {"Hoch", "1", 1, 2},  {"Hoch", "1", 1, 2},      {"Runter", "2", 2, 2},
      {"Gehe99", "99", 3, 2},  // behind the last: the new line
      {"Runter", "3", 3, 2},   {"Gehe1", "1", 1, 2}, {"Einfuegen", "1", 1, 3},  // a text line in front of 1
      {"Loeschen", "1", 1, 2}, {"Bleiben", "2", 2, 2},                         // saves line 1 and moves on
      {"Alle", "0", 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.function), c.answer) << c.function;
    EXPECT_EQ(Lines().CurrentLine(), c.current) << c.function;
    EXPECT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), c.stored) << c.function;
  }
  EXPECT_EQ(StoredKey(1), "4711");
  EXPECT_EQ(StoredKey(2), "0815");
  EXPECT_EQ(Lines().Variables().line, 2);  // __poszeile follows
}

TEST_F(ScriptLineOperations, RefreshesAnswerByModeAndLineOperationsNeedLines) {
  Key("4711");
  Finish();
  EXPECT_EQ(HookLog(), "S2 ");
  EXPECT_EQ(Run("Kopf"), "0");    // lines: not the head's editing
  EXPECT_EQ(Run("Zeilen"), "1");
  std::int32_t place = 0, index = 0;
  DField* silent = verw_->Files().FindAppSymbol("__silent", 0, &place, &index);
  ASSERT_NE(silent, nullptr);
  silent->Copy("1");
  EXPECT_EQ(Run("Zeilen"), "0");  // silent: nothing drawn
  silent->Copy("0");
  // The rule of the document's function books line 1, forth and back, then the lines
  // from 1 on; the new line behind the last is not booked.
  Key("0815");
  Finish();
  EXPECT_EQ(BookingLog(), "bearb0,bearb3,bearb0,bearb3,");
  const std::string run = std::to_string(verw_->RuleRuns().BookLine(1, false));
  EXPECT_EQ(BookingLog(), "bearb0,bearb3,");
  const std::pair<const char*, const char*> bookings[] = {
      {"Buchen", "bearb0,bearb3,"}, {"Storno", "bearb0,bearb3,"}, {"AlleBuchen", "bearb0,bearb3,bearb0,bearb3,"}};
  for (const auto& [function, log] : bookings) {
    EXPECT_EQ(Run(function), std::string(function) == "AlleBuchen" ? "0" : run) << function;
    EXPECT_EQ(BookingLog(), log) << function;
  }

  Command(shellcmd::kOk);  // the lines are left: the head is edited again
  ASSERT_EQ(verw_->Lines().LineEditor(), nullptr);
  const std::pair<const char*, const char*> outside[] = {
      {"Kopf", "1"}, {"Zeilen", "0"}, {"Einfuegen", "0"}, {"Loeschen", "0"}, {"Hoch", "0"},
      {"Runter", "0"}, {"Bleiben", "0"}, {"Gehe1", "1"}, {"Alle", "0"},
  };
  for (const auto& [function, answer] : outside) EXPECT_EQ(Run(function), answer) << function;
  EXPECT_EQ(verw_->Files().MaskAt(2)->Lines().Count(), 2);
}

// The info list a script opens: the program's maker (here a fake that "chooses" the
// article "0815" when the main frame runs it) gets the mask, the keys and the text; the
// main frame runs it as a modal task; the record chosen is read into the mask.
struct FakeInfoList : GuiModalTask {
  int RunOnGuiThread() override {
    if (fail) throw QVTError("Liste kaputt");
    DField* key = articles->FieldFace().KeyFields().GetKeyField(articles->FieldFace(), 1);
    key->Copy("0815");
    if (articles->Read(1, key, 0) != 0) return 0;
    articles->clearbuf();
    // As the list hands a chosen row to its owner.
    return static_cast<int>(owner->Call(4122, new std::int64_t(articles->GetCurrent()), nullptr));
  }
  QVTMask* articles = nullptr;
  CallMeBack* owner = nullptr;
  bool fail = false;
};

struct InfoListLog {
  ScriptInfoListParams params;
  std::vector<FakeInfoList*> made;
  int destroyed = 0;
};
InfoListLog* infoListLog = nullptr;

const ScriptInfoLists kFakeInfoLists{
    [](QVTApp& owner, const ScriptInfoListParams& params) {
      infoListLog->params = params;
      auto* list = new FakeInfoList;
      list->articles = params.mask;
      list->owner = &owner;
      infoListLog->made.push_back(list);
      return reinterpret_cast<DVAppFinfoDlg*>(list);
    },
    [](QVTApp&, DVAppFinfoDlg&, const std::string& name) { return name + ".br"; },
    [](DVAppFinfoDlg& list) { return static_cast<GuiModalTask*>(reinterpret_cast<FakeInfoList*>(&list)); },
    [](DVAppFinfoDlg* list) {
      ++infoListLog->destroyed;
      delete reinterpret_cast<FakeInfoList*>(list);
    },
};

// The main frame runs each task at once and counts the modal runs.
struct ForwardingFrame : CallMeBack, GuiTaskRunner {
  intptr_t Call(int, void*, void*) override { return 0; }
  int RunModal(GuiModalTask& task) override {
    ++modalRuns;
    return task.RunOnGuiThread();
  }
  int RunUncounted(GuiModalTask& task) override { return task.RunOnGuiThread(); }
  void EndFatally() override {}
  int modalRuns = 0;
};

class ScriptInfoListRuns : public LineArticles {
 protected:
  void SetUp() override {
    LineArticles::SetUp();
    infoListLog = &log;
    previous_ = SetScriptInfoLists(kFakeInfoLists);
    verw_->Links().SetMainFrame(&frame);
  }
  void TearDown() override {
    if (verw_ != nullptr) verw_->Links().SetMainFrame(nullptr);
    SetScriptInfoLists(previous_);
    infoListLog = nullptr;
    LineArticles::TearDown();
  }
  InfoListLog log;
  ForwardingFrame frame;
  ScriptInfoLists previous_;
};

TEST_F(ScriptInfoListRuns, TheChosenRecordIsReadIntoTheMaskAndTheListGoesWithItsRelease) {
  QVTMask* articles = verw_->Files().RoleMask(5);
  ASSERT_NE(articles, nullptr);
  *articles->FieldLink("arnr") = "4711";
  QVTMaskKey from(articles->FieldFace(), 1);
  verw_->RecordLinks().Push(99);  // a link of an earlier list goes with the new one
  DVAppFinfoDlg* list = verw_->ScriptServer()->DVAppFinfoCreate(articles, const_cast<QVTDVKey*>(&from.Key()), 1, nullptr,
                                                SString("Artikel"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(verw_->RecordLinks().Count(), 0);
  EXPECT_EQ(log.params.mask, articles);
  ASSERT_TRUE(log.params.startKey.has_value());
  EXPECT_EQ(log.params.startKey->rfind("4711", 0), 0u);
  EXPECT_FALSE(log.params.endKey.has_value());
  EXPECT_EQ(log.params.text, "Artikel");
  EXPECT_EQ(std::string(verw_->ScriptServer()->DVAppFinfoSetBrowseName(list, SString("artikel")).View()), "artikel.br");

  articles->clearbuf();
  EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoDoModal(list), 1);
  EXPECT_EQ(frame.modalRuns, 1);
  EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoDoModal(list), 1);  // chosen already: the list does not run again
  EXPECT_EQ(frame.modalRuns, 1);
  EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoGet(list, articles), 0);
  EXPECT_EQ(std::string(articles->FieldLink("arname")->GetData()).rfind("Mutter", 0), 0u);
  EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoGet(list, articles), 1);  // nothing more chosen

  EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoRelease(list), 0);
  EXPECT_EQ(log.destroyed, 1);
  EXPECT_EQ(frame.modalRuns, 1);
  // A released or foreign handle is refused.
  int stranger = 0;
  for (DVAppFinfoDlg* gone : {list, reinterpret_cast<DVAppFinfoDlg*>(&stranger), static_cast<DVAppFinfoDlg*>(nullptr)}) {
    EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoDoModal(gone), 0);
    EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoGet(gone, articles), -1);
    EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoRelease(gone), -1);
    EXPECT_EQ(std::string(verw_->ScriptServer()->DVAppFinfoSetBrowseName(gone, SString("x")).View()), "");
  }
}

TEST_F(ScriptInfoListRuns, AListThatFailsChoosesNothingAndWithoutAMakerThereIsNone) {
  QVTMask* articles = verw_->Files().RoleMask(5);
  QVTMaskKey from(articles->FieldFace(), 1);
  DVAppFinfoDlg* list = verw_->ScriptServer()->DVAppFinfoCreate(articles, const_cast<QVTDVKey*>(&from.Key()), 1,
                                                const_cast<QVTDVKey*>(&from.Key()), SString(""));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(log.params.endKey.has_value());
  log.made.back()->fail = true;
  EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoDoModal(list), 0);  // the error stays with the list
  EXPECT_EQ(frame.modalRuns, 1);
  EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoRelease(list), 0);

  SetScriptInfoLists({});
  EXPECT_EQ(verw_->ScriptServer()->DVAppFinfoCreate(articles, const_cast<QVTDVKey*>(&from.Key()), 1, nullptr, SString("")), nullptr);

  // A list the script leaves goes with the maintenance.
  SetScriptInfoLists(kFakeInfoLists);
  ASSERT_NE(verw_->ScriptServer()->DVAppFinfoCreate(articles, const_cast<QVTDVKey*>(&from.Key()), 1, nullptr, SString("")), nullptr);
  verw_.reset();
  EXPECT_EQ(log.destroyed, 2);
}

}  // namespace
