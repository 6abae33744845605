// The application a record maintenance calls: a script of the demo's application "BK"
// loads DvApp by name, creates a second maintenance and reads and writes its fields by
// symbol until it releases it; a mask button's maintenance is the called one until it
// hands its result, and the button's own click script runs first. The shell's idle offer
// carries out the window's deferred control refreshes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvt/app/tests/fake_maintenance_frame.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtdb/fields/field_type.h"

namespace calledapp {

using apptest::AppTest;

AppRecord Entry(const char* program) {
  return AppRecord{.job = 1, .appName = "BK", .subJob = 1, .program = program, .name = "Belege"};
}

struct Releaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};
using VerwPtr = std::unique_ptr<QVTVerw, Releaser>;

constexpr char kCallerProgram[] =
    "CLOAD \"DvApp.dll\";\r\n"
    "FUNCTION CCALL INT DVAppVerwCreate(INT A, STRING T);\r\n"
    "FUNCTION CCALL INT DVAppVerwRelease(INT A, INT V);\r\n"
    "FUNCTION CCALL INT DVCalledAppGetField(INT A, DBFIELD F, STRING & T);\r\n"
    "FUNCTION CCALL INT DVCalledAppSetField(INT A, DBFIELD F, STRING & T);\r\n"
    "EXTERN DBFIELD bkname;\r\n"
    "STRING LOG;\r\n"
    "STRING Lies(INT A) { STRING T; T = \"x\"; RETURN ITOS(DVCalledAppGetField(A, bkname, T)) + \"[\" + RTRIM(T) + \"]\"; }\r\n"
    "STRING Rufe() {\r\n"
    "  INT A; INT V; STRING T; STRING R;\r\n"
    "  A = DBGETAPP();\r\n"
    "  R = Lies(A) + \" \";\r\n"
    "  V = DVAppVerwCreate(A, \"BK\");\r\n"
    "  T = \"Meierhof\";\r\n"
    "  R = R + ITOS(DVCalledAppSetField(A, bkname, T)) + \" \" + Lies(A) + \" \";\r\n"
    "  R = R + ITOS(DVAppVerwRelease(A, V)) + \" \" + Lies(A);\r\n"
    "  RETURN R;\r\n"
    "}\r\n"
    "INT Knopf() { LOG = LOG + \"K\"; RETURN 0; }\r\n"
    "STRING Protokoll() { RETURN LOG; }\r\n";

