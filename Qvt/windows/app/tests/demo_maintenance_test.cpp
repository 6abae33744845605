// The demo's application "BK" as the runtime program opens it: a record maintenance
// (QVTVerw) in its window, on its worker, with the field controls of both pages of its
// screen mask (the test moves the sum to a second page). Tab and Shift-Tab walk the
// fields and pages, the function-key bar follows the mode, and a field that refers to
// another file's field takes its value when it changes. The bars of key entry and of
// entry are kept as screenshots/maintenance_fkeys_key_entry.png and
// maintenance_fkeys_entry.png; a new document's head (mode 4) and close (mode 5) as
// maintenance_document_head.png and maintenance_document_close.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstring>
#include <fstream>

#include "Dvrun/host/mac_macro.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/field_services.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/frames/key_seams.h"
#include "Qvt/frames/tests/host_fixture.h"
#include "Qvt/keys/app_key_filter.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/window_keys.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"
#include "field_fixture.h"

namespace {

// The mask's program asks, as a script through DvApp, which field is being edited.
constexpr char kEditFieldProgram[] =
    "CLOAD \"DvApp.dll\";\r\n"
    "FUNCTION CCALL INT DVAppIsCurrentEditField(INT A, DBFIELD F);\r\n"
    "EXTERN DBFIELD bkname;\r\n"
    "EXTERN DBFIELD bksumme;\r\n"
    "STRING Bearbeitet() {\r\n"
    "  INT A;\r\n"
    "  A = DBGETAPP();\r\n"
    "  RETURN ITOS(DVAppIsCurrentEditField(A, bkname)) + ITOS(DVAppIsCurrentEditField(A, bksumme));\r\n"
    "}\r\n";

std::string RunMaskFunction(QVTApp& app, const char* name) {
  dvrun::MacMacro* program = app.ScreenMask().Document()->GetMac();
  if (program == nullptr) return "[no program]";
  const SString result = program->ExecAtS(program->FindFunction(name));
  return program->LastCallFailed() ? "[error]" : std::string(result.View());
}

// Moves the sum of the demo's screen page to a second page of its own, as an edit field,
// and leaves the address out, so that the name is page 1's last field.
void SplitDemoMask(const std::string& path) {
  QVTPrintDoc mask;
  mask.SetDesignerDocument(true);
  LoadDocumentFile(mask, path.c_str());
  CPrintGroup& first = *mask.GetGroups().front();
  auto second = std::make_unique<CPrintGroup>();
  second->SetID(kGroupScreenPage);
  second->SetSymbol("zzseite2");
  second->Frame().SetRect(first.GetBounds());
  auto& items = first.GetItemList();
  for (auto at = items.begin(); at != items.end();) {
    const CString symbol = (*at)->GetSymbol();
    if (symbol == "zzbksumme") {
      auto edit = std::make_unique<CPrintEdit>(*(*at)->IsCPrintData());
      edit->Flags().SetFlag(kItemEditable);
      second->AddItem(std::move(edit));
      at = items.erase(at);
    } else if (symbol == "zzlsumme") {
      second->AddItem(std::move(*at));
      at = items.erase(at);
    } else if (symbol == "zzlanschrift" || symbol == "zzbkstrasse" || symbol == "zzbkort") {
      at = items.erase(at);  // the name stays page 1's last field
    } else {
      ++at;
    }
  }
  mask.InsertGroupAt(1, std::move(second));
  mask.Compilation().SetImage(CompileProgram(kEditFieldProgram));
  mask.Compilation().SetCompiled(true);
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    mask.serialize(store, persistent::storing);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
}

CString TrimmedValue(const DBFieldBase* field) {
  CString text = field != nullptr && field->GetData() != nullptr ? field->GetData() : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The labels of the bar's buttons that show a command, "VERW. DRUCK".
std::string BarLabels(FKeyBar& bar) {
  std::string labels;
  for (int number = 1; number <= 10; ++number) {
    const std::string text = qvtwin::FromQString(bar.Button(number)->text());
    const std::string label = text.substr(text.find('-') + 1);
    if (label.find_first_not_of(' ') == std::string::npos) continue;
    if (!labels.empty()) labels += ' ';
    labels += label.substr(label.find_first_not_of(' '), label.find_last_not_of(' ') - label.find_first_not_of(' ') + 1);
  }
  return labels;
}

bool WaitFor(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, std::chrono::seconds(20)); }

class DemoMaintenance : public framestest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    std::memcpy(levels_, g_levelgroup, sizeof levels_);
    std::strcpy(g_levelgroup, "9999999999");
    cache_ = GetTableCache();
    SetTableCache(0);
    previousControls_ = SetPageControlsFactory({});
    InstallPageControls();
    previousKeys_ = SetWindowKeysFactory({});
    InstallWindowKeys();
    LoadKeyTable();  // the program's default keys
  }
  void TearDown() override {
    HostFixture::TearDown();
    SetWindowKeysFactory(previousKeys_);
    SetPageControlsFactory(previousControls_);
    ClearQVTMaskCache();
    SetTableCache(cache_);
    ClearDBMap();
    TableFiles::ReloadVolumes();
    std::memcpy(g_levelgroup, levels_, sizeof levels_);
  }
  char levels_[12];
  std::int32_t cache_ = 0;
  PageControlsFactory previousControls_;
  WindowKeysFactory previousKeys_;
};

