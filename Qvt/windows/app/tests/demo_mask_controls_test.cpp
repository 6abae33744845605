// The demo's document application running in its window (QVTApp over the demo
// installation's tables) with its screen page's fields as real controls: typing into
// them goes through each field's type filter, leaving a field stores into the mask's
// record, a check box stores its state, a combo box takes a line of its fill function, an
// info box's arrow reports to the application. The page, with every control kind, is kept
// as screenshots/mask_field_controls.png.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "Dvrun/host/mac_macro.h"
#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/windows/app/field_button.h"
#include "Qvt/windows/app/field_codes.h"
#include "Qvt/windows/app/field_combo.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/field_services.h"
#include "Qvt/windows/app/info_box.h"
#include "Qvt/windows/app/window_field_site.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/frames/tests/host_fixture.h"
#include "Qvtappl/docs/doc_file.h"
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
#include "field_fixture.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"

namespace {

using namespace fieldcode;

constexpr char kMaskProgram[] =
    "STRING LOG;\r\n"
    "STRING zzwahl@ONFILL() { RETURN \"bar\" + CHR(10) + \"Scheck\" + CHR(10) + \"Karte\"; }\r\n"
    "INT zzbezahlt@ONCLICKED() { LOG = LOG + \"K,\"; RETURN 0; }\r\n"
    "STRING ClickLog() { RETURN LOG; }\r\n";


template <typename Item>
Item& Place(CPrintGroup& page, std::unique_ptr<Item> item, const char* symbol, CRect bounds) {
  Item& placed = *item;
  item->SetSymbol(symbol);
  item->Frame().SetRect(bounds);
  page.AddItem(std::move(item));
  return placed;
}

// The demo's screen mask with its sum as an edit field and a check box, a combo box, an
// info box and a push button added, and the program of the combo box's list.
void ExtendDemoMask(const std::string& path) {
  QVTPrintDoc mask;
  mask.SetDesignerDocument(true);
  LoadDocumentFile(mask, path.c_str());
  CPrintGroup& page = *mask.GetGroups().front();
  for (auto& item : page.GetItemList()) {
    if (item->GetSymbol() != "zzbksumme") continue;
    auto edit = std::make_unique<CPrintEdit>(*item->IsCPrintData());
    edit->Flags().SetFlag(kItemEditable);
    edit->Look().SetTextAlign(2);
    item = std::move(edit);
  }
  auto label = std::make_unique<CPrintText>();
  label->SetText("Bezahlt");
  // In the font of the mask's other labels.
  label->GetCharFormat() = dynamic_cast<CPrintFont&>(*page.GetItemList().front()).GetCharFormat();
  Place(page, std::move(label), "zzlbezahlt", CRect{200, -1400, 2000, -1200});
  auto& paid = Place(page, std::make_unique<CPrintButton>(), "zzbezahlt", CRect{2200, -1200, 2500, -1400});
  paid.Options().SetStyle(kButtonCheckBox);
  paid.Flags().SetFlag(kItemEditable);
  paid.Options().SetClickScript("LOG = LOG + \"K,\";");
  paid.GetValue().SetLaTy(1, 6);
  auto& way = Place(page, std::make_unique<CPrintComboBox>(), "zzwahl", CRect{2200, -1500, 4000, -1700});
  way.GetValue().SetLaTy(10, 6);
  way.Flags().SetFlag(kItemEditable);
  way.Options().SetFirstSetting(5);
  auto& info = Place(page, std::make_unique<CPrintInfoBox>(), "zzinfo", CRect{2200, -1800, 4000, -2000});
  info.GetValue().SetLaTy(10, 6);
  info.Flags().SetFlag(kItemEditable);
  auto& print = Place(page, std::make_unique<CPrintButton>(), "zzknopf", CRect{4300, -1800, 5600, -2050});
  print.Options().SetCaption("Drucken");
  mask.Compilation().SetImage(CompileProgram(kMaskProgram));
  mask.Compilation().SetCompiled(true);
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    mask.serialize(store, persistent::storing);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
}

CString Trimmed(const DBFieldBase* field) {
  CString text = field != nullptr && field->GetData() != nullptr ? field->GetData() : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

class DemoControls : public framestest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    std::memcpy(levels_, g_levelgroup, sizeof levels_);
    std::strcpy(g_levelgroup, "9999999999");
    cache_ = GetTableCache();
    SetTableCache(0);
    SetFieldBeep([this] { ++beeps; });
  }
  void TearDown() override {
    SetFieldBeep({});
    HostFixture::TearDown();
    ClearQVTMaskCache();
    SetTableCache(cache_);
    ClearDBMap();
    TableFiles::ReloadVolumes();
    std::memcpy(g_levelgroup, levels_, sizeof levels_);
  }
  char levels_[12];
  std::int32_t cache_ = 0;
  int beeps = 0;
};

