// The record maintenance as scripts reach it, headless: a caller whose script runs on its
// own thread creates a sub-maintenance through a fake main frame, starts it and waits,
// while the test drives the sub-maintenance as its user would; the function-key labels,
// the key editor's mode rule and the info list's shortcut.
#include <gtest/gtest.h>

#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/app/tests/fake_maintenance_frame.h"
#include "Qvt/app/tests/page_fixture.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtdb/fields/field_type.h"

namespace verwscript {

// Plays both window roles of a maintenance in one object: the link it is given and the
// MaintenanceWindow that AsMaintenanceWindow hands out. Closes, enabling and key entry displays
// are recorded for the tests to check; focus and keyNumber go the other way, set by a test as what
// the user's window would report.
class ScriptWindow : public AppWindowLink, public MaintenanceWindow {
 public:
  void PostClose() override { ++closes; }
  void EnableWindow(bool enable) override { enabled = enable; }
  MaintenanceWindow* AsMaintenanceWindow() override { return this; }
  void SetFKeys(const std::vector<int>&) override {}
  std::vector<int> PageKeys(int) override { return {}; }
  void ShowPageKeys(int, const std::vector<int>&) override {}
  // Keeps the key number and drops the list, so a test reads the sequence of key paths shown, for
  // example {2} after one switch to path 2.
  void ShowKeyEntry(int keyNumber, const std::vector<int>&) override { keyEntries.push_back(keyNumber); }
  std::vector<int> keyEntries;
  void SetStatusText(const CString&) override {}
  void EnableTabs(bool) override {}
  CString BaseTitle() const override { return "Kunden"; }
  void SetTitle(const CString&) override {}
  FieldControl* FocusControl() const override { return focus; }
  int KeyNumber() const override { return keyNumber; }
  FieldControl* focus = nullptr;
  int keyNumber = 0;
  int closes = 0;
  bool enabled = true;
};

// A maintenance over one page with one key field; the application list knows "KUNDEN".
class ScriptVerw : public QVTVerw {
 public:
  // Builds the smallest page key entry can work on, from the outside in: a mask holds a group, the
  // group an edit item, the item is linked to field_, and field_ has its data in value_. The seams
  // are exchanged first, so that nothing later in the constructor asks for tables.
  ScriptVerw() {
    ReplaceSeams(std::make_unique<Seams>(*this));
    auto mask = std::make_unique<QVTPrintDoc>();
    auto group = std::make_unique<CPrintGroup>();
    group->SetID(kGroupScreenPage);
    // The length of 10 has to match value_, the ten blanks that serve as the field's buffer. The
    // field gets a bare pointer to them, so value_ must not be resized or reassigned to something
    // longer.
    field_.SetLaTy(10, kTypeFixedText);
    field_.SetData(value_.data());
    auto item = std::make_unique<CPrintEdit>();
    item->SetSymbol("a");
    item->Flags().SetFlag(kItemEditable);
    item->Binding().SetLinkedField(&field_);
    // The control is given the item's address before the item moves into the group. Moving the
    // unique_ptr changes the owner and not the address, so the pointer still holds; after the move
    // item is null and could no longer be asked.
    control_ = std::make_unique<apptest::FakeControl>(item.get());
    item->Link().SetBoundControl(control_.get());
    group->AddItem(std::move(item));
    mask->AddGroup(std::move(group));
    ScreenMask().Set(std::move(mask));
    Pages().Build();
    Links().SetWindow(&shown);
  }
  std::int32_t UserLevel() const override { return -1; }
  // True answers a key editor request with 1 without starting anything; false passes it on to the
  // real start in VerwSeams. The request is recorded in both cases.
  bool recordKeyEditor = true;
  DField* KeyField() { return &field_; }
  struct KeyEditorCall {
    CString application;
    bool wait;
    // The maintenance's mode at the moment of the request. It has to be noted there, because the
    // mode is set back before the script's call returns.
    std::int32_t mode;
  };
  std::vector<KeyEditorCall> keyEditorCalls;
  ScriptWindow shown;
  // The link handed out for the shown record while the record's status is 2. Tests look for this
  // 4711 on the caller's stack.
  std::int64_t link = 4711;