TEST_F(DemoMaintenance, TabWalksFieldsAndPagesAndTheBarFollowsTheMode) {
  testsupport::TempDir folder;
  demo::WriteDemoInstallation(folder.path());
  SplitDemoMask(folder.File("Formular/BK.ms"));

  auto* running = new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"});
  running->Create(9, false);
  ASSERT_TRUE(running->OpenApp("BK", false));
  running->Pages().Build();
  ASSERT_EQ(running->Pages().Count(), 2);
  auto* app = new WindowApp(running);
  apps.push_back(app);
  host->resize(760, 460);
  AppWindow* window = Open(app);
  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(controls, nullptr);

  // Opened by the user: key entry through the worker.
  running->Start(MaintenanceStartKind::kVerwalten, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(WaitFor([&] { return running->State().Mode() == verwmode::kKeyEntry; }));
  // The demo's tables are of mask kind 6: the info list key leads.
  ASSERT_TRUE(WaitFor([&] { return controls->MaintenanceSide().Shown() == std::vector<int>{146, 150, 162}; }))
      << ::testing::PrintToString(controls->MaintenanceSide().Shown());
  EXPECT_EQ(controls->MaintenanceSide().StatusText(), kTextStatusQuery);
  ASSERT_NE(window->FKeys(), nullptr);
  EXPECT_EQ(BarLabels(*window->FKeys()), "INFO VERW. DRUCK");
  window->ClientArea()->update();
  QApplication::processEvents();
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*host, "maintenance_fkeys_key_entry")));

  // Every page's controls exist; those of page 2 are hidden.
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  auto* name = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbkname"));
  ASSERT_NE(number, nullptr);
  ASSERT_NE(name, nullptr);
  CPrintData* sumItem = nullptr;
  for (const auto& item : running->Pages().Page(2)->GetItemList())
    if (item->GetSymbol() == "zzbksumme") sumItem = item->IsCPrintData();
  ASSERT_NE(sumItem, nullptr);
  auto* sum = dynamic_cast<QVTFieldEdit*>(sumItem->Link().GetBoundControl());
  ASSERT_NE(sum, nullptr);
  EXPECT_FALSE(sum->isVisible());

  // Key entry: only the key takes input (once the worker has shown it).
  ASSERT_TRUE(WaitFor([&] { return window->GetPendingCount() == 0; }));
  EXPECT_FALSE(number->isReadOnly());
  EXPECT_TRUE(name->isReadOnly());
  // Key entry is the window's key mode: a page turned there gets the maintenance's keys
  // of key entry for that page on the bar, and page 1 gives the key field the focus.
  ASSERT_NE(window->KeyMode(), nullptr);
  EXPECT_TRUE(window->KeyMode()->IsKeyMode());
  window->NextPage();
  EXPECT_EQ(app->GetCurrentPage(), 2);
  EXPECT_EQ(controls->MaintenanceSide().Shown(), std::vector<int>{shellcmd::kPageUp});
  window->activateWindow();
  window->PreviousPage();
  EXPECT_EQ(app->GetCurrentPage(), 1);
  EXPECT_EQ(BarLabels(*window->FKeys()), "INFO VERW. DRUCK");
  EXPECT_TRUE(WaitFor([&] { return number->hasFocus(); })) << "back on page 1 the key field has the focus";
  // The maintenance's page display ends key mode and, with no field named, focuses the
  // page's first editable field.
  controls->MaintenanceSide().ShowPageKeys(2, {shellcmd::kPageUp});
  EXPECT_FALSE(window->KeyMode()->IsKeyMode());
  EXPECT_EQ(app->GetCurrentPage(), 2);
  EXPECT_EQ(window->FocusControl(), sumItem->Link().GetBoundControl());
  EXPECT_TRUE(WaitFor([&] { return sum->hasFocus(); }));

  // Entry for a script: the bar shows the entry keys.
  ASSERT_TRUE(RunMaintenanceStart({.target = running, .kind = MaintenanceStartKind::kErfassen}));
  ASSERT_TRUE(WaitFor([&] { return running->State().Mode() == verwmode::kScriptEntry; }));
  EXPECT_EQ(controls->MaintenanceSide().StatusText(), kTextStatusEntry);
  ASSERT_TRUE(WaitFor([&] { return controls->MaintenanceSide().Shown() == std::vector<int>{108, 136}; }))
      << ::testing::PrintToString(controls->MaintenanceSide().Shown());
  EXPECT_NE(BarLabels(*window->FKeys()).find("SPEIC"), std::string::npos) << BarLabels(*window->FKeys());
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*host, "maintenance_fkeys_entry")));

  // Tab from the last field of page 1 lands on page 2's field; Shift-Tab goes back.
  EXPECT_FALSE(name->isReadOnly());
  ApplicationKeyFilter keys;  // as the program: keys become the window's commands
  // A window whose worker is busy swallows keys: the start's request ends first.
  ASSERT_TRUE(WaitFor([&] { return window->GetPendingCount() == 0; }));
  window->activateWindow();
  name->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(WaitFor([&] { return name->hasFocus(); }));
  EXPECT_EQ(running->CurrentEditField(), name->Item().Binding().GetLinkedField());
  QTest::keyClick(name, Qt::Key_Tab);
  ASSERT_TRUE(WaitFor([&] { return sum->hasFocus(); }));
  // The field that took the focus is the application's current edit field, for scripts too.
  EXPECT_EQ(running->CurrentEditField(), sum->Item().Binding().GetLinkedField());
  EXPECT_EQ(RunMaskFunction(*running, "Bearbeitet"), "01");
  EXPECT_EQ(app->GetCurrentPage(), 2);
  EXPECT_EQ(running->Pages().Current(), 2);
  EXPECT_TRUE(sum->isVisible());
  EXPECT_FALSE(name->isVisible());
  ASSERT_TRUE(WaitFor([&] { return window->GetPendingCount() == 0; }));
  QTest::keyClick(sum, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(WaitFor([&] { return name->hasFocus(); }));
  EXPECT_EQ(RunMaskFunction(*running, "Bearbeitet"), "10");
  EXPECT_EQ(running->Pages().Current(), 1);
  EXPECT_TRUE(name->isVisible());


  // The name refers to a field of the positions' file: leaving the changed name fetches it.
  QVTMask* positions = running->Files().FindFile("BP");
  ASSERT_NE(positions, nullptr);
  ASSERT_TRUE(positions->IsOpenFile());
  std::int32_t index = 0;
  DField* target = positions->FindSymbol("bpname", 0, &index);
  ASSERT_NE(target, nullptr);
  target->Copy("Meier & Co");
  auto* nameField = dynamic_cast<DField*>(name->Item().Binding().GetLinkedField());
  ASSERT_NE(nameField, nullptr);
  nameField->SetVerweisExtension(&positions->FieldFace(), 2, index);
  nameField->SetFlag(0x80);
  name->setFocus();
  QTest::keyClicks(name, "x");
  number->setFocus();  // leaving the name stores it
  QApplication::processEvents();
  EXPECT_EQ(TrimmedValue(nameField), "Meier & Co");

  QPointer<AppWindow> watched(window);
  running->State().SetChanged(false);
  running->Closing().SetConfirmed(true);
  window->close();
  EXPECT_TRUE(WaitFor([&] { return watched.isNull(); }));
}

