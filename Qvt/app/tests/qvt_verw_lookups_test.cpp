// The look-ups of a field over the demo's table "BK" with the program's windows replaced
// by fakes: the info list puts the chosen record's key into the field, the info box
// dialog its line index, a box without a line range says so, and a mask button starts the
// maintenance of its field's file with the field's text as key.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvt/app/tests/fake_maintenance_frame.h"
#include "Qvt/app/tests/page_fixture.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtdb/fields/field_type.h"

namespace {

using apptest::AppTest;

// What the fake windows were asked and what they answer.
struct LookupScript {
  std::vector<std::int64_t> choose;  // pushed onto the owner's stack when the window runs
  InfoBoxRun box = InfoBoxRun::kRan;
  int runs = 0;
  InfoListLookup lastLookup;
  std::string lastFrom;
};
LookupScript* g_lookups = nullptr;

bool FakeList(QVTApp& owner, const InfoListLookup& lookup) {
  ++g_lookups->runs;
  g_lookups->lastLookup = lookup;
  g_lookups->lastFrom = lookup.from != nullptr && lookup.from->GetKey() != nullptr ? lookup.from->GetKey() : "";
  for (std::int64_t link : g_lookups->choose) owner.RecordLinks().Push(link);
  return true;
}

InfoBoxRun FakeBox(QVTApp& owner, CPrintItem&) {
  ++g_lookups->runs;
  if (g_lookups->box == InfoBoxRun::kRan)
    for (std::int64_t line : g_lookups->choose) owner.RecordLinks().Push(line);
  return g_lookups->box;
}

struct LookupReleaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};

class FieldLookups : public AppTest {
 protected:
  void SetUp() override {
    apptest::WriteTextNumberedHeads(FormFolder());  // the heads here are keyed "B-0001"
    verw_.reset(new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->Pages().Build();
    main_ = verw_->Files().MaskAt(1);
    ASSERT_NE(main_, nullptr);
    for (int n = 1; n <= 3; ++n) {
      main_->clearbuf();
      main_->Invalidate();
      Set("bknr", Number(n));
      Set("bkname", "Kunde " + std::to_string(n));
      ASSERT_EQ(main_->Write(), 0);
    }
    for (int n = 1; n <= 3; ++n) {
      main_->clearbuf();
      Set("bknr", Number(n));
      ASSERT_EQ(main_->Read(1, main_->FieldLink("bknr"), 0), 0);
      links_.push_back(main_->GetCurrent());
    }
    main_->clearbuf();
    // A field of another record that refers to "BK": its look-ups go there.
    const std::int32_t length = main_->FieldLink("bknr")->GetLa();
    refValue_.assign(static_cast<std::size_t>(length) + 1, ' ');
    ref_.SetLaTy(length, kTypeFixedText);
    ref_.SetData(refValue_.data());
    ref_.SetVerweisExtension(&main_->FieldFace(), 1, 1);
    verw_->RestartEntry(1, 0);
    g_lookups = &script_;
    previousList_ = SetInfoListRunner(&FakeList);
    previousBox_ = SetInfoBoxRunner(&FakeBox);
  }
  void TearDown() override {
    SetInfoListRunner(previousList_);
    SetInfoBoxRunner(previousBox_);
    g_lookups = nullptr;
    verw_->CloseAll();
    verw_.reset();
  }
  static std::string Number(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "B-%04d", n);
    return text;
  }
  void Set(const char* symbol, const std::string& value) { main_->FieldLink(symbol)->Copy(value.c_str()); }
  std::string Get(const char* symbol) {
    std::string text = main_->FieldLink(symbol)->GetData();
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  LookupScript script_;
  InfoListRunner previousList_ = nullptr;
  InfoBoxRunner previousBox_ = nullptr;
  std::unique_ptr<QVTVerw, LookupReleaser> verw_;
  QVTMask* main_ = nullptr;
  std::vector<std::int64_t> links_;
  std::string refValue_;
  DField ref_;
  std::string Ref() const {
    std::string text = refValue_.c_str();
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  void SetRef(const char* text) { ref_.Copy(text); }
};

TEST_F(FieldLookups, TheInfoListPutsTheChosenRecordsKeyIntoTheField) {
  CPrintInfoBox box;
  box.Binding().SetLinkedField(&ref_);
  SetRef("B-00");
  script_.choose = {links_[2]};
  verw_->Lookups().OnInfoBox(&box);
  ASSERT_EQ(script_.runs, 1);
  EXPECT_EQ(script_.lastLookup.mask, main_);
  EXPECT_EQ(script_.lastLookup.keyNumber, 1);
  EXPECT_EQ(script_.lastLookup.field, &ref_);
  EXPECT_EQ(script_.lastFrom.rfind("B-00", 0), 0u);  // the list starts at the typed text
  EXPECT_EQ(Ref(), Number(3));
  EXPECT_EQ(verw_->RecordLinks().Count(), 0);
}

TEST_F(FieldLookups, NothingChosenOrAChosenRecordGoneChangesNothing) {
  CPrintInfoBox box;
  box.Binding().SetLinkedField(&ref_);
  SetRef("B-77");
  verw_->Lookups().OnInfoBox(&box);  // closed without a choice
  EXPECT_EQ(Ref(), "B-77");
  // The record chosen was deleted meanwhile.
  std::int64_t position = links_[2];
  ASSERT_EQ(main_->DRead(&position, 0), 0);
  ASSERT_EQ(main_->File()->MakeCurrent(position), 0);
  ASSERT_EQ(main_->Delete(), 0);
  script_.choose = {links_[2]};
  verw_->Lookups().OnInfoBox(&box);
  EXPECT_EQ(Ref(), "B-77");
  EXPECT_EQ(script_.runs, 2);
  CPrintInfoBox plain;  // a field without a reference opens nothing
  plain.Binding().SetLinkedField(main_->FieldLink("bknr"));
  verw_->Lookups().OnInfoBox(&plain);
  EXPECT_EQ(script_.runs, 2);
}

TEST_F(FieldLookups, TheInfoBoxDialogGivesTheLineIndexOrSaysItHasNoSize) {
  ref_.SetFlag(kFieldFlagIndexOffset);
  CPrintInfoBox box;
  box.Binding().SetLinkedField(&ref_);
  SetRef("alt");
  script_.box = InfoBoxRun::kNoRange;
  {
    ScriptedMessageBoxes boxes({kIdOk});
    verw_->Lookups().OnInfoBox(&box);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().text, "Gr\xF6\xDF" "e der InfoBox nicht festgelegt !");
  }
  EXPECT_EQ(Ref(), "alt");
  script_.box = InfoBoxRun::kRan;
  script_.choose = {3};
  verw_->Lookups().OnInfoBox(&box);
  EXPECT_EQ(Ref(), "2");  // lines count from 1, the index from 0
}

TEST_F(FieldLookups, AButtonStartsTheMaintenanceOfItsFieldsFileWithTheFieldAsKey) {
  std::unique_ptr<QVTVerw, LookupReleaser> other(new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1}));
  apptest::FakeMaintenanceFrame frame;
  frame.opens = other.get();
  verw_->Links().SetMaintenances(&frame);
  CPrintEdit edit;
  edit.Binding().SetLinkedField(&ref_);
  CPrintButton button;
  button.Link().SetCoField(&edit);
  SetRef(Number(2).c_str());
  verw_->Lookups().OnButton(&button);
  ASSERT_EQ(frame.calls, (std::vector<std::string>{"open", "verwalten"}));
  EXPECT_EQ(frame.started, other.get());
  EXPECT_EQ(frame.caller, verw_.get());
  EXPECT_EQ(frame.keyText.rfind(Number(2), 0), 0u);

  frame.calls.clear();
  SetRef("");
  verw_->Lookups().OnButton(&button);
  ASSERT_EQ(frame.calls.size(), 2u);
  EXPECT_EQ(frame.keyText, "<none>");  // an empty field hands no key
  verw_->Links().SetMaintenances(nullptr);
}

