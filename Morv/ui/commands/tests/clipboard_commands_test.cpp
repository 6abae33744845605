// The clipboard and object-file commands driven on real canvases under offscreen Qt:
// form items pasted into a mask through the clipboard are converted, renamed and placed
// with a click; groups go in by kind; damaged clipboard data and failed exports are
// reported and change nothing.
#include "Morv/ui/commands/clipboard_commands.h"
#include "Morv/ui/commands/selection_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include "Morv/core/canvas/object_stream.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"

namespace {

using morvui::CMorvView;

class ClipboardCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    QGuiApplication::clipboard()->clear();
    form_ = NewDoc(MorvDocKind::kForm, "kd");
    formView_ = Show(*form_);
    // A free group holding a data item KUNR (its formula naming itself) and a text.
    CPrintGroup& group = formView_->Canvas().NewGroup(kGroupFree);
    auto data = std::make_unique<CPrintData>();
    data->SetSymbol("KUNR");
    data->SetReference("kdnr");
    data->SetDataScript("KUNR = KUNR + 1;");
    data->SetRect({1000, group.GetBottom() - 400, 3000, group.GetBottom() - 200});
    data_ = data.get();
    group.AddItem(std::move(data));
    auto text = std::make_unique<CPrintText>();
    text->SetSymbol("zztext");
    text->SetText("Kunde");
    text->SetRect({100, group.GetBottom() - 400, 900, group.GetBottom() - 200});
    text_ = text.get();
    group.AddItem(std::move(text));
    group_ = &group;
  }

  std::unique_ptr<CMorvDoc> NewDoc(MorvDocKind kind, const char* shortName) {
    auto doc = std::make_unique<CMorvDoc>(app_, kind);
    doc->OnNewDocument();
    doc->SetShortName(shortName);
    doc->GetGrid().hStep = 100;
    doc->GetGrid().vStep = 200;
    doc->SetLayoutValue(1, 100);
    doc->SetLayoutValue(3, 200);
    return doc;
  }
  std::unique_ptr<CMorvView> Show(CMorvDoc& doc) {
    auto view = std::make_unique<CMorvView>(doc);
    view->showMessage = [this](const CString& text) { messages_.push_back(text); };
    view->resize(600, 500);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->UpdateScrollSizes();
    return view;
  }
  void Select(CMorvView& view, std::vector<CPrintItem*> items) { view.Canvas().Selection() = std::move(items); }
  void Click(CMorvView& view, const CPoint& logical) {
    const QPoint at = view.ToDevice(logical);
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const bool down = type == QEvent::MouseButtonPress;
      QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)),
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                        {});
      QApplication::sendEvent(view.viewport(), &event);
    }
  }
  void PutOnClipboard(const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setData(morvui::kMorvMimeType, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
  }

  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
  std::unique_ptr<CMorvDoc> form_;
  std::unique_ptr<CMorvView> formView_;
  CPrintGroup* group_ = nullptr;
  CPrintData* data_ = nullptr;
  CPrintText* text_ = nullptr;
  std::vector<CString> messages_;
  testsupport::TempDir dir_;
};