// The button of the bar that shows a command; 0 when none does.
int ButtonOf(FKeyBar& bar, const char* label) {
  for (int number = 1; number <= 10; ++number)
    if (qvtwin::FromQString(bar.Button(number)->text()).find(label) != std::string::npos) return number;
  return 0;
}

TEST_F(DemoMaintenance, ARecordIsEnteredSavedAndFoundAgain) {
  testsupport::TempDir folder;
  demo::WriteDemoInstallation(folder.path());
  auto* running = new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"});
  running->Create(9, false);
  ASSERT_TRUE(running->OpenApp("BK", false));
  running->Pages().Build();
  auto* app = new WindowApp(running);
  apps.push_back(app);
  host->resize(760, 460);
  AppWindow* window = Open(app);
  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(controls, nullptr);
  running->Start(MaintenanceStartKind::kVerwalten, 0, nullptr, nullptr, nullptr, nullptr);
  ApplicationKeyFilter keys;
  auto idle = [&] { return WaitFor([&] { return window->GetPendingCount() == 0; }); };
  ASSERT_TRUE(WaitFor([&] { return running->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(idle());
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  auto* name = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbkname"));
  ASSERT_NE(number, nullptr);
  ASSERT_NE(name, nullptr);

  // A key that is not there: free entry, the bar offers "ERFA.".
  window->activateWindow();
  number->setFocus();
  QTest::keyClicks(number, "-42");
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return running->Record().status == 1; }));
  ASSERT_TRUE(idle());
  const int enter = ButtonOf(*window->FKeys(), "ERFA.");
  ASSERT_NE(enter, 0) << BarLabels(*window->FKeys());
  QTest::mouseClick(window->FKeys()->Button(enter), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return running->State().Mode() == verwmode::kDataEntry; }));
  ASSERT_TRUE(idle());
  EXPECT_EQ(controls->MaintenanceSide().StatusText(), kTextStatusEntry);

  name->setFocus();
  QTest::keyClicks(name, "Meier");
  const int store = ButtonOf(*window->FKeys(), "SPEIC");
  ASSERT_NE(store, 0) << BarLabels(*window->FKeys());
  QTest::mouseClick(window->FKeys()->Button(store), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return running->State().Mode() == verwmode::kKeyEntry && running->Record().status == 2; }));
  ASSERT_TRUE(idle());
  QApplication::processEvents();
  EXPECT_EQ(qvtwin::FromQString(name->text()), "Meier");
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*host, "maintenance_record_saved")));

  // Found again by its key after the fields were emptied.
  QTest::keyClick(number, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return running->Record().status == 0; }));
  ASSERT_TRUE(idle());
  QApplication::processEvents();
  EXPECT_EQ(qvtwin::FromQString(name->text()).find("Meier"), std::string::npos);
  number->setFocus();
  QTest::keyClicks(number, "-42");
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return running->Record().status == 2; }));
  ASSERT_TRUE(idle());
  QApplication::processEvents();
  EXPECT_EQ(qvtwin::FromQString(name->text()), "Meier");
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*host, "maintenance_record_found")));

  QPointer<AppWindow> watched(window);
  running->State().SetChanged(false);
  running->Closing().SetConfirmed(true);
  window->close();
  EXPECT_TRUE(WaitFor([&] { return watched.isNull(); }));
}

