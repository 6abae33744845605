// The installation's files under other letter case than the names that stand for them:
// the designer saves "Formular/BK.FR" where an entry names "bk.fr", a copied installation
// may come in upper case. Every name of the demo installation, folders and files, is
// turned to the other case ("Formular/BK.ms" becomes "fORMULAR/bk.MS"), and the person
// logs on, prints the customers' list (its form and parameters), opens "Kunden" and its
// info list with F4, opens "Belege" and its invoices' tab and runs the compiled greeting
// script "DEMO.DX": nothing reports a missing file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/console/macro_wnd.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvt/windows/reports/info_list_window.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/mask/mask_cache.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace lettercasetest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

std::string SwappedCase(std::string name) {
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (std::islower(u) != 0)
      c = static_cast<char>(std::toupper(u));
    else if (std::isupper(u) != 0)
      c = static_cast<char>(std::tolower(u));
  }
  return name;
}

// Renames every entry below folder to the other letter case, the deepest first.
void SwapCaseBelow(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
    return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
  });
  for (const fs::path& entry : entries) {
    const fs::path renamed = entry.parent_path() / SwappedCase(entry.filename().string());
    if (renamed != entry) fs::rename(entry, renamed);
  }
}

// The first entry of the application list of that job and name.
std::optional<AppRecord> Entry(int job, int subJob, const char* name) {
  AppRecordList entries;
  ReadAppRecordListByJob(entries, job, subJob);
  for (const AppRecord& entry : entries)
    if (entry.name == name) return entry;
  return std::nullopt;
}

// Answers the boxes that come up as a person would and keeps their texts.
struct Boxes {
  std::vector<std::string> texts;
  void AnswerShown() {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      std::string text;
      for (QLabel* label : box->findChildren<QLabel*>()) text += label->text().toStdString() + " ";
      texts.push_back(text);
      box->accept();
    }
  }
};

void PrintTheCustomerList(CMainFrame& frame, Boxes& boxes) {
  const std::optional<AppRecord> list = Entry(2, 22, "Kundenliste drucken");
  ASSERT_TRUE(list.has_value());
  frame.runEntry(*list);
  QVTReportDlg* dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    boxes.AnswerShown();
    return (dialog = programtest::FindSubWindow<QVTReportDlg>(frame)) != nullptr;
  }));
  EXPECT_EQ(dialog->StartRun(), 1);
  ASSERT_TRUE(WaitFor([&] {
    boxes.AnswerShown();
    return programtest::FindSubWindow<QVTReportDlg>(frame) == nullptr && CQVTLoop::LivingLoops() == 0;
  }));
}

AppWindow* OpenEntry(CMainFrame& frame, const char* name) {
  const std::optional<AppRecord> entry = Entry(1, 1, name);
  if (!entry) return nullptr;
  frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = *entry, .keyText = "", .selection = nullptr}));
  AppWindow* window = nullptr;
  WaitFor([&] {
    window = dynamic_cast<AppWindow*>(frame.Area().activeSubWindow());
    return window != nullptr && window->isVisible() && window->windowTitle().contains(QString::fromLatin1(name));
  });
  return window;
}

QVTVerw* InKeyEntry(AppWindow& window) {
  auto* verw = dynamic_cast<QVTVerw*>(window.GetApp()->Running());
  if (verw == nullptr) return nullptr;
  const bool ready = WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry && window.GetPendingCount() == 0; });
  return ready ? verw : nullptr;
}

void UseTheInstallation(CMainFrame& frame, Boxes& boxes, bool& listShown) {
  ASSERT_NO_FATAL_FAILURE(PrintTheCustomerList(frame, boxes));

  AppWindow* customers = OpenEntry(frame, "Kunden");
  ASSERT_NE(customers, nullptr);
  QVTVerw* verw = InKeyEntry(*customers);
  ASSERT_NE(verw, nullptr);
  QTimer leave;  // the list is left with Escape once it shows
  QObject::connect(&leave, &QTimer::timeout, [&] {
    if (CFinfoDlg* list = programtest::FindShown<CFinfoDlg>()) {
      listShown = true;
      QTest::keyClick(list, Qt::Key_Escape);
    }
  });
  leave.start(50);
  auto* controls = dynamic_cast<WindowPageControls*>(customers->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzkdnr"));
  ASSERT_NE(number, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(customers);
    number->setFocus();
    return number->hasFocus();
  }));
  QTest::keyClick(number, Qt::Key_F4);
  ASSERT_TRUE(WaitFor([&] {
    boxes.AnswerShown();
    return listShown && QApplication::activeModalWidget() == nullptr && customers->GetPendingCount() == 0;
  }));
  leave.stop();

  AppWindow* documents = OpenEntry(frame, "Belege");
  ASSERT_NE(documents, nullptr);
  QVTVerw* invoices = InKeyEntry(*documents);
  ASSERT_NE(invoices, nullptr);
  QVTTabWnd& tabs = *documents->Tabs();
  int invoiceTab = -1;
  for (int i = 0; i < tabs.count(); ++i)
    if (tabs.tabText(i).contains(QStringLiteral("1-Rechnung"))) invoiceTab = i;
  ASSERT_GT(invoiceTab, 0);
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(invoiceTab).center());
  ASSERT_TRUE(WaitFor([&] {
    boxes.AnswerShown();
    return invoices->State().Function() == 1 && invoices->State().Mode() == verwmode::kKeyEntry &&
           documents->GetPendingCount() == 0;
  }));

  // The greeting script of "Belege"'s extras, compiled into "dEMO.dx".
  const std::optional<AppRecord> script = Entry(4, 5, "Begr\xFC\xDFung");
  ASSERT_TRUE(script.has_value());
  frame.runEntry(*script);
  MacroWnd* console = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    boxes.AnswerShown();
    console = programtest::FindSubWindow<MacroWnd>(frame);
    return console != nullptr && console->Screen().RowText(2).find("Weiter mit einer Taste") != std::string::npos;
  }));
  console->AddInput(' ');
  ASSERT_TRUE(WaitFor([&] { return programtest::FindSubWindow<MacroWnd>(frame) == nullptr; }));
}

class ProgramLetterCase : public ::testing::Test {
 protected:
  void SetUp() override {
    programtest::PrepareProgramTest();
    demo::UseInstallation(installation_.Folder());
    demo::WriteDemoRecords(installation_.Folder());
    // The list goes into its file at once, not into the demo user's preview.
    installation_.SetUserField("demo", "uspreview", "0");
    ClearQVTMaskCache();
    SwapCaseBelow(installation_.Folder());
    demo::UseInstallation(installation_.Folder());
  }
  programtest::DemoInstallation installation_;
};

TEST_F(ProgramLetterCase, NamesFindTheInstallationsFilesInAnyLetterCase) {
  ASSERT_TRUE(fs::exists(fs::path(installation_.Folder()) / "fORMULAR" / "bk.MS"));
  ASSERT_TRUE(fs::exists(fs::path(installation_.Folder()) / "fORMULAR" / "bk.fr"));
  Boxes boxes;
  bool listShown = false;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    UseTheInstallation(frame, boxes, listShown);
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  EXPECT_TRUE(listShown) << "F4 showed no info list";
  // The list's end is told in a box; none tells of an error.
  for (const std::string& box : boxes.texts) EXPECT_EQ(box.find("Fehler"), std::string::npos) << box;
  // The list's output is a new file: it keeps the name as the parameters give it, in the
  // data folder found whatever its case.
  EXPECT_TRUE(fs::exists(fs::path(installation_.Folder()) / "mANDANT0" / "KUNDEN.PDF"));
}

}  // namespace lettercasetest
