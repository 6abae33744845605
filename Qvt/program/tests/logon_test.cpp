// The logon on the demo installation: who gets in, what every refusal looks like, the
// dates, the client firm, and the picture that plays once.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Qvt/program/logon_dialog.h"
#include "Qvt/qvt_app.h"
#include "Qvt/windows/app/typed_controls.h"
#include "Qvtappl/program/main_window.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/ui/callback_frame.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/base/environment.h"
#include "platform/processes/process.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace {

using namespace std::chrono_literals;

// The main window that shows numbered messages (the date's refusal).
class MessageFrame final : public QWidget, public CallBackFrame {
 public:
  QWidget* Widget() override { return this; }
  std::vector<std::string> messages;

 protected:
  void ShowMessage(int /*kind*/, const char* text) override { messages.emplace_back(text); }
};

// "demo" logs on to the installation in args[0] in a process whose password library
// cannot be loaded; prints the boxes shown, one a line. 0 when the dialog stayed open.
QVT_TEST_CHILD(logon_without_password_library) {
  qvtwin::testing::EnsureGuiApplication();
  qvtwin::InitGuiThread();
  demo::UseInstallation(args.at(0));
  CQVTApp app;
  if (!app.SelectMandant("0")) return 2;
  ScriptedMessageBoxes boxes;
  CLogon logon(app, LogonForm{.mandant = "0"});
  logon.show();
  logon.UserEdit().setText(QStringLiteral("demo"));
  logon.PasswordEdit().setText(QStringLiteral("demo"));
  if (!qvtwin::WaitOnGuiThread([&] { return logon.OkButton().isEnabled(); }, 10s)) return 3;
  logon.OkButton().click();
  for (const ScriptedMessageBoxes::Shown& box : boxes.shown()) std::cout << box.text << '\n';
  std::cout.flush();
  return logon.isVisible() && logon.result() != QDialog::Accepted && logon.Failures() == 1 ? 0 : 1;
}

class LogonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    demo::WriteDemoInstallation(folder_.path());
    ASSERT_TRUE(app_.SelectMandant("0"));
    frame_ = std::make_unique<MessageFrame>();
    SetQVTMainWnd(frame_.get());
    logon_ = std::make_unique<CLogon>(app_, LogonForm{.mandant = "0"});
    logon_->SetFailureDelay(20ms);
    logon_->show();
  }
  void TearDown() override {
    logon_.reset();
    SetQVTMainWnd(nullptr);
    frame_.reset();
  }

  // Types id and password and presses OK once it is offered.
  void LogOn(const char* id, const char* password) {
    logon_->UserEdit().setText(QString::fromUtf8(id));
    logon_->PasswordEdit().setText(QString::fromUtf8(password));
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return logon_->OkButton().isEnabled(); }, 10s));
    logon_->OkButton().click();
  }

  testsupport::TempDir folder_;
  CQVTApp app_;
  std::unique_ptr<MessageFrame> frame_;
  ScriptedMessageBoxes boxes_;
  std::unique_ptr<CLogon> logon_;
};

TEST_F(LogonTest, OkIsOfferedOnceAnIdIsTypedAndAGuestNeedsNoPassword) {
  EXPECT_FALSE(logon_->OkButton().isEnabled());
  LogOn("gast", "");
  EXPECT_EQ(logon_->result(), QDialog::Accepted);
  EXPECT_EQ(logon_->Result().userId, "gast");
  EXPECT_EQ(logon_->Result().name, "Gast");
  EXPECT_EQ(logon_->Result().levels, "0000000000");
  EXPECT_EQ(logon_->Result().mandant, "0");
}