 protected:
  // Protected, because a maintenance ends when its last use is released and not by delete; hence
  // ScriptReleaser. The window is detached here since shown is a member: it is gone before the
  // base class destructor runs, which must not find a pointer to it.
  ~ScriptVerw() override { Links().SetWindow(nullptr); }

 private:
  // Without tables: no rights, no records to reset, the shown record's link and the
  // application list as the test sets them; the key editors asked for recorded.
  class Seams final : public VerwSeams {
   public:
    explicit Seams(ScriptVerw& verw) : verw_(verw) {}
    MainMaskRights MainRights() const override { return {}; }
    // Status 2 stands for a record read. The answer is a fresh copy owned by the receiver; with
    // another status it is null, so there is nothing to hand to a caller.
    std::unique_ptr<std::int64_t> ShownRecordLink() const override {
      return verw_.Record().status == 2 ? std::make_unique<std::int64_t>(verw_.link) : nullptr;
    }
    // Fills in the name alone and leaves the rest of the entry as it came. For an unknown name the
    // entry stays untouched and the answer is false.
    bool FindAppEntry(const CString& name, AppRecord& entry) override {
      if (name != CString("KUNDEN")) return false;
      entry.appName = name;
      return true;
    }
    int StartKeyEditorFor(const CString& application, bool wait) override {
      verw_.keyEditorCalls.push_back({application, wait, verw_.State().Mode()});
      return verw_.recordKeyEditor ? 1 : VerwSeams::StartKeyEditorFor(application, wait);
    }
    // The first page's field starts key path 2.
    std::int32_t KeyPathOfField(const DBFieldBase* field) override { return field == &verw_.field_ ? 2 : 0; }
    void ResetRecords() override {}

   private:
    ScriptVerw& verw_;
  };

  std::string value_ = std::string(10, ' ');
  DField field_;
  std::unique_ptr<apptest::FakeControl> control_;
};

// The smart pointer stands for one use and not for the object itself. Resetting it gives that use
// back, and the maintenance lives on while somebody else, such as the caller that created it,
// holds another.
struct ScriptReleaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};
using VerwPtr = std::unique_ptr<ScriptVerw, ScriptReleaser>;

// The main frame runs the starts as the GUI thread would and tells the test that the
// sub-maintenance has started.
class Frame : public apptest::FakeMaintenanceFrame {
 public:
  // The start hook fulfils the promise, which can happen once per promise: a second set_value
  // throws std::future_error. A test that starts another maintenance therefore assigns a new
  // promise to started first and takes its future from that one.
  Frame() {
    runStarts = true;
    onStart = [this] { started.set_value(); };
  }
  std::promise<void> started;
};

SString Script(const char* text) { return SString(text); }

// Holds a caller and the sub-maintenance the frame will open for it. A test plays two parts: the
// script, on a second thread, blocks in a DVApp call, while the test's own thread acts as the user
// of the sub-maintenance.
class VerwScriptTest : public ::testing::Test {
 protected:
  VerwScriptTest() : caller_(new ScriptVerw()), sub_(new ScriptVerw()) {
    frame_.opens = sub_.get();
    caller_->Links().SetMaintenances(&frame_);
  }
  // The sub-maintenance's window goes, as the GUI side closes it.
  void CloseSubWindow() {
    // Without this extra use Close would give back the one sub_ stands for, and the releaser would
    // then give it back a second time.
    sub_->Uses().AddRef();  // the window's use, which Close gives back
    sub_->Close();
  }

  // Declared first and so destroyed last: the caller keeps a pointer to the frame from
  // SetMaintenances on.
  Frame frame_;
  VerwPtr caller_;
  VerwPtr sub_;
};

TEST_F(VerwScriptTest, CreateFindsTheApplicationOrAnswersNone) {
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwCreate(Script("LIEFERANTEN")), nullptr);
  EXPECT_TRUE(frame_.calls.empty());  // nothing opened
  EXPECT_TRUE(caller_->shown.enabled);

  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwCreate(Script("KUNDEN")), sub_.get());
  EXPECT_EQ(frame_.calls, std::vector<std::string>{"open"});
  // The caller's window is locked from the creation on, not just from the start, and stays so
  // until the release.
  EXPECT_FALSE(caller_->shown.enabled);
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwRelease(sub_.get()), 0);  // never started: its window is closed
  EXPECT_TRUE(caller_->shown.enabled);
  EXPECT_EQ(sub_->shown.closes, 1);
  // Released: the script's handle no longer reaches it.
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwGet(sub_.get(), nullptr), -1);
  // The first release took the handle off the caller, so a second one answers -1 and closes
  // nothing more.
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwRelease(sub_.get()), -1);
}