TEST_F(DemoControls, TheDemoMasksFieldsAreEditedInControlsAndReachTheMasksRecord) {
  testsupport::TempDir folder;
  demo::WriteDemoInstallation(folder.path());
  ExtendDemoMask(folder.File("Formular/BK.ms"));

  auto* running = new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"});
  running->Create(9, false);
  running->SetMode(QVTBaseApp::kModeDocument);
  ASSERT_TRUE(running->OpenApp("BK", false));
  running->Pages().Build();
  running->MenuJobs().Load("BK");
  auto* app = new WindowApp(running);
  apps.push_back(app);
  host->resize(760, 460);
  AppWindow* window = Open(app);
  QVTPrintDoc* mask = running->ScreenMask().Document();
  ASSERT_NE(mask->GetMac(), nullptr);

  auto site = std::make_unique<AppWindowFieldSite>(*window, running);
  FieldContext context;
  context.program = mask->GetMac();
  context.mask = mask;
  auto controls = std::make_unique<MaskPageControls>(*site, context);
  controls->Build(*app->GetPage(1), *window->ClientArea());
  auto& number = dynamic_cast<QVTFieldEdit&>(*controls->ControlOf("zzbknr"));
  auto& name = dynamic_cast<QVTFieldEdit&>(*controls->ControlOf("zzbkname"));
  auto& sum = dynamic_cast<QVTFieldEdit&>(*controls->ControlOf("zzbksumme"));
  auto& paid = dynamic_cast<QVTFieldButton&>(*controls->ControlOf("zzbezahlt"));
  auto& way = dynamic_cast<QVTFieldComboBox&>(*controls->ControlOf("zzwahl"));
  auto& info = dynamic_cast<QVTInfoBox&>(*controls->ControlOf("zzinfo"));
  ASSERT_NE(controls->ControlOf("zzknopf"), nullptr);

  // The fields the controls store into are the mask's record fields.
  QVTMask* table = running->Files().FindFile("BK");
  ASSERT_NE(table, nullptr);
  std::int32_t index = 0;
  DField* recordNumber = table->FindSymbol("bknr", 0, &index);
  DField* recordSum = table->FindSymbol("bksumme", 0, &index);
  ASSERT_NE(recordNumber, nullptr);
  EXPECT_EQ(number.Item().Binding().GetLinkedField(), recordNumber);

  window->activateWindow();
  number.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(number.hasFocus());
  QTest::keyClicks(&number, "4711");
  QTest::keyClick(&number, Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(Trimmed(recordNumber), "4711");

  name.setFocus();
  QTest::keyClicks(&name, "Meier");
  sum.setFocus();  // leaving the name stores it
  QApplication::processEvents();
  EXPECT_EQ(Trimmed(name.Item().Binding().GetLinkedField()), "Meier");
  QTest::keyClicks(&sum, "12a,5");
  EXPECT_EQ(beeps, 0);  // the letter is kept, for the refusal to name
  EXPECT_EQ(qvtwin::FromQString(sum.text()), "12a,5");
  EXPECT_FALSE(sum.InputRefusal().empty());
  sum.selectAll();
  QTest::keyClicks(&sum, "12,5");
  paid.setFocus();
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(recordSum->GetDouble(), 12.5);
  EXPECT_EQ(Trimmed(recordSum), "12.50");
  EXPECT_TRUE(running->Links().Questions().IsChanged());

  QTest::mouseClick(&paid, Qt::LeftButton);
  EXPECT_EQ(paid.State(), QVTFieldButton::kChecked);
  EXPECT_EQ(Trimmed(paid.Item().Binding().GetLinkedField()), "1");
  dvrun::MacMacro* program = mask->GetMac();
  EXPECT_STREQ(program->ExecAtS(program->FindFunction("ClickLog")).GetData(), "K,");

  way.setFocus();
  QTest::keyClick(&way, Qt::Key_Down);
  ASSERT_EQ(way.count(), 3);
  way.view()->setCurrentIndex(way.model()->index(1, 0));
  QTest::keyClick(way.view(), Qt::Key_Return);
  EXPECT_EQ(way.Text(), "Scheck");
  EXPECT_EQ(qvtwin::FromQString(way.currentText()), "Scheck");

  // The info box's arrow reports to the running application (which takes no reports yet).
  ASSERT_NE(info.ArrowButton(), nullptr);
  EXPECT_TRUE(info.ArrowButton()->isEnabled());
  QTest::mouseClick(info.ArrowButton(), Qt::LeftButton);

  window->ClientArea()->update();
  QApplication::processEvents();
  const QImage shot = qvtwin::testing::SaveScreenshot(*host, "mask_field_controls");
  EXPECT_TRUE(qvtwin::testing::HasContent(shot));

  controls.reset();
  site.reset();
  QPointer<AppWindow> watched(window);
  running->State().SetChanged(false);
  window->close();
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return watched.isNull(); }, std::chrono::seconds(20)));
}

