// Closing everything over the living objects: refusals, print views that close later,
// progress windows, applications that are left alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Qvt/auto_destruct.h"
#include "Qvt/close_all.h"

namespace {

// A print view as closing everything meets it: WM_CLOSE is counted and runs onClose (a
// test releases the object there, or later to close asynchronously).
class TestPrintView : public AutoDestruct, public ClosingView {
 public:
  bool ClosesOnRequest() const override { return true; }
  void SendClose() override {
    ++closeRequests_;
    if (onClose) onClose();
  }
  int CloseRequests() const { return closeRequests_; }
  std::function<void()> onClose;

 protected:
  ~TestPrintView() override = default;

 private:
  int closeRequests_ = 0;
};

// The progress window of a record run: closes on request while enabled.
class ClosingProgress : public AutoDestruct, public ClosingView {
 public:
  bool ClosesOnRequest() const override { return enabled; }
  void SendClose() override {
    if (onClose) onClose();
  }
  bool enabled = true;
  std::function<void()> onClose;

 protected:
  ~ClosingProgress() override = default;
};

// An application with a window as closing everything meets it: answers the close
// question with canClose and keeps the answer; WM_CLOSE to its base window runs onClose.
class TestApplication : public AutoDestruct, public ClosingApplication {
 public:
  explicit TestApplication(const char* /*title*/) {}
  int CanClose(int /*flag*/) override {
    ++asked;
    return closeAnswer_ = canClose;
  }
  // A window's view of a running application stands for that application.
  const void* ClosingIdentity() const override {
    return standsFor != nullptr ? standsFor->ClosingIdentity() : ClosingApplication::ClosingIdentity();
  }
  void KeepCloseAnswer(int answer) override { kept = answer; }
  bool HasBaseWindow() const override { return hasBaseWindow; }
  bool ClosesOnRequest() const override { return closesOnRequest; }
  void SendClose() override {
    if (onClose) onClose();
  }
  int CloseAnswer() const { return closeAnswer_; }
  int canClose = 1;
  bool hasBaseWindow = true;
  bool closesOnRequest = true;
  std::function<void()> onClose;
  const ClosingApplication* standsFor = nullptr;
  int asked = 0;
  int kept = -1;

 protected:
  ~TestApplication() override = default;