// Follows one choice from end to end: the script waits in DVAppVerwalten, the user confirms in the
// sub-maintenance, the link of the shown record goes to the caller's stack, and the caller leaves
// its waiting mode.
TEST_F(VerwScriptTest, TheChosenRecordComesBackToTheWaitingScript) {
  QVTVerw* sub = caller_->ScriptServer()->DVAppVerwCreate(Script("KUNDEN"));
  ASSERT_EQ(sub, sub_.get());
  auto started = frame_.started.get_future();
  std::atomic<std::int32_t> modeWhileWaiting = 0;
  // The async policy is needed. A deferred call would not run before get(), and the wait for the
  // start below would never end.
  auto script = std::async(std::launch::async, [&] {
    const int answer = caller_->ScriptServer()->DVAppVerwalten(sub, nullptr);
    return answer;
  });
  started.wait();
  modeWhileWaiting = caller_->State().Mode();
  EXPECT_EQ(modeWhileWaiting, verwmode::kWaitMaintenance);
  EXPECT_EQ(sub_->State().Mode(), verwmode::kKeyEntry);
  // There are no tables to read from, so the status is set by hand. With it ShownRecordLink
  // answers 4711; without it there would be no link to push.
  sub_->Record().status = 2;  // the user found a record
  sub_->OnFunctionKey(0, shellcmd::kOk);
  CloseSubWindow();
  EXPECT_EQ(script.get(), 0);
  EXPECT_NE(caller_->State().Mode(), verwmode::kWaitMaintenance);
  ASSERT_EQ(caller_->RecordLinks().Count(), 1);
  EXPECT_EQ(*caller_->RecordLinks().Pop(), 4711);
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwRelease(sub), 0);
}

// DVAppVerwErfassen answers 0 although the user gave up, so the answer alone does not tell a
// script whether there is a record. It learns that from the empty stack or from DVAppVerwGet,
// which answers 1 here, as against -1 for a maintenance that is not its sub-maintenance.
TEST_F(VerwScriptTest, EscapeLeavesNoRecordAndGetAnswersNothingChosen) {
  QVTVerw* sub = caller_->ScriptServer()->DVAppVerwCreate(Script("KUNDEN"));
  auto started = frame_.started.get_future();
  auto script = std::async(std::launch::async, [&] { return caller_->ScriptServer()->DVAppVerwErfassen(sub); });
  started.wait();
  EXPECT_EQ(sub_->State().Mode(), verwmode::kScriptEntry);
  sub_->OnFunctionKey(0, shellcmd::kEscape);
  CloseSubWindow();
  EXPECT_EQ(script.get(), 0);
  EXPECT_EQ(caller_->RecordLinks().Count(), 0);
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwGet(sub, nullptr), 1);
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwRelease(sub), 0);
}

TEST_F(VerwScriptTest, AWaitEndsCancelledWhenTheSubWindowGoesOrTheCallerCloses) {
  QVTVerw* sub = caller_->ScriptServer()->DVAppVerwCreate(Script("KUNDEN"));
  {
    auto started = frame_.started.get_future();
    auto script = std::async(std::launch::async, [&] { return caller_->ScriptServer()->DVAppVerwalten(sub, nullptr); });
    started.wait();
    CloseSubWindow();  // the GUI side closes it while the script waits
    EXPECT_EQ(script.get(), 0);
    EXPECT_EQ(caller_->RecordLinks().Count(), 0);
  }
  // The sub-maintenance closed on its own: the caller still holds it, so the script's
  // later calls reach live memory.
  sub_.reset();
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwGet(sub, nullptr), 1);
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwRelease(sub), 0);

  // A second sub-maintenance that never ends: closing the caller ends the wait.
  VerwPtr other(new ScriptVerw());
  frame_.opens = other.get();
  // The first start has used up the old promise; the second start needs a new one, and the future
  // below must come from it.
  frame_.started = std::promise<void>();
  QVTVerw* second = caller_->ScriptServer()->DVAppVerwCreate(Script("KUNDEN"));
  auto started = frame_.started.get_future();
  auto script = std::async(std::launch::async, [&] { return caller_->ScriptServer()->DVAppVerwalten(second, nullptr); });
  started.wait();
  // Pairs with the Close in the next line, so that the use held by caller_ is left for the fixture
  // to release.
  caller_->Uses().AddRef();
  caller_->Close();
  EXPECT_EQ(script.get(), 0);
  other->Uses().AddRef();
  other->Close();
}

