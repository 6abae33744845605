// The Service window in-process under offscreen Qt on a scratch installation, driven as
// an administrator would: each button, its dialog answered by control id, the export and
// its progress window.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <set>

#include "Qvtappl/ui/dbd_chooser.h"
#include "Qvtdb/tables/qvtfile.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/ui/maintenance_dialogs.h"
#include "maintenance/ui/tests/screenshot_folder.h"
#include "maintenance/ui/progress_window.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "service_host/service_window.h"
#include "testsupport/table_definition_file.h"

namespace {

using servtest::Installation;

void Type(QDialog& dialog, int field, const std::string& text) {
  auto* edit = qvtwin::FindControlAs<QLineEdit>(&dialog, field);
  edit->clear();
  QTest::keyClicks(edit, QString::fromStdString(text));
}

// Clicks the window's button; its dialog gets `fields` typed in and "Start".
void RunFromWindow(service::ServiceWindow& window, int button,
                   const std::vector<std::pair<int, std::string>>& fields) {
  qvtwin::AnswerNextModal([fields](QDialog& shown) {
    for (const auto& [id, text] : fields) Type(shown, id, text);
    qvtwin::ClickControl(&shown, qvtwin::kIdOk);
  });
  ASSERT_TRUE(qvtwin::ClickControl(window.Widget(), button));
}

// Samples the progress window of a template while the export serves its events: every
// bar value and every "Sätze gesamt" shown.
class ProgressWatch {
 public:
  explicit ProgressWatch(int templateId) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, templateId] {
      qvtwin::Dialog* window = qvtwin::FindDialog(templateId);
      if (window == nullptr) return;
      bars.insert(qvtwin::FindControlAs<QProgressBar>(window, qvtserv::kProgressBar)->value());
      records.insert(window->ItemText(1014));
    });
    timer_.start();
  }
  std::set<int> bars;
  std::set<std::string> records;

 private:
  QTimer timer_;
};

TEST(ServiceWindow, RivoOutAndInOfATableGiveTheSameRecords) {
  qvtwin::testing::EnsureGuiApplication();
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  service::ServiceWindow window;
  window.Widget()->show();
  servuitest::SaveScreenshot(*window.Widget(), "service_window");

  RunFromWindow(window, service::kButtonRivoOut, {{qvtserv::kTableField, "KD"}, {1004, "KD.RIV"}});
  EXPECT_TRUE(window.Widget()->isEnabled());
  ASSERT_TRUE(install.Exists("KD.RIV"));
  ASSERT_EQ(servtest::DeleteEvenCustomers(), 1);

  RunFromWindow(window, service::kButtonRivoIn, {{qvtserv::kTableField, "KD"}, {1004, "KD.RIV"}});
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
}

TEST(ServiceWindow, AReorganisationShowsCountersAndABarBetweenOneAnd99) {
  qvtwin::testing::EnsureGuiApplication();
  Installation install;
  std::vector<servtest::Customer> many;
  for (int nr = 1; nr <= 400; ++nr) many.push_back({nr, "Kunde " + std::to_string(nr), "", "", {}});
  servtest::StoreCustomers(many);
  service::ServiceWindow window;
  window.Widget()->show();
  ProgressWatch rebuild(141);
  RunFromWindow(window, service::kButtonIndexReorg, {{qvtserv::kTableField, "KD"}});
  rebuild.records.erase("");
  EXPECT_FALSE(rebuild.records.empty()) << "no counter shown";
  EXPECT_FALSE(rebuild.bars.empty());
  EXPECT_EQ(rebuild.bars.count(100), 0U);
  for (int value : rebuild.bars) EXPECT_TRUE(value >= 0 && value <= 99) << value;
  EXPECT_EQ(servtest::LoadCustomers(), many);
  EXPECT_TRUE(window.Widget()->isEnabled());
}