TEST_F(ClipboardCommandsTest, FormItemsPastedIntoAMaskAreConvertedRenamedAndPlacedByClick) {
  EXPECT_FALSE(morvui::CopySelection(*formView_)) << "nothing selected";
  EXPECT_FALSE(morvui::CanPaste());
  Select(*formView_, {data_, text_});
  ASSERT_TRUE(morvui::CopySelection(*formView_));
  ASSERT_TRUE(morvui::CanPaste());

  auto mask = NewDoc(MorvDocKind::kMask, "kd");
  mask->SetMapMode(4);
  auto maskView = Show(*mask);
  CPrintGroup& page = maskView->Canvas().NewGroup(kGroupScreenPage);
  maskView->Canvas().MoveCursorTo(0, -4000, &page);
  maskView->Canvas().Place(maskView->Canvas().NewItemOfKind(1, nullptr, 0), {0, page.GetBottom()})->SetSymbol("KUNR");
  const std::size_t before = page.GetItemList().size();

  ASSERT_TRUE(morvui::PasteFromClipboard(*maskView));
  EXPECT_EQ(maskView->Mode(), morvui::kModePasted) << "loose items follow the pointer";
  Click(*maskView, {500, page.GetBottom() - 200});
  EXPECT_EQ(maskView->Mode(), morvui::kModeSelect);
  ASSERT_EQ(page.GetItemList().size(), before + 2);
  ASSERT_EQ(maskView->Canvas().Selection().size(), 2u);
  auto* pasted = dynamic_cast<CPrintData*>(maskView->Canvas().Selection()[0]);
  ASSERT_NE(pasted, nullptr);
  EXPECT_NE(pasted->GetSymbol(), "KUNR");
  EXPECT_EQ(pasted->GetDataScript(), pasted->GetSymbol() + " = " + pasted->GetSymbol() + " + 1;");
  EXPECT_EQ(pasted->GetWidth(), 200) << "1/1000 inch became 1/100 inch";
  EXPECT_TRUE(mask->IsModified());
  EXPECT_TRUE(messages_.empty());
  qvtwin::testing::SaveScreenshot(*maskView, "morv_paste_into_mask");
}

TEST_F(ClipboardCommandsTest, PastingIntoAnotherApplicationSwapsThePrefix) {
  Select(*formView_, {data_});
  ASSERT_TRUE(morvui::CopySelection(*formView_));
  auto other = NewDoc(MorvDocKind::kForm, "li");
  auto otherView = Show(*other);
  CPrintGroup& group = otherView->Canvas().NewGroup(kGroupFree);
  otherView->Canvas().MoveCursorTo(0, -2000, &group);
  ASSERT_TRUE(morvui::PasteFromClipboard(*otherView));
  Click(*otherView, {200, group.GetBottom() - 200});
  ASSERT_EQ(otherView->Canvas().Selection().size(), 1u);
  EXPECT_EQ(static_cast<CPrintData*>(otherView->Canvas().Selection()[0])->GetReference(), "linr");
}

TEST_F(ClipboardCommandsTest, APastedGroupGoesInByKindWithoutPlacing) {
  const CRect before = group_->GetBounds();
  Select(*formView_, {group_});
  ASSERT_TRUE(morvui::CopySelection(*formView_));
  EXPECT_EQ(group_->GetBounds().top, before.top) << "the source group stays where it was";
  auto other = NewDoc(MorvDocKind::kForm, "kd");
  auto otherView = Show(*other);
  const std::size_t groups = other->GetGroups().size();
  ASSERT_TRUE(morvui::PasteFromClipboard(*otherView));
  EXPECT_EQ(otherView->Mode(), morvui::kModeSelect);
  ASSERT_EQ(other->GetGroups().size(), groups + 1);
  EXPECT_EQ(other->GetGroups()[0]->ID(), kGroupFree);
  EXPECT_EQ(other->GetGroups()[0]->GetItemList().size(), 2u);
  EXPECT_TRUE(other->IsModified());
}

TEST_F(ClipboardCommandsTest, CutCopiesThenDeletes) {
  Select(*formView_, {text_});
  ASSERT_TRUE(morvui::CutSelection(*formView_));
  EXPECT_EQ(group_->GetItemList().size(), 1u);
  EXPECT_TRUE(morvui::CanPaste());
}