TEST_F(LogonTest, AWrongPasswordAndAnUnknownIdGetTheSameAnswerAndOkRestsLongerEachTime) {
  EXPECT_TRUE(logon_->MessageLine().text().isEmpty());
  LogOn("demo", "falsch");
  EXPECT_TRUE(logon_->isVisible());
  const QString wrong = logon_->MessageLine().text();
  EXPECT_EQ(wrong, QStringLiteral("Benutzerkennung oder Passwort falsch."));
  EXPECT_TRUE(logon_->PasswordEdit().text().isEmpty());
  EXPECT_FALSE(logon_->OkButton().isEnabled()) << "OK rests after a failure";
  EXPECT_EQ(logon_->Failures(), 1);
  LogOn("niemand", "demo");
  EXPECT_TRUE(logon_->isVisible());
  EXPECT_TRUE(logon_->PasswordEdit().text().isEmpty());
  EXPECT_EQ(logon_->Failures(), 2);
  EXPECT_EQ(logon_->MessageLine().text(), wrong);
  LogOn("demo", "");
  EXPECT_TRUE(logon_->isVisible()) << "demo has a password";
  LogOn("demo", "demo");
  EXPECT_EQ(logon_->result(), QDialog::Accepted);
  EXPECT_EQ(logon_->Result().userId, "demo");
  EXPECT_EQ(logon_->Result().levels, "9999999999");
  EXPECT_EQ(logon_->Result().userNumber, "1");
  EXPECT_TRUE(boxes_.shown().empty()) << "a refusal says nothing about the id";
}

// After its third failure in a row the account waits: the next try, the right password
// too, is refused unchecked and the dialog says for how long.
TEST_F(LogonTest, ALockedAccountIsToldHowLongItWaits) {
  for (int i = 0; i < 3; ++i) LogOn("demo", "falsch");
  LogOn("demo", "demo");
  EXPECT_TRUE(logon_->isVisible());
  const std::string shown = logon_->MessageLine().text().toStdString();
  EXPECT_EQ(shown.rfind("Zu viele Fehlversuche: die Anmeldung ist noch ", 0), 0u) << shown;
  EXPECT_NE(shown.find(" Sekunden gesperrt."), std::string::npos) << shown;
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(LogonTest, DatesBeforeNineteenNinetyNineOrImpossibleOnesAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"31.12.1998", ""}, {"30.02.2005", ""}, {"01011999", "01.01.1999"}, {"15.3.2024", "15.03.2024"}, {"abc", ""}};
  for (const auto& [typed, accepted] : cases) EXPECT_EQ(AcceptedLogonDate(typed), accepted) << typed;

  logon_->DateEdit().setText(QStringLiteral("30.02.2005"));
  LogOn("gast", "");
  EXPECT_TRUE(logon_->isVisible());
  EXPECT_EQ(frame_->messages, std::vector<std::string>{"Datum ist ung\xFCltig"});
  logon_->DateEdit().setText(QStringLiteral("01011999"));
  logon_->OkButton().click();
  EXPECT_EQ(logon_->result(), QDialog::Accepted);
  EXPECT_EQ(logon_->Result().date, "01.01.1999");
  EXPECT_EQ(logon_->DateEdit().text(), QStringLiteral("01.01.1999"));
}

TEST_F(LogonTest, AnUnknownFirmChangesNothing) {
  logon_->MandantEdit().setText(QStringLiteral("7"));
  emit logon_->MandantEdit().editingFinished();
  EXPECT_EQ(app_.MandantId(), "0");
  EXPECT_EQ(logon_->MandantEdit().text(), QStringLiteral("0"));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Mandant7 ist nicht angelegt !");
  LogOn("gast", "");
  EXPECT_EQ(logon_->result(), QDialog::Accepted);
  EXPECT_EQ(logon_->Result().mandant, "0");
}

TEST_F(LogonTest, AFirmThatExistsBecomesCurrentAndItsUserTableDecides) {
  // Firm 1 starts as a copy of firm 0, with a name of its own.
  std::filesystem::copy(folder_.File("Mandant0"), folder_.File("Mandant1"), std::filesystem::copy_options::recursive);
  std::ofstream(folder_.File("Mandant1/MANDANT.TXT"), std::ios::trunc) << "Zweite GmbH\r\n";
  logon_->MandantEdit().setText(QStringLiteral("1"));
  emit logon_->MandantEdit().editingFinished();
  EXPECT_EQ(app_.MandantId(), "1");
  EXPECT_EQ(app_.MandantName(), "Zweite GmbH");
  LogOn("demo", "demo");
  EXPECT_EQ(logon_->result(), QDialog::Accepted);
  EXPECT_EQ(logon_->Result().mandant, "1");
  EXPECT_TRUE(boxes_.shown().empty());
}

