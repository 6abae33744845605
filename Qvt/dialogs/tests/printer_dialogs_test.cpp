// The texts of the printer status window and of the unsupported-settings notice, and the
// status window's re-check timer, under offscreen Qt.
#include "Qvt/dialogs/printer_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>

#include "Qvt/dialogs/printer_backend.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"

namespace {

struct TextCase {
  std::uint32_t bits;
  const char* text;
};

TEST(PrinterStatusTextTest, LinesInTheirOrderAndOneGeneralErrorLast) {
  const TextCase cases[] = {
      {kPrinterPaperOut | kPrinterPaused, "Drucker ist angehalten\r\nPapierende auf Drucker\r\n"},
      {kPrinterOutOfMemory, "Druckerspeicher voll.\r\n"},
      {kPrinterError | 0x4 | kPrinterOffline, "Drucker ist Offline\r\nFehler auf Drucker\r\n"},
      {0, ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(PrinterStatusText(c.bits), c.text) << c.bits;
}

TEST(PrinterStatusTextTest, UnsupportedSettingsPaperBeforeOrientation) {
  EXPECT_EQ(UnsupportedSettingsText(kSettingOrientation | kSettingPaperSize),
            "Papiergr\xF6sse\r\nAusrichtung\r\n");
  EXPECT_EQ(UnsupportedSettingsText(kSettingPrintQuality | 0x10000), "Druckqualit\xE4t\r\n");
}

class CountingStatusDialog final : public CCheckPrinterState {
 public:
  using CCheckPrinterState::CCheckPrinterState;
  QEventLoop* loop = nullptr;
  int rechecks = 0;

 protected:
  void Recheck() override {
    ++rechecks;
    SetStatus(0);
    if (loop != nullptr) loop->quit();
  }
};

TEST(CheckPrinterStateTest, RechecksWhileShownAndStopsOnClose) {
  qvtwin::testing::EnsureGuiApplication();
  CountingStatusDialog dialog("Drucker \\\\SRV\\HP5 meldet:", kPrinterPaused | kPrinterPaperOut);
  dialog.show();
  EXPECT_TRUE(dialog.TimerRunning());
  EXPECT_EQ(qvtwin::FindControlAs<QLabel>(&dialog, 1124)->text(),
            "Drucker ist angehalten\nPapierende auf Drucker");
  qvtwin::testing::SaveScreenshot(dialog, "printer_status");
  QEventLoop loop;
  dialog.loop = &loop;
  loop.exec();  // until the first re-check
  EXPECT_EQ(dialog.rechecks, 1);
  EXPECT_EQ(dialog.StatusText(), "");
  dialog.findChild<QPushButton*>("cancel")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.TimerRunning());
}

TEST(CheckPrinterStateTest, CapsNoticeKeepsTheCheckBoxWithOk) {
  qvtwin::testing::EnsureGuiApplication();
  CPrinterCapsError dialog("HP5", kSettingPaperSize | kSettingOrientation);
  EXPECT_EQ(dialog.windowTitle(), "HP5");
  EXPECT_EQ(dialog.findChild<QLabel*>("list")->text(), QString::fromUtf8("Papiergrösse\nAusrichtung"));
  qvtwin::FindControlAs<QCheckBox>(&dialog, 1130)->setChecked(true);
  dialog.accept();
  EXPECT_TRUE(dialog.DontShowAgain());
}

}  // namespace