 private:
  int closeAnswer_ = -1;
};

struct CloseAllFixture : ::testing::Test {
  void SetUp() override { ASSERT_EQ(ObjectRegistry::Instance().Count(), 0); }
  void TearDown() override { EXPECT_EQ(ObjectRegistry::Instance().Count(), 0); }
};

TEST_F(CloseAllFixture, NothingOpenAnswersAllGone) {
  EXPECT_EQ(CloseAllWindows(), kCloseAllGone);
  EXPECT_TRUE(CloseAllApplications([] { return true; }, [](const char*) { FAIL(); }));
}

TEST_F(CloseAllFixture, PrintViewsAnswerObjectsRemainUntilTheyHaveClosed) {
  auto* first = new TestPrintView;
  auto* second = new TestPrintView;
  EXPECT_EQ(CloseAllWindows(), kCloseObjectsRemain);
  EXPECT_EQ(first->CloseRequests(), 1);
  EXPECT_EQ(second->CloseRequests(), 1);
  first->Release();
  EXPECT_EQ(CloseAllWindows(), kCloseObjectsRemain);
  second->Release();
  EXPECT_EQ(CloseAllWindows(), kCloseAllGone);
}

TEST_F(CloseAllFixture, ARefusingApplicationGives99AndTheWarning) {
  auto* refusing = new TestApplication("Kunden - Verwaltung");
  refusing->canClose = 0;
  auto* view = new TestPrintView;
  view->onClose = [view] { view->Release(); };
  EXPECT_EQ(CloseAllWindows(), kCloseRefused);
  EXPECT_EQ(refusing->CloseAnswer(), 0);
  std::string warned;
  EXPECT_FALSE(CloseAllApplications([] { return true; },
                                    [&](const char* text) { warned = text; }));
  EXPECT_EQ(warned, "Bitte schliessen Sie erst alle alle offenen Abwicklungen");
  refusing->Release();
}

TEST_F(CloseAllFixture, ApplicationsCloseOnlyWhenTheyMay) {
  auto* verw = new TestApplication("Artikel");
  auto* disabled = new TestApplication("Lager");
  disabled->closesOnRequest = false;  // its window is disabled
  auto* windowless = new TestApplication("Liste");
  windowless->hasBaseWindow = false;
  auto* progress = new ClosingProgress;
  progress->enabled = false;
  int closed = 0;
  for (TestApplication* app : {verw, disabled, windowless})
    app->onClose = [&closed] { ++closed; };
  progress->onClose = [&closed] { ++closed; };
  EXPECT_EQ(CloseAllWindows(), kCloseObjectsRemain);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(verw->CloseAnswer(), 1);
  for (AutoDestruct* object : {static_cast<AutoDestruct*>(verw),
                               static_cast<AutoDestruct*>(disabled),
                               static_cast<AutoDestruct*>(windowless),
                               static_cast<AutoDestruct*>(progress)})
    object->Release();
}

TEST_F(CloseAllFixture, CloseAllApplicationsPumpsUntilTheWindowsHaveGone) {
  auto* app = new TestApplication("Kunden");
  // The window closes asynchronously: the close request only takes effect at the pump.
  bool close_requested = false;
  app->onClose = [&close_requested] { close_requested = true; };
  int pumps = 0;
  EXPECT_TRUE(CloseAllApplications(
      [&] {
        ++pumps;
        if (close_requested && ObjectRegistry::Instance().Count() > 0) app->Release();
        return true;
      },
      [](const char*) { FAIL(); }));
  EXPECT_EQ(pumps, 1);
}

// An application agrees, then its window refuses in its own close path (at once, or
// when the pump delivers the close): closing everything ends with the warning instead of
// sending the close for ever, and the window stays. A later closing everything asks
// afresh.
TEST_F(CloseAllFixture, AWindowRefusingItsOwnCloseEndsClosingEverything) {
  for (const bool atOnce : {true, false}) {
    SCOPED_TRACE(atOnce);
    auto* app = new TestApplication("Belege");
    int closes = 0;
    bool closePending = false;
    app->onClose = [&] {
      ++closes;
      if (atOnce) {
        app->NoteCloseRefused();
      } else {
        closePending = true;
      }
    };
    int pumps = 0;
    std::string warned;
    EXPECT_FALSE(CloseAllApplications(
        [&] {
          if (closePending) app->NoteCloseRefused();
          closePending = false;
          return ++pumps < 100;
        },
        [&](const char* text) { warned = text; }));
    EXPECT_EQ(warned, kCloseRefusedText);
    EXPECT_EQ(closes, 1) << "the close is sent once";
    EXPECT_EQ(pumps, atOnce ? 0 : 1);
    EXPECT_EQ(ObjectRegistry::Instance().Count(), 1) << "the window stays";
    // A refusal without a close from closing everything is no refusal of the next one.
    app->NoteCloseRefused();
    app->onClose = [app] { app->Release(); };
    EXPECT_TRUE(CloseAllApplications([] { return true; }, [](const char*) { FAIL(); }));
  }
}

// A running application and its window's view of it are one application: asked once,
// the answer (the user's to a question) counts for both and both keep it.
TEST_F(CloseAllFixture, AnApplicationAndItsWindowsViewAreAskedOnce) {
  for (const int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    auto* running = new TestApplication("Belege");
    auto* view = new TestApplication("Belege");
    view->standsFor = running;
    running->canClose = answer;
    view->canClose = answer;
    int closed = 0;
    for (TestApplication* app : {running, view}) app->onClose = [&closed] { ++closed; };
    EXPECT_EQ(CloseAllWindows(), answer == 0 ? kCloseRefused : kCloseObjectsRemain);
    EXPECT_EQ(running->asked + view->asked, 1);
    EXPECT_EQ(running->kept, answer);
    EXPECT_EQ(view->kept, answer);
    EXPECT_EQ(closed, answer == 0 ? 0 : 2);
    view->Release();
    running->Release();
  }
}

}  // namespace