// A firm typed as the full path of its folder outside the installation keeps the letters
// of its path and becomes current; the user table of that folder decides.
TEST_F(LogonTest, AFirmTypedAsAFullPathBecomesCurrent) {
  testsupport::TempDir elsewhere;
  const std::string firm = elsewhere.File("Filiale");
  std::filesystem::copy(folder_.File("Mandant0"), firm, std::filesystem::copy_options::recursive);
  std::ofstream(firm + "/MANDANT.TXT", std::ios::trunc) << "Filiale am Pfad\r\n";
  logon_->MandantEdit().setText(QString::fromStdString(firm));
  emit logon_->MandantEdit().editingFinished();
  EXPECT_EQ(app_.MandantId(), firm);
  EXPECT_EQ(app_.MandantName(), "Filiale am Pfad");
  LogOn("demo", "demo");
  EXPECT_EQ(logon_->result(), QDialog::Accepted);
  EXPECT_EQ(logon_->Result().mandant, firm);
  EXPECT_TRUE(boxes_.shown().empty());
}

// The fields are typed edit fields: what a person types is in the field's text once the
// field has lost the focus, and Enter still presses OK (the dialog has no key table).
TEST_F(LogonTest, TypedKeysReachTheFieldsAndEnterPressesOk) {
  logon_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(logon_.get()));
  logon_->UserEdit().setFocus();
  QTest::keyClicks(&logon_->UserEdit(), QStringLiteral("gast"));
  EXPECT_TRUE(logon_->UserEdit().Text().empty()) << "taken before the field lost the focus";
  QTest::keyClick(&logon_->UserEdit(), Qt::Key_Tab);
  EXPECT_EQ(logon_->UserEdit().Text(), "gast");
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return logon_->OkButton().isEnabled(); }, 10s));
  QTest::keyClick(&logon_->DateEdit(), Qt::Key_Return);
  EXPECT_EQ(logon_->result(), QDialog::Accepted);
  EXPECT_EQ(logon_->Result().userId, "gast");
}

// Nobody gets in while the password library cannot be loaded, and the box says why: an
// empty file under the library's name first on the library path makes the loader refuse it.
TEST_F(LogonTest, APasswordLibraryThatCannotBeLoadedIsNamedInABox) {
  testsupport::TempDir libraries;
  std::ofstream(libraries.File(QVT_SODIUM_NAME)).flush();
  std::string path = libraries.path();
  if (const auto inherited = platform::EnvironmentVariable("LD_LIBRARY_PATH"); inherited && !inherited->empty())
    path += ":" + *inherited;
  platform::ProcessOptions options;
  options.pipe_output = true;
  options.environment = {{"LD_LIBRARY_PATH", path}, {"QT_QPA_PLATFORM", "offscreen"}};
  auto child = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("logon_without_password_library", {folder_.path()})),
      options);
  ASSERT_TRUE(child.has_value());
  std::string shown;
  for (std::string line; child->ReadOutputLine(&line);) shown += line + "\n";
  ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(child->ExitCode(), 0) << shown;
  EXPECT_EQ(shown.rfind("Kennwort-Bibliothek libsodium nicht geladen: ", 0), 0u) << shown;
  EXPECT_NE(shown.find(QVT_SODIUM_NAME), std::string::npos) << shown;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
}

// A point inside the last square of the band, which only the last picture fills.
QColor LastSquare(QWidget& logon) { return logon.grab().toImage().pixelColor(280, 92); }

TEST_F(LogonTest, ThePicturePlaysOnceAndStopsOnItsLastFrame) {
  EXPECT_EQ(LastSquare(*logon_), QColor(0, 51, 102));
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return logon_->FrameIndex() == kLogonFrames - 1; }, 10s));
  logon_->repaint();
  EXPECT_EQ(logon_->FrameIndex(), 22);
  EXPECT_EQ(LastSquare(*logon_), QColor(255, 204, 0));
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*logon_, "logon")));
}

}  // namespace