// As the program runs it: with the page controls installed, opening the demo's window
// (the application asks for its controls) puts edit controls over its page, and typing
// into one reaches the mask's record.
TEST_F(DemoControls, OpeningTheDemoWindowPutsEditControlsOnItsPage) {
  testsupport::TempDir folder;
  demo::WriteDemoInstallation(folder.path());
  const PageControlsFactory previous = SetPageControlsFactory({});
  InstallPageControls();

  auto* running = new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"});
  running->Create(9, false);
  running->SetMode(QVTBaseApp::kModeDocument);
  ASSERT_TRUE(running->OpenApp("BK", false));
  running->Pages().Build();
  running->MenuJobs().Load("BK");
  auto* app = new WindowApp(running);
  apps.push_back(app);
  AppWindow* window = Open(app);
  SetPageControlsFactory(previous);

  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(controls, nullptr);
  ASSERT_NE(controls->Page(), nullptr);
  EXPECT_EQ(app->GetCurrentPage(), 1);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->parentWidget(), window->ClientArea());
  EXPECT_TRUE(number->isVisible());

  window->activateWindow();
  number->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(number->hasFocus());
  QTest::keyClicks(number, "17");
  QTest::keyClick(number, Qt::Key_Tab);
  QApplication::processEvents();
  QVTMask* table = running->Files().FindFile("BK");
  ASSERT_NE(table, nullptr);
  std::int32_t index = 0;
  DField* recordNumber = table->FindSymbol("bknr", 0, &index);
  ASSERT_NE(recordNumber, nullptr);
  EXPECT_EQ(number->Item().Binding().GetLinkedField(), recordNumber);
  EXPECT_EQ(Trimmed(recordNumber), "17");

  // Each data item of the page is its field's bound item: a value set elsewhere (a
  // calculation, a script) reaches the control when the window refreshes what it deferred.
  EXPECT_EQ(recordNumber->GetPrintDataExtension(), &number->Item());
  recordNumber->Copy("99");
  EXPECT_TRUE(window->FlushDeferredRefreshes());
  EXPECT_NE(qvtwin::FromQString(number->text()).find("99"), std::string::npos) << qvtwin::FromQString(number->text());
  EXPECT_FALSE(window->FlushDeferredRefreshes());  // nothing waits any more

  QPointer<AppWindow> watched(window);
  running->State().SetChanged(false);
  window->close();
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return watched.isNull(); }, std::chrono::seconds(20)));
}

}  // namespace