// The stranger is a living maintenance, but this caller did not create it. The handle is checked
// against the caller's own sub-maintenance, so the four calls refuse it with -1, as DVAppVerwalten
// does for null, and the frame is never asked.
TEST_F(VerwScriptTest, AMaintenanceThatIsNotTheSubAnswersAnError) {
  VerwPtr stranger(new ScriptVerw());
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwalten(stranger.get(), nullptr), -1);
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwErfassen(stranger.get()), -1);
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwGet(stranger.get(), nullptr), -1);
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwRelease(stranger.get()), -1);
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwalten(nullptr, nullptr), -1);
  EXPECT_TRUE(frame_.calls.empty());
}

TEST_F(VerwScriptTest, TheKeyEditorsChoiceLandsOnTheStackAndEscapeLeavesItEmpty) {
  // Lets the request through to the real start, so that an editor is opened by the frame and the
  // script really waits for it.
  caller_->recordKeyEditor = false;
  struct Case {
    int command;
    int links;
  } cases[] = {{shellcmd::kOk, 1}, {shellcmd::kEscape, 0}};
  for (const Case& c : cases) {
    VerwPtr editor(new ScriptVerw());
    apptest::FakeControl focus(nullptr);
    // A key editor takes no command while its window reports no focused control, so kOk and
    // kEscape below need one.
    editor->shown.focus = &focus;
    frame_.opens = editor.get();
    frame_.started = std::promise<void>();
    caller_->RecordLinks().Clear();
    // The key editor opens from a line item and from none of the other modes tried in the tests
    // here. The same mode must be back once the editor has gone.
    caller_->State().SetMode(verwmode::kLines);
    auto started = frame_.started.get_future();
    auto script = std::async(std::launch::async, [&] { return caller_->ScriptServer()->DVAppKeyEditor(Script("KUNDEN"), 0); });
    started.wait();
    EXPECT_EQ(editor->State().Mode(), verwmode::kKeyEditor);
    EXPECT_FALSE(caller_->shown.enabled);
    editor->Record().status = 2;  // the user found a record
    editor->OnFunctionKey(0, c.command);
    editor->Uses().AddRef();  // the editor's window goes
    editor->Close();
    // The answer is 1 for the choice and for Escape alike: it says that the editor ran. Whether
    // something was chosen shows in the number of links, 1 or 0, though the status is 2 in both
    // rounds.
    EXPECT_EQ(script.get(), 1) << c.command;
    EXPECT_EQ(caller_->State().Mode(), verwmode::kLines);
    EXPECT_TRUE(caller_->shown.enabled);
    EXPECT_EQ(editor->shown.closes, 1) << c.command;  // closed itself; the release adds none
    ASSERT_EQ(caller_->RecordLinks().Count(), c.links) << c.command;
    if (c.links == 1) {
      EXPECT_EQ(*caller_->RecordLinks().Pop(), 4711);
    }
  }
  // The last editor was released at the end of its round, so the frame must not keep pointing to
  // it.
  frame_.opens = nullptr;
  EXPECT_EQ(caller_->ScriptServer()->DVAppKeyEditor(Script("LIEFERANTEN"), 0), 0);  // no such application
}

