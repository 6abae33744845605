// Dialogs by number: buttons and keys reaching OK, Cancel and commands, timers, 1252 texts;
// and the painter context drawing on an image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/draw/recording_dc.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/painter_dc.h"
#include "platform/window/testing/gui_app.h"

namespace qvtwin {
namespace {

// Records each handler call in order, so that a test can compare the whole sequence. OK has no
// override here and keeps the base dialog's handling, which is what ends DoModal.
class Probe : public Dialog {
 public:
  Probe() : Dialog(700, nullptr) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(this);
    SetControlId(label, 1000);
    layout->addWidget(label);
    layout->addWidget(MakeButton(kIdOk, "OK", true));
    layout->addWidget(MakeButton(1003, "Details"));
  }
  std::vector<std::string> events;

 protected:
  void OnInitDialog() override {
    events.push_back("init");
    SetTimer(1, 5);
  }
  void OnCancel() override { events.push_back("cancel"); }
  void OnCommand(int id) override { events.push_back("command " + std::to_string(id)); }
  void OnTimer(int id) override {
    // Stopped at its first tick: a second one would append another "timer 1" and break the exact
    // comparison of events.
    KillTimer(id);
    events.push_back("timer " + std::to_string(id));
  }
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureGuiApplication(); }
};

TEST_F(DialogTest, ButtonsKeysAndTimersReachTheHandlers) {
  Probe probe;
  // The literal is split before the "e" because a hex escape takes every hex digit that follows:
  // "\xDFe" would be read as one number too large for a char.
  probe.SetItemText(1000, "Gr\xFC\xDF" "e");  // 1252 "Grüße"
  EXPECT_EQ(FindControlAs<QLabel>(&probe, 1000)->text(), QString::fromUtf8("Grüße"));
  EXPECT_EQ(probe.ItemText(1000), "Gr\xFC\xDF" "e");
  // Set up before DoModal, which does not return until the dialog closes; the keys and the click
  // come from this callback while it is open.
  AnswerNextModal([&](QDialog& dialog) {
    EXPECT_EQ(ActiveModalDialog(), &dialog);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);  // reaches OnCancel, which stays open
    ClickControl(&dialog, 1003);
    // The fourth event is the timer's, after init, cancel and the command; Enter sent earlier
    // could close the dialog before the timer fires.
    WaitOnGuiThread([&] { return probe.events.size() >= 4; }, std::chrono::seconds(10));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);  // the default button: OK
  });
  EXPECT_EQ(probe.DoModal(), kIdOk);
  const std::vector<std::string> expected = {"init", "cancel", "command 1003", "timer 1"};
  EXPECT_EQ(probe.events, expected);
  EXPECT_EQ(ActiveModalDialog(), nullptr);
}

TEST_F(DialogTest, PainterContextDrawsMappedTextOnAnImage) {
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is examined, and destroys the context
    // before the painter it refers to.
    QPainter painter(&image);
    PainterDc dc(painter);
    dc.SetMapMode(qvtdraw::kMmLoMetric);
    // Low metric counts tenths of a millimetre with y upwards, so the origin goes to the bottom
    // edge: at 96 dpi the text's y of 200 is 20 mm, about 76 pixels above it.
    dc.SetViewportOrg({0, 100});
    qvtdraw::FontSpec font;
    font.height = -50;  // 5 mm
    dc.SelectFont(font);
    dc.TextOut({10, 200}, "Summe");
    dc.MoveTo({0, 0});
    dc.LineTo({500, 0});
    EXPECT_GT(dc.GetTextExtent("Summe").cx, 100);
  }
  EXPECT_TRUE(testing::HasContent(image));
}

// The painter keeps both meanings of a font height as the recording context does: a
// positive height is the cell, a negative one the characters without internal leading.
TEST_F(DialogTest, PainterFontHeightsAgreeWithTheRecordingContext) {
  QImage image(200, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  PainterDc dc(painter);
  qvtdraw::RecordingDc recording;
  for (const std::int32_t height : {13, 20, 33}) {
    SCOPED_TRACE(height);
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (qvtdraw::Dc* context : {static_cast<qvtdraw::Dc*>(&dc), static_cast<qvtdraw::Dc*>(&recording)}) {
      qvtdraw::FontSpec font;
      font.height = height;
      context->SelectFont(font);
      const qvtdraw::TextMetrics cell = context->GetTextMetrics();
      // MakeFont steps the pixel size down until the cell fits. If 20 pixels gave a cell of 24, it
      // would start at 20 * 20 / 24 = 16.
      EXPECT_LE(cell.height, height);
      EXPECT_GE(cell.height, height - 1);  // whole pixel sizes may not fill it exactly
      EXPECT_GT(cell.internal_leading, 0);
      font.height = -height;
      context->SelectFont(font);
      const qvtdraw::TextMetrics characters = context->GetTextMetrics();
      // For the painter the leading is the cell less the pixel size, so the difference gives the
      // requested size back: a cell of 24 with leading 4 yields 20.
      EXPECT_EQ(characters.height - characters.internal_leading, height);
      EXPECT_GT(characters.height, height);
    }
  }
}

}  // namespace
}  // namespace qvtwin
