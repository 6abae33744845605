// Dialog 102 driving a run offscreen: "Abbrechen" pressed during the run stops it after
// the current line, the output is closed with that line and the booking file stays; an
// error shows as a box with the stop icon, answered here without a person.
#include "accounting_converter/converter_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Qvtdb/qvt_paths.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace zorb {
namespace {

namespace fs = std::filesystem;

class ConverterDialogRun : public ::testing::Test {
 protected:
  void SetUp() override { qvtwin::testing::EnsureGuiApplication(); }
  // A run sets the process's installation paths to the test's folder, which is gone after
  // the test: later tests in this program must find the paths they started with.
  void TearDown() override {
    qvtdb::SetInstallPath(qvtdb::InstallPath::kMain, main_);
    qvtdb::SetInstallPath(qvtdb::InstallPath::kData, data_);
    qvtdb::SetInstallPath(qvtdb::InstallPath::kForm, form_);
    qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, temp_);
  }

  RunSetup MakeRun(const std::string& config, const std::string& bookings) {
    std::ofstream(dir_.File("FIBCONF"), std::ios::binary) << config;
    std::ofstream(dir_.File("BUCH.$TM"), std::ios::binary) << bookings;
    std::string folder = dir_.path() + "/";
    for (char& c : folder)
      if (c == '/') c = '\\';
    return RunSetup{{"zorb", "/CONFIG:" + folder + "FIBCONF", "/TEMP:buch"}, folder, "15.03.1999"};
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_.File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testsupport::TempDir dir_;
  const SString main_ = QVTMainPath(), data_ = QVTDataPath(), form_ = QVTFormPath(), temp_ = QVTTempPath();
};

std::string Booking(const std::string& amount) {
  return "0100010001" "0150010000" "10501000001.02.1999" "115" + std::string(amount.size() == 1 ? "001" : "002") + "000" +
         amount + "000\r\n";
}

TEST_F(ConverterDialogRun, CancelStopsAfterTheLineAndKeepsTheBookingFile) {
  std::string folder = dir_.path();
  for (char& c : folder)
    if (c == '/') c = '\\';
  const RunSetup setup = MakeRun("TYP = DATAX\r\nPATH = " + folder + "\r\nNAME1 = RE_MMJJ.TXT\r\n",
                               Booking("1") + Booking("2") + Booking("3"));
  ConverterDialog dialog;
  dialog.ShowModeless();
  EXPECT_EQ(dialog.windowTitle(), "Q.V.T-System 51/2 FIBU-Konverter");
  auto* cancel = qvtwin::FindControlAs<QPushButton>(&dialog, 2);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Abbrechen");
  // The click waits in the queue until the run processes messages after its first line.
  QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
  EXPECT_EQ(RunConverter(setup, dialog), 0);
  EXPECT_EQ(dialog.ItemText(kKindField), "Rechnungsausgang");
  EXPECT_EQ(dialog.ItemText(kCountField), "1");
  EXPECT_NE(dialog.ItemText(kPathField).find("RE_0299.TXT"), std::string::npos);
  EXPECT_EQ(Read("RE_0299.TXT").size(), 180u) << "closed with its one line";
  EXPECT_TRUE(fs::exists(dir_.File("BUCH.$TM"))) << "the unconverted bookings stay";
  dialog.close();
}

TEST_F(ConverterDialogRun, ErrorsShowAStopBox) {
  const RunSetup setup = MakeRun("TYP = KHK\r\n", Booking("1"));
  ConverterDialog dialog;
  dialog.ShowModeless();
  std::string shown;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  qvtwin::AnswerNextModal([&](QDialog& box) {
    auto& message = static_cast<QMessageBox&>(box);
    shown = message.text().toStdString();
    icon = message.icon();
    box.accept();
  });
  EXPECT_EQ(RunConverter(setup, dialog), 1);
  EXPECT_EQ(shown, "Zuweisung Open fehlt");
  EXPECT_EQ(icon, QMessageBox::Critical);
  dialog.close();
}

}  // namespace
}  // namespace zorb