// A window whose focus is the field that took a chosen record.
class ChoosingWindow : public AppWindowLink, public MaintenanceWindow {
 public:
  void PostClose() override {}
  void EnableWindow(bool) override {}
  MaintenanceWindow* AsMaintenanceWindow() override { return this; }
  void SetFKeys(const std::vector<int>&) override {}
  std::vector<int> PageKeys(int) override { return {}; }
  void ShowPageKeys(int, const std::vector<int>&) override {}
  void ShowKeyEntry(int, const std::vector<int>&) override {}
  void SetStatusText(const CString&) override {}
  void EnableTabs(bool) override {}
  CString BaseTitle() const override { return "Belege"; }
  void SetTitle(const CString&) override {}
  FieldControl* FocusControl() const override { return focus; }
  int KeyNumber() const override { return 1; }
  FieldControl* focus = nullptr;
};

// A record chosen in a list or maintenance this one started (163) while a field is
// edited: the chosen record's key goes into the focused field; a record deleted
// meanwhile changes nothing.
TEST_F(FieldLookups, AChosenRecordsKeyGoesIntoTheFocusedField) {
  CPrintEdit item;
  item.Binding().SetLinkedField(&ref_);
  apptest::FakeControl control(&item);
  ChoosingWindow window;
  window.focus = &control;
  verw_->Links().SetWindow(&window);
  verw_->State().SetMode(verwmode::kChange);
  SetRef("B-77");
  EXPECT_EQ(verw_->Call(shellcmd::kOk, new std::int64_t(links_[1]), nullptr), 1);
  EXPECT_EQ(Ref(), Number(2));
  EXPECT_GE(control.refreshes, 1);
  // The record chosen was deleted meanwhile.
  std::int64_t position = links_[2];
  ASSERT_EQ(main_->DRead(&position, 0), 0);
  ASSERT_EQ(main_->File()->MakeCurrent(position), 0);
  ASSERT_EQ(main_->Delete(), 0);
  EXPECT_EQ(verw_->Call(shellcmd::kOk, new std::int64_t(links_[2]), nullptr), 1);
  EXPECT_EQ(Ref(), Number(2));
  // A link beyond the table's end (the table was rebuilt meanwhile) is no record either.
  EXPECT_EQ(verw_->Call(shellcmd::kOk, new std::int64_t(links_[2] * 64), nullptr), 1);
  EXPECT_EQ(Ref(), Number(2));
  verw_->Links().SetWindow(nullptr);
}

}  // namespace