// The output file's picker enables "Start" with the table still empty; the window then
// reports the missing table instead of exporting.
TEST(ServiceWindow, AnEmptyTableNameIsReportedAndNothingIsExported) {
  qvtwin::testing::EnsureGuiApplication();
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  service::ServiceWindow window;
  const std::string output = install.File("ALLE.RIV");
  std::string reported;
  qvtwin::AnswerNextModal([&](QDialog& shown) {
    qvtwin::AnswerNextModal([output](QDialog& files) {
      dynamic_cast<QFileDialog&>(files).selectFile(QString::fromStdString(output));
      static_cast<QDialog&>(files).accept();
    });
    qvtwin::ClickControl(&shown, 1007);
    // The box that follows the dialog.
    qvtwin::AnswerNextModal([&reported](QDialog& box) {
      if (auto* message = dynamic_cast<QMessageBox*>(&box)) reported = qvtwin::FromQString(message->text());
      qvtwin::ClickControl(&box, qvtwin::kIdOk);
    });
    qvtwin::ClickControl(&shown, qvtwin::kIdOk);
  });
  ASSERT_TRUE(qvtwin::ClickControl(window.Widget(), service::kButtonRivoOut));
  EXPECT_EQ(reported, "Keine Arbeitsdatei angegeben");
  EXPECT_FALSE(install.Exists("ALLE.RIV"));
}

TEST(ServiceWindow, AbbruchDuringAnExportLeavesTheTableIntact) {
  qvtwin::testing::EnsureGuiApplication();
  Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  service::ServiceWindow window;
  window.Widget()->show();
  // The user clicks "Abbruch" as soon as the progress window shows.
  bool clicked = false;
  QTimer cancel;
  cancel.setInterval(0);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    qvtwin::Dialog* progress = qvtwin::FindDialog(137);
    if (progress == nullptr || clicked) return;
    clicked = qvtwin::ClickControl(progress, qvtwin::kIdCancel);
  });
  cancel.start();
  RunFromWindow(window, service::kButtonRivoOut, {{qvtserv::kTableField, "KD"}, {1004, "KD.RIV"}});
  EXPECT_TRUE(clicked);
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
  // The export stopped after the record it was writing.
  const std::string written = install.ReadText("KD.RIV");
  EXPECT_EQ(written.find("*eor*"), written.rfind("*eor*")) << written;
  EXPECT_TRUE(window.Widget()->isEnabled());
}

// The ".." of a maintenance dialog opened from the window shows the one table chooser with
// the kinds the maintenance takes: a table kept unsaved (kind 9) is offered and chosen,
// the table kept by position (AP) is not.
TEST(ServiceWindow, TheTableChooserOffersTheKindsTheMaintenanceTakes) {
  qvtwin::testing::EnsureGuiApplication();
  Installation install;
  QVTFile unsaved;
  ASSERT_EQ(unsaved.DBDOpen(install.File("Formular/KD.DB").c_str()), 0);
  unsaved.Definition().SetFileType(9);
  unsaved.Definition().SetNames(SString("Kunden ungesichert"), SString("KU"), SString(""));
  testsupport::WriteTableDefinition(install.File("Formular/KU.DB"), unsaved);
  service::ServiceWindow window;
  window.Widget()->show();
  bool sharedChooser = false;
  std::vector<std::string> names;
  std::string table;
  qvtwin::AnswerNextModal([&](QDialog& shown) {
    qvtwin::AnswerNextModal([&](QDialog& chooser) {
      sharedChooser = dynamic_cast<CDBDApps*>(&chooser) != nullptr;
      auto* list = qvtwin::FindControlAs<QListWidget>(&chooser, kDbdChooserList);
      for (int i = 0; i < list->count(); ++i) {
        names.push_back(qvtwin::FromQString(list->item(i)->text()).substr(0, 2));
        if (names.back() == "KU") list->setCurrentRow(i);
      }
      qvtwin::ClickControl(&chooser, qvtwin::kIdOk);
    });
    qvtwin::ClickControl(&shown, qvtserv::kChooseTable);
    table = qvtwin::FromQString(qvtwin::FindControlAs<QLineEdit>(&shown, qvtserv::kTableField)->text());
    qvtwin::ClickControl(&shown, qvtwin::kIdCancel);
  });
  ASSERT_TRUE(qvtwin::ClickControl(window.Widget(), service::kButtonIndexReorg));
  EXPECT_TRUE(sharedChooser);
  EXPECT_EQ(names, (std::vector<std::string>{"AA", "IM", "KD", "KT", "KU"}));
  EXPECT_EQ(table, "KU");
}

}  // namespace