// The same commands through the canvas's keys.
TEST_F(ClipboardCommandsTest, TheCanvasKeysCutAndPaste) {
  morvui::ConnectCanvasKeys(*formView_);
  formView_->activateWindow();
  formView_->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(formView_.get()));
  Select(*formView_, {text_});
  QTest::keyClick(formView_.get(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(group_->GetItemList().size(), 1u);
  ASSERT_TRUE(morvui::CanPaste());
  QTest::keyClick(formView_.get(), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(formView_->Mode(), morvui::kModePasted) << "the pasted item waits for its place";
}

TEST_F(ClipboardCommandsTest, DamagedOrForeignClipboardDataPastesNothing) {
  Select(*formView_, {data_, text_});
  ASSERT_TRUE(morvui::CopySelection(*formView_));
  const QByteArray good = QGuiApplication::clipboard()->mimeData()->data(morvui::kMorvMimeType);
  ASSERT_GT(good.size(), 20);
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"another program's data", QByteArray("PNG\r\n\x1a\nnot ours at all", 22)},
      {"truncated", good.left(good.size() - 7)},
      {"header only", good.left(12)},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto other = NewDoc(MorvDocKind::kForm, "kd");
    auto otherView = Show(*other);
    const std::size_t groups = other->GetGroups().size();
    messages_.clear();
    PutOnClipboard(c.bytes);
    EXPECT_FALSE(morvui::PasteFromClipboard(*otherView));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Fehlerhafte Daten");
    EXPECT_EQ(other->GetGroups().size(), groups);
    EXPECT_TRUE(otherView->Canvas().Pasted().empty());
    EXPECT_EQ(otherView->Mode(), morvui::kModeSelect);
    EXPECT_FALSE(other->IsModified());
  }
}

TEST_F(ClipboardCommandsTest, ExportWritesAnObjectFileThatImportsLikeAPaste) {
  Select(*formView_, {data_});
  const QString path = QString::fromStdString(dir_.File("teil"));
  ASSERT_TRUE(morvui::ExportSelection(*formView_, path));
  EXPECT_TRUE(QFile::exists(path + ".cpo")) << "the extension is added";
  EXPECT_EQ(QDir(QString::fromStdString(dir_.path())).entryList(QDir::Files), QStringList{"teil.cpo"})
      << "no temporary file is left";
  ASSERT_TRUE(morvui::ExportSelection(*formView_, path + ".cpo")) << "an older file is replaced";

  auto other = NewDoc(MorvDocKind::kForm, "kd");
  auto otherView = Show(*other);
  CPrintGroup& group = otherView->Canvas().NewGroup(kGroupFree);
  otherView->Canvas().MoveCursorTo(0, -2000, &group);
  EXPECT_FALSE(morvui::ImportObjects(*otherView, path + ".missing")) << "ignored";
  ASSERT_TRUE(morvui::ImportObjects(*otherView, path + ".cpo"));
  EXPECT_EQ(otherView->Mode(), morvui::kModePasted);
  Click(*otherView, {200, group.GetBottom() - 200});
  EXPECT_EQ(group.GetItemList().size(), 1u);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ClipboardCommandsTest, FailedExportsAndDamagedObjectFilesAreReported) {
  Select(*formView_, {data_});
  const QString missing = QString::fromStdString(dir_.File("fehlt/teil.cpo"));
  EXPECT_FALSE(morvui::ExportSelection(*formView_, missing));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], qvtwin::FromQString(morvui::ExportFailedText(missing)));

  // A damaged object file reads as nothing and says so.
  const QString damaged = QString::fromStdString(dir_.File("kaputt.cpo"));
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("5\nkd\n3\nkein Objekt\n");
  file.close();
  messages_.clear();
  EXPECT_FALSE(morvui::ImportObjects(*formView_, damaged));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Fehlerhafte Daten");
  EXPECT_EQ(group_->GetItemList().size(), 2u);
}

TEST_F(ClipboardCommandsTest, CopyInOneProcessPasteInAnother) {
  // Offscreen Qt keeps its clipboard inside the process; two designers share one only
  // through a display server.
  GTEST_SKIP() << "needs a display server (Xvfb) to share the clipboard between two processes; "
                  "the in-process clipboard is covered above";
}

}  // namespace
