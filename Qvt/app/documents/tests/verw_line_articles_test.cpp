// Article lines of a document in the record maintenance: the demo's "BK" with an article
// table "AR" at the article mask's place (5) and position fields that refer to it. A key
// typed on a line is read in the article table and the line takes the article's fields
// through the position mask's copy rules; a key not there gives message 23; the info list
// (146) over the article table keys the article chosen in it; the window opener gets the
// mask's line layout once and is told when the lines are entered and left.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_lines.h"
#include "Qvt/app/qvt_verw_lines_layout.h"
#include "Qvt/app/qvt_verw_lines_window.h"
#include "Qvt/app/script_seams.h"
#include "Qvtappl/app/base_app_flags.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/booking_rule.h"
#include "examples/demo_installation/document_layouts.h"

namespace {

// New documents need no reference record here.
class ArticleVerw : public QVTVerw {
 public:
  using QVTVerw::QVTVerw;

 protected:
  bool NoReferenceFlag() const override { return true; }
};

struct ArticleVerwReleaser {
  void operator()(QVTVerw* verw) const {
    verw->CloseAll();
    verw->Release();
  }
};

struct PlainReleaser {
  void operator()(QVTVerw* verw) const { verw->Release(); }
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

// A main frame that opens the maintenance asked for (2220) and keeps the start (2221).
class StartingFrame : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void*) override {
    codes.push_back(code);
    if (code == kVerwCallOpenMaintenance) {
      opened = static_cast<AppRecord*>(first)->appName;
      return reinterpret_cast<intptr_t>(target);
    }
    if (code == kVerwCallStartVerwalten) {
      auto* block = static_cast<VerwStartBlock*>(first);
      resultCode = static_cast<int>(block->values[0]);
      std::unique_ptr<QVTMaskKey> key(reinterpret_cast<QVTMaskKey*>(block->values[1]));
      keyText = key != nullptr && key->GetKey() != nullptr ? key->GetKey() : "<none>";
    }
    return 0;
  }
  QVTVerw* target = nullptr;
  std::vector<int> codes;
  std::string opened, keyText;
  int resultCode = 0;
};

// The info list "chooses" the article "0815": its link goes onto the owner's stack.
bool ChooseMutter(QVTApp& owner, const InfoListLookup& lookup) {
  DField* key = lookup.mask->KeyFields().GetKeyField(*lookup.mask, 1);
  key->Copy("0815");
  if (lookup.mask->Read(1, key, 0) != 0) return false;
  owner.PushRecordLink(lookup.mask->GetCurrent());
  return true;
}

class LineArticles : public apptest::AppTest {
 protected:
  void SetUp() override {
    demo::WriteBookingRule(FormFolder());
    demo::TableLayout articles{"AR",
                               "Artikel",
                               {{"arnr", "Nummer", 8, 8}, {"arname", "Bezeichnung", 20, 8}, {"arpreis", "Preis", 10, 2}},
                               {{{1}, 0}}};
    demo::WriteTableDefinition(articles, FormFolder());
    demo::TableLayout head = demo::DocumentHeadLayout();
    head.tablesText = "bk\r\nbp\r\nLEER\r\nLEER\r\nar";
    head.fileCount = 5;
    demo::WriteTableDefinition(head, FormFolder());
    demo::TableLayout positions = demo::DocumentPositionLayout();
    for (demo::Column& column : positions.columns) {
      const std::string symbol = column.symbol;
      if (symbol == "bpart") column.length = 8;  // article numbers as line keys
      if (symbol == "bpname") column.reference = "arname";
      if (symbol == "bpbetrag") column.reference = "arpreis";
      // The price is copied again when a line is looked up again.
      if (symbol == "bpbetrag" && checkLines_) column.flags |= baseapp::kFlagExternalRead;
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
    previousOpener_ = SetPosLineWindowOpener([](QVTVerw&, const PosLineLayout& layout, std::shared_ptr<PosLineView>) {
      ++windowLog->opened;
      windowLog->layout = layout;
      return std::unique_ptr<PosLineWindow>(new LoggedLineWindow(*windowLog));
    });
    verw_.reset(new ArticleVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->BuildGroupTable();
    verw_->OnOpenWindow(nullptr, false);  // the mask's items bound to their fields
    qvtdocs::DocumentsOf(*verw_);
    verw_->SetMode(QVTBaseApp::kModeDocument);
    verw_->RestartEntry(verwkind::kDocuments, 1);
    Command(verwcmd::kChange);  // a new document
    ASSERT_EQ(verw_->GetAppMode(), verwmode::kDocument);
    if (checkLines_) {
      DField* check = verw_->DocumentParameter("papruefen");
      ASSERT_NE(check, nullptr);
      check->Copy("1");
    }
    Command(verwcmd::kLines);
    ASSERT_EQ(verw_->GetAppMode(), verwmode::kLines);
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
    verw_->TakeLineText(key);
    Command(verwcmd::kEnter);
  }
  PosLineEditor& Lines() { return *verw_->LineEditor(); }

  bool checkLines_ = false;  // "papruefen" for the lines
  doctest::RecordingUi ui_;
  qvtdocs::DocumentUi* previousUi_ = nullptr;
  WindowLog log_;
  PosLineWindowOpener previousOpener_;
  std::unique_ptr<QVTVerw, ArticleVerwReleaser> verw_;
};

TEST_F(LineArticles, AKeyedArticleFillsTheLineAndAMissingOneGivesMessage23) {
  // The window got the mask's layout: the key in front of the line group's two fields.
  EXPECT_EQ(log_.opened, 1);
  EXPECT_EQ(log_.activated, 1);
  EXPECT_EQ(log_.layout.columns.size(), 3u);
  EXPECT_TRUE(log_.layout.hasTextGroup);

  Key("9999");
  EXPECT_EQ(shell_.messages, std::vector<int>{poslines::kMessageNotFound});
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kLines);

  Key("4711");
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kLineField);
  EXPECT_EQ(Lines().Edit().fields.at(1).rfind("Schraube", 0), 0u);
  const std::string& price = Lines().Edit().fields.at(2);
  EXPECT_TRUE(price.find("1.50") != std::string::npos || price.find("1,50") != std::string::npos) << price;
  while (verw_->GetAppMode() == verwmode::kLineField) Command(verwcmd::kEnter);
  ASSERT_EQ(verw_->MaskAt(2)->BBHGetCount(), 1);
  verw_->MaskAt(2)->BBHRead(1);
  EXPECT_EQ(std::string(verw_->MaskAt(2)->FieldLink("bpname")->GetData()).rfind("Schraube", 0), 0u);

