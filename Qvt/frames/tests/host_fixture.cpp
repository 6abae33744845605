/*
 * Builds the masks, applications and windows that the frame tests work on, and takes them down
 * again. A test normally passes a mask from MaskOfPages to NewApp and the resulting application to
 * Open, then may attach recording controls or drag across the client area. The fixture keeps
 * applications and controls in its own lists, so the raw pointers it hands out stay usable until
 * the test ends. The host must go before the applications its windows show.
 */
#include "Qvt/frames/tests/host_fixture.h"

#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>
#include <chrono>

#include "Qvt/app/field_codes.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_font.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace framestest {

namespace {
constexpr std::int32_t kTextType = 8;
}  // namespace

// Rectangles are given as left, bottom, right, top, with y negative below the page's upper edge.
// FixUpLoaded comes last, when the pages and their items are all in place.
std::unique_ptr<QVTPrintDoc> MaskOfPages(int pages) {
  auto doc = std::make_unique<QVTPrintDoc>();
  doc->SetDesignerDocument(false);
  doc->SetGroupTableKind(kGroupTableScreenMask);
  doc->SetTitle("Kunden");
  for (int p = 1; p <= pages; ++p) {
    auto page = std::make_unique<CPrintGroup>();
    page->SetID(kGroupScreenPage);
    page->SetSymbol("zzseite" + std::to_string(p));
    page->Frame().SetRect({0, -1500, 8000, 0});
    auto label = std::make_unique<CPrintText>();
    label->SetSymbol("zzlabel" + std::to_string(p));
    label->SetText("Seite " + std::to_string(p));
    label->Frame().SetRect({200, -400, 1800, -200});
    page->AddItem(std::move(label));
    for (int n = 1; n <= 3; ++n) {
      auto edit = std::make_unique<CPrintEdit>();
      edit->SetSymbol("zzfeld" + std::to_string(p) + std::to_string(n));
      edit->GetValue().SetLaTy(20, kTextType);
      edit->GetValue().Assign(("Wert " + std::to_string(p) + std::to_string(n)).c_str());
      edit->Flags().SetFlag(kItemEditable);
      // The fields are 220 high and start 300 apart: the first spans -500 to -720, the third -1100
      // to -1320, still inside the page's -1500.
      const std::int32_t top = -200 - 300 * n;
      edit->Frame().SetRect({2000, top - 220, 5000, top});
      page->AddItem(std::move(edit));
    }
    doc->AddGroup(std::move(page));
  }
  doc->FixUpLoaded();
  return doc;
}

void RecordingControl::GetText(CString& shown) {
  calls.push_back("GetText");
  shown = text;
}

void RecordingControl::SetText(const CString& typed) {
  calls.push_back("SetText");
  text = typed;
}

DBFieldBase* RecordingControl::Store(int /*command*/) {
  calls.push_back("Store");
  return nullptr;
}

bool RecordingControl::Asked(const char* question) {
  calls.push_back(question);
  return true;
}

void HostFixture::SetUp() {
  qvtwin::testing::EnsureGuiApplication();
  qvtwin::InitGuiThread();
  host = std::make_unique<TestHostFrame>(shell);
  host->resize(900, 600);
  host->show();
}

void HostFixture::TearDown() {
  // The windows go with the host while their applications still exist; only then does the fixture
  // give up its own reference to each application.
  host.reset();
  for (WindowApp* app : apps) app->Release();
}

ScriptedWindowApp* HostFixture::NewApp(const char* title, std::unique_ptr<QVTPrintDoc> mask) {
  auto* app = new ScriptedWindowApp(title, std::move(mask));
  apps.push_back(app);
  return app;
}

AppWindow* HostFixture::Open(WindowApp* app) {
  AppWindow* window = host->OpenApplication(app);
  // Grabbing makes the client area paint into the image, so a window that draws nothing already
  // fails here.
  const QImage first = window->ClientArea()->grab().toImage();
  EXPECT_TRUE(qvtwin::testing::HasContent(first));
  return window;
}

std::vector<RecordingControl*> HostFixture::AttachControls(AppWindow& window) {
  std::vector<RecordingControl*> attached;
  WindowApp* app = window.GetApp();
  // Only the current page is covered, and items that are not data fields are skipped. The returned
  // pointers survive later calls, since growth of the controls list moves the owning pointers and
  // not the controls.
  for (const auto& item : app->GetPage(app->GetCurrentPage())->GetItemList()) {
    CPrintData* data = item->IsCPrintData();
    if (data == nullptr) continue;
    controls.push_back(std::make_unique<RecordingControl>());
    data->Link().SetBoundControl(controls.back().get());
    attached.push_back(controls.back().get());
  }
  return attached;
}

void HostFixture::Drag(AppWindow& window, QPoint from, QPoint to) {
  QWidget* area = window.ClientArea();
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
  // A move is caused by no button, but the left one must be reported as held for the move to count
  // as part of the drag. sendEvent delivers it at once, before the release.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), area->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &move);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace framestest