class CalledApplication : public AppTest {
 protected:
  void SetUp() override {
    WriteMask("RUFEN.ms", kCallerProgram, {});
    caller_.reset(new QVTVerw(Entry("RUFEN.ms")));
    OpenWithoutWindow(*caller_);
    caller_->OnOpenWindow(nullptr, false);  // binds the mask's program
    ASSERT_NE(caller_->ScreenMask().Document()->GetMac(), nullptr);
    other_.reset(new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
    other_->Create(9, false);
    ASSERT_TRUE(other_->OpenApp("BK", false));
    frame_.opens = other_.get();
    caller_->Links().SetMaintenances(&frame_);
  }
  void TearDown() override {
    if (caller_ != nullptr) caller_->Links().SetMaintenances(nullptr);
    caller_.reset();
    other_.reset();
  }
  std::string Run(const char* function) {
    dvrun::MacMacro* program = caller_->ScreenMask().Document()->GetMac();
    const SString result = program->ExecAtS(program->FindFunction(function));
    return program->LastCallFailed() ? "[error]" : std::string(result.View());
  }
  static std::string Value(const DField* field) {
    std::string text = field != nullptr && field->GetData() != nullptr ? field->GetData() : "";
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  apptest::FakeMaintenanceFrame frame_;
  VerwPtr caller_;
  VerwPtr other_;
};

TEST_F(CalledApplication, AScriptWorksOnTheFieldsOfTheMaintenanceItCreatedUntilItReleasesIt) {
  DField* callersName = caller_->Files().MaskAt(1)->FieldLink("bkname");
  ASSERT_NE(callersName, nullptr);
  callersName->Copy("eigen");
  // Before the create and after the release there is no called application.
  EXPECT_EQ(Run("Rufe"), "0[] 1 1[Meierhof] 0 0[]");
  EXPECT_EQ(frame_.calls, std::vector<std::string>{"open"});
  EXPECT_EQ(Value(other_->Files().MaskAt(1)->FieldLink("bkname")), "Meierhof");
  EXPECT_EQ(Value(callersName), "eigen");
  EXPECT_EQ(caller_->CalledApp(), nullptr);
}

TEST_F(CalledApplication, TheCallersEndLetsTheCalledApplicationGo) {
  EXPECT_EQ(caller_->ScriptServer()->DVAppVerwCreate(SString("BK")), other_.get());
  EXPECT_EQ(caller_->CalledApp(), other_.get());
  caller_.reset();  // its hold goes with it, and the called one forgets its caller
  other_.reset();   // so its end writes nothing into the caller gone (ASan)
}

// The button's field refers to the caller's own table "BK": its maintenance is opened.
TEST_F(CalledApplication, AButtonRunsItsClickScriptAndItsMaintenanceIsCalledUntilItHandsItsResult) {
  QVTMask* main = caller_->Files().MaskAt(1);
  std::string value(static_cast<std::size_t>(main->FieldLink("bknr")->GetLa()) + 1, ' ');
  DField reference;
  reference.SetLaTy(static_cast<std::int32_t>(value.size()) - 1, kTypeFixedText);
  reference.SetData(value.data());
  reference.SetVerweisExtension(&main->FieldFace(), 1, 1);
  CPrintEdit edit;
  edit.Binding().SetLinkedField(&reference);
  CPrintButton button;
  button.Link().SetCoField(&edit);
  dvrun::MacMacro* program = caller_->ScreenMask().Document()->GetMac();
  button.Options().SetClickFunction(program->FindFunction("Knopf"));

  caller_->Lookups().OnButton(&button);
  EXPECT_EQ(Run("Protokoll"), "K");
  EXPECT_EQ(frame_.calls, (std::vector<std::string>{"open", "verwalten"}));
  EXPECT_EQ(caller_->CalledApp(), other_.get());
  // Another maintenance's result leaves it; its own lets it go.
  VerwPtr stranger(new QVTVerw());
  // (A button's maintenance answers 163, with the chosen record's link or none.)
  EXPECT_EQ(caller_->Call(shellcmd::kOk, nullptr, static_cast<QVTApp*>(stranger.get())), 1);
  EXPECT_EQ(caller_->CalledApp(), other_.get());
  EXPECT_EQ(caller_->Call(shellcmd::kOk, nullptr, static_cast<QVTApp*>(other_.get())), 1);
  EXPECT_EQ(caller_->CalledApp(), nullptr);

  // A button whose field has no file still runs its script, and opens nothing.
  CPrintButton alone;
  alone.Options().SetClickFunction(program->FindFunction("Knopf"));
  frame_.calls.clear();
  caller_->Lookups().OnButton(&alone);
  EXPECT_EQ(Run("Protokoll"), "KK");
  EXPECT_TRUE(frame_.calls.empty());
}

// A window whose deferred refreshes the test counts.
class DeferringWindow : public apptest::FakeWindow {
 public:
  bool IsMaskWindow() const override { return mask; }
  bool FlushDeferredRefreshes() override {
    ++flushes;
    return waiting;
  }
  bool mask = true;
  bool waiting = true;
  int flushes = 0;
};

TEST_F(CalledApplication, TheIdleOfferCarriesOutTheDeferredRefreshesOfAMaskWindow) {
  DeferringWindow window;
  caller_->Links().SetWindow(&window);
  EXPECT_EQ(caller_->OnIdle(), 1);
  window.waiting = false;
  EXPECT_EQ(caller_->OnIdle(), 0);
  EXPECT_EQ(window.flushes, 2);
  window.waiting = true;
  window.mask = false;  // a report dialog's window
  EXPECT_EQ(caller_->OnIdle(), 0);
  window.mask = true;
  caller_->Closing().SetConfirmed(true);  // closing: nothing is refreshed any more
  EXPECT_EQ(caller_->OnIdle(), 0);
  EXPECT_EQ(window.flushes, 2);
  caller_->Closing().SetConfirmed(false);
  caller_->Links().SetWindow(nullptr);
}

}  // namespace calledapp