  // The info list's choice becomes the next line.
  const InfoListRunner previous = SetInfoListRunner(ChooseMutter);
  Command(verwcmd::kInfoList);
  SetInfoListRunner(previous);
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kLineField);
  EXPECT_EQ(Lines().Edit().Key().rfind("0815", 0), 0u);
  EXPECT_EQ(Lines().Edit().fields.at(1).rfind("Mutter", 0), 0u);
  Command(verwcmd::kEscape);
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kLines);
  EXPECT_EQ(verw_->MaskAt(2)->BBHGetCount(), 1);  // Escape keeps nothing of the line

  // Leaving the lines gives the focus back to the mask window; the maintenance's end
  // closes the window.
  Command(verwcmd::kOk);
  EXPECT_EQ(log_.deactivated, 1);
  verw_->AddRef();  // Close gives a use back: the fixture's stays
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
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kLineField);
  ASSERT_EQ(Lines().CurrentField(), 1u);
  Key("Sonderschraube");
  ASSERT_EQ(Lines().CurrentField(), 2u);
  Key("9.99");
  while (verw_->GetAppMode() == verwmode::kLineField) Command(verwcmd::kEnter);
  ASSERT_EQ(verw_->MaskAt(2)->BBHGetCount(), 1);

  Command(verwcmd::kOk);
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kLineField);
  EXPECT_EQ(Lines().LineLoopCount(), 1);
  auto isPrice = [](const std::string& text, const char* point, const char* comma) {
    return text.find(point) != std::string::npos || text.find(comma) != std::string::npos;
  };
  EXPECT_EQ(Lines().Edit().fields.at(1).rfind("Sonderschraube", 0), 0u);
  EXPECT_TRUE(isPrice(Lines().Edit().fields.at(2), "1.50", "1,50")) << Lines().Edit().fields.at(2);
  while (verw_->GetAppMode() == verwmode::kLineField) Command(verwcmd::kEnter);
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kDocumentClose);  // the run has left the lines
  verw_->MaskAt(2)->BBHRead(1);
  EXPECT_EQ(std::string(verw_->MaskAt(2)->FieldLink("bpname")->GetData()).rfind("Sonderschraube", 0), 0u);
  const std::string price = verw_->MaskAt(2)->FieldLink("bpbetrag")->GetData();
  EXPECT_TRUE(isPrice(price, "1.50", "1,50")) << price;
}

// 150 opens the article table's maintenance with the line's key and reads it there; the
// demo's articles have one key, so 194 (the articles by another key) is refused. The
// article chosen in the maintenance comes back as the line's key.
TEST_F(LineArticles, TheArticleTablesMaintenanceStartsWithTheLinesKey) {
  std::unique_ptr<QVTVerw, PlainReleaser> other(new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1}));
  StartingFrame frame;
  frame.target = other.get();
  verw_->SetMainFrame(&frame);
  verw_->TakeLineText("4711");
  Command(verwcmd::kMaintainKeyFile);
  ASSERT_EQ(frame.codes, (std::vector<int>{kVerwCallOpenMaintenance, kVerwCallStartVerwalten}));
  EXPECT_EQ(frame.opened, "AR");
  EXPECT_EQ(frame.keyText.rfind("4711", 0), 0u);
  EXPECT_EQ(frame.resultCode, 1);
  EXPECT_EQ(verw_->GetAppMode(), verwmode::kLines);
  const int beeps = shell_.beeps;
  Command(194);
  EXPECT_EQ(frame.codes.size(), 2u);
  EXPECT_EQ(shell_.beeps, beeps + 1);
  verw_->SetMainFrame(nullptr);

  // The article chosen there comes back (163) and is keyed as the line's key.
  QVTMask* articles = verw_->RoleMask(5);
  DField* key = articles->KeyFields().GetKeyField(*articles, 1);
  key->Copy("0815");
  ASSERT_EQ(articles->Read(1, key, 0), 0);
  const std::int64_t link = articles->GetCurrent();
  articles->clearbuf();
  EXPECT_EQ(verw_->Call(kVerwResultDone, new std::int64_t(link), nullptr), 1);
  ASSERT_EQ(verw_->GetAppMode(), verwmode::kLineField);
  EXPECT_EQ(Lines().Edit().Key().rfind("0815", 0), 0u);
  EXPECT_EQ(Lines().Edit().fields.at(1).rfind("Mutter", 0), 0u);
}

}  // namespace