// OnKeyEditorCommand answers 0 for a command not taken and 1 for one taken. Once there is a focus,
// kNext first brings the record's key path in line with the window's, here to 2.
TEST_F(VerwScriptTest, AKeyEditorWithoutFocusTakesNoCommandAndFollowsTheKeyPath) {
  sub_->Start(MaintenanceStartKind::kKeyEditor, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(sub_->Lookups().OnKeyEditorCommand(shellcmd::kEscape), 0);
  apptest::FakeControl focus(nullptr);
  sub_->shown.focus = &focus;
  sub_->shown.keyNumber = 2;
  EXPECT_EQ(sub_->Lookups().OnKeyEditorCommand(shellcmd::kNext), 1);
  EXPECT_EQ(sub_->Record().keyNumber, 2);
}

TEST(VerwCallbacks, AClickIntoAKeyFieldDuringKeyEntrySwitchesTheKeyPath) {
  DField other;
  struct Case {
    std::int32_t mode;
    // Null stands for the maintenance's own key field, which does not exist yet when the table is
    // written; the loop fetches it from the fresh maintenance. That field belongs to key path 2,
    // whereas other yields 0, meaning no key path.
    DField* field;
    std::vector<int> shown;
  } cases[] = {
      {verwmode::kDataEntry, nullptr, {}},  // not key entry
      {verwmode::kKeyEntry, &other, {}},    // not a key field
      {verwmode::kKeyEntry, nullptr, {2}},
      {verwmode::kKeyEditor, nullptr, {2}},
  };
  for (Case& c : cases) {
    VerwPtr fresh(new ScriptVerw());
    DField* field = c.field != nullptr ? c.field : fresh->KeyField();
    fresh->State().SetMode(c.mode);
    fresh->Links().Reports()->OnFieldClicked(*field);
    EXPECT_EQ(fresh->shown.keyEntries, c.shown) << c.mode;
    // Where no switch is expected the key number keeps its initial 0, so a refused click changes
    // neither the display nor the record.
    EXPECT_EQ(fresh->Record().keyNumber, c.shown.empty() ? 0 : 2) << c.mode;
  }
}

TEST(VerwCallbacks, FunctionTabsRestartOnlyForAnotherFunction) {
  VerwPtr verw(new ScriptVerw());
  verw->RestartEntry(1, 0);
  const int runs = verw->SelectFunctionRuns();
  // Mode() of the maintenance is the kind of its function, the value a tab reports, and differs
  // from State().Mode(), which tells the stage of the entry.
  const std::int32_t kind = verw->Mode();
  const int function = verw->State().Function();
  // The tab shown: nothing is posted.
  verw->Links().Reports()->OnFunctionTab(kind, function);
  EXPECT_EQ(verw->SelectFunctionRuns(), runs);
  EXPECT_EQ(verw->State().Function(), function);
  // Another function of kind 3 restarts there.
  verw->Links().Reports()->OnFunctionTab(3, 3);
  EXPECT_EQ(verw->Mode(), 3);
}

TEST(VerwCallbacks, AHandedOverRecordIsPushed) {
  VerwPtr verw(new ScriptVerw());
  // The test does not delete the link: it goes over to the maintenance with the call. The null in
  // the next call is answered with 1 as well but pushes nothing, which is why the count is 1 and
  // not 2.
  EXPECT_EQ(verw->Call(4122, new std::int64_t(99), nullptr), 1);
  EXPECT_EQ(verw->Call(4122, nullptr, nullptr), 1);
  ASSERT_EQ(verw->RecordLinks().Count(), 1);
  EXPECT_EQ(*verw->RecordLinks().Pop(), 99);
}

TEST(VerwCallbacks, AChosenRecordThatCannotBeReadIsIgnoredInEveryModeAndTheScriptGoesOn) {
  // The masks have no table: every read fails, as for a record deleted meanwhile.
  for (std::int32_t mode : {verwmode::kKeyEntry, verwmode::kKeyEditor, verwmode::kChange}) {
    VerwPtr verw(new ScriptVerw());
    apptest::FakeControl focus(nullptr);
    verw->shown.focus = &focus;
    verw->State().SetMode(mode);
    verw->Caller().Waiting().Expect();
    auto waited = std::async(std::launch::async, [&] { return verw->Caller().Waiting().Wait(); });
    // The link 5 leads to no record. The waiting script must still be woken with kOk, or it would
    // hang, while the stack stays empty and the focused control is not refreshed.
    EXPECT_EQ(verw->Call(shellcmd::kOk, new std::int64_t(5), nullptr), 1);
    EXPECT_EQ(waited.get(), shellcmd::kOk) << mode;
    EXPECT_EQ(verw->RecordLinks().Count(), 0) << mode;
    EXPECT_EQ(focus.refreshes, 0) << mode;
  }
}

// One call as the runner saw it. The text is the form's name for an opening and the spool name
// otherwise; the number is the output kind for kCallOutputForm and args.number for the rest.
struct FormCall {
  int code;
  void* form;
  std::string text;
  int number;
};
std::vector<FormCall> formCalls;
// Its address serves as the form's handle; the value is never used.
int madeForm = 0;
// Reports success of an opening through args.form and not through the return value, which is 0
// either way. For "FEHLT" the form is left as it came, and the script gets null.
std::intptr_t RunForm(QVTApp&, int code, ScriptFormArgs& args) {
  const std::string text = code == kCallOpenForm ? std::string(args.formName) : std::string(args.spoolName);
  formCalls.push_back({code, args.form, text, code == kCallOutputForm ? args.outputKind : args.number});
  if (code == kCallOpenForm && args.formName != CString("FEHLT")) args.form = &madeForm;
  return code == kCallOpenForm ? 0 : 1;
}

TEST(VerwScriptForms, FormOperationsReachTheRunnerInOrderAndStaleHandlesAreRefused) {
  ScriptFormRunner previous = SetScriptFormRunner(&RunForm);
  formCalls.clear();
  VerwPtr verw(new ScriptVerw());
  EXPECT_EQ(verw->ScriptServer()->DVAppOpenForm(Script("FEHLT"), Script(""), Script(""), Script(""), 0), nullptr);
  QVTForm* form = verw->ScriptServer()->DVAppOpenForm(Script("RECHNUNG"), Script("Rechnung"), Script(""), Script(""), 1);
  ASSERT_EQ(static_cast<void*>(form), &madeForm);
  EXPECT_EQ(verw->ScriptServer()->DVAppPrepareSpool(form, Script("SPOOL"), 2), 1);
  EXPECT_EQ(verw->ScriptServer()->DVAppOnOutput(form, 3), 1);
  EXPECT_EQ(verw->ScriptServer()->DVAppEndSpool(form), 1);
  // The runner answers 1 to the closing too, yet the script gets 0: this answer is not passed
  // through as it is for the spool and output calls.
  EXPECT_EQ(verw->ScriptServer()->DVAppCloseForm(form), 0);
  const std::vector<std::pair<int, std::string>> expected = {
      {kCallOpenForm, "FEHLT"}, {kCallOpenForm, "RECHNUNG"}, {kCallPrepareSpool, "SPOOL"},
      {kCallOutputForm, ""},    {kCallEndSpool, ""},     {kCallCloseForm, ""}};
  ASSERT_EQ(formCalls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(formCalls[i].code, expected[i].first) << i;
    EXPECT_EQ(formCalls[i].text, expected[i].second) << i;
    // The first two entries are openings, recorded before RunForm sets a form, so they have no
    // handle to compare.
    if (i >= 2) {
      EXPECT_EQ(formCalls[i].form, &madeForm) << i;
    }
  }
  EXPECT_EQ(formCalls[2].number, 2);
  EXPECT_EQ(formCalls[3].number, 3);
  // Closed, or never opened here: refused without reaching the runner.
  int other = 0;
  // Emptied so that the check at the end proves the four refusals were decided before the runner.
  formCalls.clear();
  EXPECT_EQ(verw->ScriptServer()->DVAppCloseForm(form), -1);
  EXPECT_EQ(verw->ScriptServer()->DVAppOnOutput(form, 1), -1);
  EXPECT_EQ(verw->ScriptServer()->DVAppEndSpool(reinterpret_cast<QVTForm*>(&other)), -1);
  EXPECT_EQ(verw->ScriptServer()->DVAppPrepareSpool(nullptr, Script("X"), 0), -1);
  EXPECT_TRUE(formCalls.empty());
  SetScriptFormRunner(previous);
}

// At namespace scope because RecordLabel is a plain function and cannot capture a test's local
// map.
std::map<int, std::string> labels;
void RecordLabel(int command, const CString& label) { labels[command] = std::string(label); }

// Keys 100 and 209 are the limits and still count; their neighbours 99 and 210 change nothing. The
// answer is 0 in each case, so a script does not notice a key out of range.
TEST(VerwScriptLabels, SetFunctionkeyLabelsRowsOneHundredToTwoHundredNine) {
  CommandLabelSetter previous = SetCommandLabelSetter(&RecordLabel);
  VerwPtr verw(new ScriptVerw());
  struct Case {
    int key;
    const char* label;
    const char* stored;  // null: nothing changes
  } cases[] = {
      {99, "Vorher", nullptr},
      {210, "Danach", nullptr},
      {100, "Suchen", "Suchen"},
      {209, "Ende", "Ende"},
      {150, "Zw\xF6lfZeichen", "Zw\xF6lfZeiche"},  // twelve characters keep eleven
  };
  for (const Case& c : cases) {
    labels.clear();
    EXPECT_EQ(verw->ScriptServer()->DVAppSetFunctionkey(c.key, Script(c.label)), 0) << c.key;
    if (c.stored == nullptr) {
      EXPECT_TRUE(labels.empty()) << c.key;
    } else {
      EXPECT_EQ(labels, (std::map<int, std::string>{{c.key, c.stored}})) << c.key;
    }
  }
  SetCommandLabelSetter(previous);
}

TEST(VerwScriptKeyEditor, OnlyALineItemOpensTheKeyEditor) {
  VerwPtr verw(new ScriptVerw());
  for (std::int32_t mode : {verwmode::kKeyEntry, verwmode::kDocument, verwmode::kLineField}) {
    verw->State().SetMode(mode);
    EXPECT_EQ(verw->ScriptServer()->DVAppKeyEditor(Script("ARTIKEL"), 0), 0) << mode;
  }
  EXPECT_TRUE(verw->keyEditorCalls.empty());
  verw->State().SetMode(verwmode::kLines);
  EXPECT_EQ(verw->ScriptServer()->DVAppKeyEditor(Script("ARTIKEL"), 7), 1);
  ASSERT_EQ(verw->keyEditorCalls.size(), 1U);
  // The seam was called once, for the permitted mode alone. It saw kWaitKeyEditor because the mode
  // is changed before the start; kLines is back by the time the script's call returns.
  EXPECT_EQ(verw->keyEditorCalls[0].application, CString("ARTIKEL"));
  EXPECT_TRUE(verw->keyEditorCalls[0].wait);
  EXPECT_EQ(verw->keyEditorCalls[0].mode, verwmode::kWaitKeyEditor);
  EXPECT_EQ(verw->State().Mode(), verwmode::kLines);
}

TEST(VerwScriptState, EditorStateAndInfoListShortcut) {
  VerwPtr verw(new ScriptVerw());
  verw->State().SetMode(verwmode::kKeyEntry);
  EXPECT_EQ(verw->ScriptServer()->DVAppIsBaseEditor(), 1);
  EXPECT_EQ(verw->ScriptServer()->DVAppIsBaseKeyRequest(), 1);
  verw->State().SetMode(verwmode::kLines);
  EXPECT_EQ(verw->ScriptServer()->DVAppIsBaseEditor(), 0);
  EXPECT_EQ(verw->ScriptServer()->DVAppIsBaseKeyRequest(), 0);

  // Only lists the maintenance made run; stacked links stay for one of them.
  int handle = 0;
  // The address of a local variable poses as a list. It points to no real dialog, so it may be
  // compared but not used as one.
  auto* list = reinterpret_cast<DVAppFinfoDlg*>(&handle);
  EXPECT_EQ(verw->ScriptServer()->DVAppFinfoDoModal(nullptr), 0);
  // A stacked link could be taken as the choice of a list; for a foreign handle it must be neither
  // consumed nor answered with success.
  verw->RecordLinks().Push(12);
  EXPECT_EQ(verw->ScriptServer()->DVAppFinfoDoModal(list), 0);
  EXPECT_EQ(verw->RecordLinks().Count(), 1);
}

}  // namespace verwscript