TEST_F(DemoMaintenance, ADocumentsHeadAndCloseAreShown) {
  testsupport::TempDir folder;
  demo::WriteDemoInstallation(folder.path());
  // The demo's documents have no reference record (their definition says so): a new
  // document starts from key entry.
  auto* running = new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"});
  running->Create(9, false);
  running->SetMode(QVTBaseApp::kModeDocument);
  ASSERT_TRUE(running->OpenApp("BK", false));
  running->Pages().Build();
  auto* app = new WindowApp(running);
  apps.push_back(app);
  host->resize(760, 460);
  AppWindow* window = Open(app);
  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(controls, nullptr);
  auto idle = [&] { return WaitFor([&] { return window->GetPendingCount() == 0; }); };
  // The function "Rechnung" of the documents, as its tab chooses it.
  running->Links().PostRequest(kRequestRunAlways, verwreq::kRestart, verwkind::kDocuments, 1);
  ASSERT_TRUE(WaitFor([&] { return running->State().Mode() == verwmode::kKeyEntry && running->Mode() == 2; }));
  ASSERT_TRUE(idle());

  // The head of a new document (mode 4), then its close (mode 5).
  running->Links().PostRequest(kRequestRunAlways, verwreq::kCommand, 0, shellcmd::kChange);
  ASSERT_TRUE(WaitFor([&] { return running->State().Mode() == verwmode::kDocument; }));
  ASSERT_TRUE(idle());
  EXPECT_EQ(controls->MaintenanceSide().StatusText(), kTextStatusChange);
  QApplication::processEvents();
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*host, "maintenance_document_head")));
  running->Links().PostRequest(kRequestRunAlways, verwreq::kCommand, 0, shellcmd::kOk);
  ASSERT_TRUE(WaitFor([&] { return running->State().Mode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(idle());
  EXPECT_EQ(controls->MaintenanceSide().StatusText(), kTextStatusDocumentClose);
  QApplication::processEvents();
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*host, "maintenance_document_close")));
  running->Links().PostRequest(kRequestRunAlways, verwreq::kCommand, 0, shellcmd::kEscape);
  ASSERT_TRUE(WaitFor([&] { return running->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(idle());

  QPointer<AppWindow> watched(window);
  running->State().SetChanged(false);
  running->Closing().SetConfirmed(true);
  window->close();
  EXPECT_TRUE(WaitFor([&] { return watched.isNull(); }));
}

}  // namespace
