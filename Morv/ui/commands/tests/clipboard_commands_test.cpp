// The clipboard and object-file commands driven on real canvases under offscreen Qt:
// form items pasted into a mask through the clipboard are converted, renamed and placed
// with a click; groups go in by kind; damaged clipboard data and failed exports are
// reported and change nothing. Two designer processes share the clipboard through a
// private X display.
#include "Morv/ui/commands/clipboard_commands.h"
#include "Morv/ui/commands/selection_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/canvas/object_stream.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"
#include "platform/processes/process.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"
#include "testsupport/x_server.h"

namespace {

using morvui::CMorvView;

// What the fixture and the designer processes of the two-process test build alike.

std::unique_ptr<CMorvDoc> NewClipboardDoc(CMorvApp& app, MorvDocKind kind, const char* shortName) {
  // The short name matters to the tests: it is the prefix that references such as "kdnr" begin
  // with, and pasting into a document with another short name swaps it. Grid steps and layout
  // values are set after OnNewDocument, so that they replace whatever it left.
  auto doc = std::make_unique<CMorvDoc>(app, kind);
  doc->OnNewDocument();
  doc->SetShortName(shortName);
  doc->GetGrid().hStep = 100;
  doc->GetGrid().vStep = 200;
  doc->SetLayoutValue(1, 100);
  doc->SetLayoutValue(3, 200);
  return doc;
}

// A shown view whose messages land in messages; exposed tells whether its window came up
// within timeoutMs.
std::unique_ptr<CMorvView> ShowClipboardView(CMorvDoc& doc, std::vector<CString>& messages, int timeoutMs,
                                             bool& exposed) {
  // The view refers to doc and its callback to messages, so both must outlive it. The scroll sizes
  // are updated after the wait, when the shown window has its real size.
  auto view = std::make_unique<CMorvView>(doc);
  view->showMessage = [&messages](const CString& text) { messages.push_back(text); };
  view->resize(600, 500);
  view->show();
  exposed = QTest::qWaitForWindowExposed(view.get(), timeoutMs);
  view->UpdateScrollSizes();
  return view;
}

// Plain pointers into the form: the document owns the group and the group owns the items, so they
// are valid only while those stay in place.
struct CustomerItems {
  CPrintGroup* group;
  CPrintData* data;
  CPrintText* text;
};

// A free group holding a data item KUNR (its formula naming itself) and a text.
CustomerItems AddCustomerGroup(CMorvView& formView) {
  // The values are chosen for what pasting has to change: the symbol KUNR collides with one in the
  // mask, the formula names the symbol twice, the reference starts with the form's short name, and
  // the width of 3000 - 1000 = 2000 is to become 200.
  CPrintGroup& group = formView.Canvas().NewGroup(kGroupFree);
  auto data = std::make_unique<CPrintData>();
  data->SetSymbol("KUNR");
  data->Binding().SetReference("kdnr");
  data->Binding().SetDataScript("KUNR = KUNR + 1;");
  data->Frame().SetRect({1000, group.GetBottom() - 400, 3000, group.GetBottom() - 200});
  // Taken before AddItem, since the move empties data.
  CPrintData* dataItem = data.get();
  group.AddItem(std::move(data));
  auto text = std::make_unique<CPrintText>();
  text->SetSymbol("zztext");
  text->SetText("Kunde");
  text->Frame().SetRect({100, group.GetBottom() - 400, 900, group.GetBottom() - 200});
  CPrintText* textItem = text.get();
  group.AddItem(std::move(text));
  return {&group, dataItem, textItem};
}

// A mask's screen page (1/100 inch) that already holds an item KUNR, the cursor on it.
CPrintGroup& PrepareMaskPage(CMorvView& maskView) {
  // The item named KUNR forces a rename when the customer items are pasted. It also means the page
  // is not empty, so the tests compare item counts with the number found before pasting.
  CPrintGroup& page = maskView.Canvas().NewGroup(kGroupScreenPage);
  maskView.Canvas().MoveCursorTo(0, -4000, &page);
  maskView.Canvas().Place(maskView.Canvas().NewItemOfKind(1, nullptr, 0), {0, page.GetBottom()})->SetSymbol("KUNR");
  return page;
}

// The move comes first because pasted items follow the pointer and have to be at the spot before
// the press. sendEvent delivers at once, so the caller can examine the result right after the
// call.
void ClickOnCanvas(CMorvView& view, const CPoint& logical) {
  const QPoint at = view.ToDevice(logical);
  for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // Only the press reports the left button as held down; on release Qt names the button as the
    // cause but no longer as held.
    const bool down = type == QEvent::MouseButtonPress;
    QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                      {});
    QApplication::sendEvent(view.viewport(), &event);
  }
}

// Each test starts with a shown form holding the customer group and an empty clipboard. The
// members are declared so that each comes after what it depends on: they are destroyed in reverse,
// the view before its document, the document before the application.
class ClipboardCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    // The clipboard belongs to the process and would otherwise carry over from one test to the
    // next; the first test expects that there is nothing to paste.
    QGuiApplication::clipboard()->clear();
    form_ = NewDoc(MorvDocKind::kForm, "kd");
    formView_ = Show(*form_);
    const CustomerItems items = AddCustomerGroup(*formView_);
    group_ = items.group;
    data_ = items.data;
    text_ = items.text;
  }

  std::unique_ptr<CMorvDoc> NewDoc(MorvDocKind kind, const char* shortName) {
    return NewClipboardDoc(app_, kind, shortName);
  }
  // All views of a test write into the same messages_, so an empty list at the end covers the
  // source view and the target view alike.
  std::unique_ptr<CMorvView> Show(CMorvDoc& doc) {
    bool exposed = false;
    auto view = ShowClipboardView(doc, messages_, 5000, exposed);
    EXPECT_TRUE(exposed);
    return view;
  }
  // Sets the list alone, without the hit marks a selection made by a command would have.
  void Select(CMorvView& view, std::vector<CPrintItem*> items) { view.Canvas().Selection() = std::move(items); }
  void Click(CMorvView& view, const CPoint& logical) { ClickOnCanvas(view, logical); }
  void PutOnClipboard(const QByteArray& bytes) {
    // setMimeData takes over the object, so it is not deleted here.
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

// Follows the whole path: copy in a form, paste in a mask, place with a click, then compare
// symbol, formula and width of the result.
TEST_F(ClipboardCommandsTest, FormItemsPastedIntoAMaskAreConvertedRenamedAndPlacedByClick) {
  EXPECT_FALSE(morvui::CopySelection(*formView_)) << "nothing selected";
  EXPECT_FALSE(morvui::CanPaste());
  Select(*formView_, {data_, text_});
  ASSERT_TRUE(morvui::CopySelection(*formView_));
  ASSERT_TRUE(morvui::CanPaste());

  auto mask = NewDoc(MorvDocKind::kMask, "kd");
  // Set before the view and its page are made. With this mode the form's width of 2000 is expected
  // to arrive as 200.
  mask->SetMapMode(4);
  auto maskView = Show(*mask);
  CPrintGroup& page = PrepareMaskPage(*maskView);
  const std::size_t before = page.GetItemList().size();

  ASSERT_TRUE(morvui::PasteFromClipboard(*maskView));
  // Pasting alone adds nothing to the page yet; the items wait until the click below gives them a
  // position.
  EXPECT_EQ(maskView->Mode(), morvui::kModePasted) << "loose items follow the pointer";
  Click(*maskView, {500, page.GetBottom() - 200});
  EXPECT_EQ(maskView->Mode(), morvui::kModeSelect);
  ASSERT_EQ(page.GetItemList().size(), before + 2);
  ASSERT_EQ(maskView->Canvas().Selection().size(), 2u);
  // The data item was selected before the text, and the test relies on that order being kept.
  auto* pasted = dynamic_cast<CPrintData*>(maskView->Canvas().Selection()[0]);
  ASSERT_NE(pasted, nullptr);
  EXPECT_NE(pasted->GetSymbol(), "KUNR");
  // The formula has to follow the rename in both places: were the new symbol K1, it would read "K1
  // = K1 + 1;".
  EXPECT_EQ(pasted->Binding().GetDataScript(), pasted->GetSymbol() + " = " + pasted->GetSymbol() + " + 1;");
  EXPECT_EQ(pasted->Frame().GetWidth(), 200) << "1/1000 inch became 1/100 inch";
  EXPECT_TRUE(mask->IsModified());
  EXPECT_TRUE(messages_.empty());
  qvtwin::testing::SaveScreenshot(*maskView, "morv_paste_into_mask");
}

// Copied from "kd" to "li", the reference "kdnr" must come out as "linr": only the prefix changes.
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
  // The unchecked cast relies on the data item being the only object copied.
  EXPECT_EQ(static_cast<CPrintData*>(otherView->Canvas().Selection()[0])->Binding().GetReference(), "linr");
}

TEST_F(ClipboardCommandsTest, APastedGroupGoesInByKindWithoutPlacing) {
  // A copy of the rectangle from before the copying, so that a shift of the source group would
  // show.
  const CRect before = group_->GetBounds();
  Select(*formView_, {group_});
  ASSERT_TRUE(morvui::CopySelection(*formView_));
  EXPECT_EQ(group_->GetBounds().top, before.top) << "the source group stays where it was";
  auto other = NewDoc(MorvDocKind::kForm, "kd");
  auto otherView = Show(*other);
  // Counted first, so the test does not depend on how many groups a new document has.
  const std::size_t groups = other->GetGroups().size();
  ASSERT_TRUE(morvui::PasteFromClipboard(*otherView));
  EXPECT_EQ(otherView->Mode(), morvui::kModeSelect);
  ASSERT_EQ(other->GetGroups().size(), groups + 1);
  // The free group is expected at the front of the list, and its two items come with it without
  // having been selected themselves.
  EXPECT_EQ(other->GetGroups()[0]->ID(), kGroupFree);
  EXPECT_EQ(other->GetGroups()[0]->GetItemList().size(), 2u);
  EXPECT_TRUE(other->IsModified());
}

TEST_F(ClipboardCommandsTest, CutCopiesThenDeletes) {
  Select(*formView_, {text_});
  // Of the two items the data item remains. text_ points to the deleted one from here on and must
  // not be used.
  ASSERT_TRUE(morvui::CutSelection(*formView_));
  EXPECT_EQ(group_->GetItemList().size(), 1u);
  EXPECT_TRUE(morvui::CanPaste());
}

// The same commands through the canvas's keys.
TEST_F(ClipboardCommandsTest, TheCanvasKeysCutAndPaste) {
  morvui::ConnectCanvasKeys(*formView_);
  // The shortcuts work only while the view or a child has the focus, so the window has to be
  // active before a key is sent; without the wait the key could arrive too early.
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
  // A copy of the bytes, which stays usable after the cases below have replaced the clipboard's
  // content.
  const QByteArray good = QGuiApplication::clipboard()->mimeData()->data(morvui::kMorvMimeType);
  // Makes sure that taking 7 bytes off the end, or keeping only the first 12, really shortens the
  // data.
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
  // Each case gets its own document and an emptied message list, so a leftover from one case
  // cannot hide or cause a failure in the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto other = NewDoc(MorvDocKind::kForm, "kd");
    auto otherView = Show(*other);
    const std::size_t groups = other->GetGroups().size();
    messages_.clear();
    PutOnClipboard(c.bytes);
    EXPECT_FALSE(morvui::PasteFromClipboard(*otherView));
    // Exactly one message for each refused paste, the empty data included; the checks after it
    // show that groups, waiting items, mode and modified mark are as before.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Fehlerhafte Daten");
    EXPECT_EQ(other->GetGroups().size(), groups);
    EXPECT_TRUE(otherView->Canvas().Pasted().empty());
    EXPECT_EQ(otherView->Mode(), morvui::kModeSelect);
    EXPECT_FALSE(other->IsModified());
  }
}

// Exports twice to the same file: first by a name without extension, then with ".cpo", which must
// not be added a second time. The file is then imported into another form and placed like a paste.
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
  // A missing file is answered with false but without a message; the empty messages_ at the end of
  // the test confirms it.
  EXPECT_FALSE(morvui::ImportObjects(*otherView, path + ".missing")) << "ignored";
  ASSERT_TRUE(morvui::ImportObjects(*otherView, path + ".cpo"));
  EXPECT_EQ(otherView->Mode(), morvui::kModePasted);
  Click(*otherView, {200, group.GetBottom() - 200});
  EXPECT_EQ(group.GetItemList().size(), 1u);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ClipboardCommandsTest, FailedExportsAndDamagedObjectFilesAreReported) {
  Select(*formView_, {data_});
  // The folder "fehlt" does not exist, so the file cannot be created there.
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
  // Emptied so that the count below covers the import alone and not the failed export.
  messages_.clear();
  EXPECT_FALSE(morvui::ImportObjects(*formView_, damaged));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Fehlerhafte Daten");
  EXPECT_EQ(group_->GetItemList().size(), 2u);
}

// One designer process of the two-process test: its application and its views' messages.
struct ClipboardDesigner {
  // The application refers to ui, so ui is declared first and destroyed last. The child functions
  // declare the designer before their documents and views, whose callbacks write into messages.
  morvtest::RecordingUi ui;
  CMorvApp app{ui};
  std::vector<CString> messages;
};

// The designer processes must run on the display server: the offscreen platform keeps
// its clipboard inside the process.
bool OnDisplayServer() {
  // A child that answers false here ends with exit code 2, which tells a wrong platform apart from
  // a failed copy or paste.
  qvtwin::testing::EnsureGuiApplication();
  if (QGuiApplication::platformName() == "xcb") return true;
  std::printf("Plattform %s statt xcb\n", qPrintable(QGuiApplication::platformName()));
  return false;
}

// The copying designer: copies the customer form's data item and text, says "kopiert",
// then answers the other processes' requests for the clipboard until a line comes on its
// input or the input ends.
QVT_TEST_CHILD(morv_clipboard_copier) {
  if (!OnDisplayServer()) return 2;
  ClipboardDesigner designer;
  auto form = NewClipboardDoc(designer.app, MorvDocKind::kForm, "kd");
  bool exposed = false;
  auto view = ShowClipboardView(*form, designer.messages, 20000, exposed);
  const CustomerItems items = AddCustomerGroup(*view);
  view->Canvas().Selection() = {items.data, items.text};
  if (!morvui::CopySelection(*view)) {
    std::puts("nicht kopiert");
    return 1;
  }
  // Descriptor 0 becomes readable for a line and also at the end of the input, so closing the pipe
  // is enough to end the event loop.
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&input] {
    // The input is not read, so it stays readable and the notifier would keep firing until the
    // loop has ended.
    input.setEnabled(false);
    QCoreApplication::quit();
  });
  std::puts("kopiert");
  // Standard output is a pipe here and therefore buffered. Without the flush the line would stay
  // in this process while the test waits for it and this process waits for its input.
  std::fflush(stdout);
  // Under X11 the data is not stored in the server: the owner hands it over on request, and it can
  // do so only while its event loop runs.
  QApplication::exec();
  return 0;
}

// The pasting designer: waits until the clipboard offers designer items, pastes them into
// a mask and places them with a click. Prints what was placed; ends 0 only when it is the
// copier's two items converted for the mask.
QVT_TEST_CHILD(morv_clipboard_paster) {
  if (!OnDisplayServer()) return 2;
  // qWaitFor processes events while it waits, which the clipboard's changes need to reach this
  // process.
  if (!QTest::qWaitFor([] { return morvui::CanPaste(); }, 20000)) {
    std::puts("nichts zum Einfuegen");
    return 1;
  }
  ClipboardDesigner designer;
  auto mask = NewClipboardDoc(designer.app, MorvDocKind::kMask, "kd");
  mask->SetMapMode(4);
  bool exposed = false;
  auto view = ShowClipboardView(*mask, designer.messages, 20000, exposed);
  if (!exposed) std::puts("Fenster nicht sichtbar");
  CPrintGroup& page = PrepareMaskPage(*view);
  const std::size_t before = page.GetItemList().size();
  if (!morvui::PasteFromClipboard(*view)) {
    std::puts("nicht eingefuegt");
    return 1;
  }
  ClickOnCanvas(*view, {500, page.GetBottom() - 200});
  const std::size_t pasted = page.GetItemList().size() - before;
  // A successful run prints exactly four lines, and the parent test checks the count. The extra
  // lines for an unseen window or for messages make that check fail and show up in its output.
  std::printf("eingefuegt %zu\n", pasted);
  const std::vector<CPrintItem*>& selection = view->Canvas().Selection();
  // The size is tested before the first element is read; a selection of another size counts as a
  // failure.
  const auto* data = selection.size() == 2 ? dynamic_cast<const CPrintData*>(selection[0]) : nullptr;
  if (data == nullptr) {
    std::puts("kein Datenfeld ausgewaehlt");
    return 1;
  }
  const CString& symbol = data->GetSymbol();
  std::printf("Symbol %s\nFormel %s\nBreite %d\n", symbol.c_str(), data->Binding().GetDataScript().c_str(),
              static_cast<int>(data->Frame().GetWidth()));
  for (const CString& message : designer.messages) std::printf("Meldung %s\n", message.c_str());
  const bool converted = pasted == 2 && symbol != "KUNR" && !symbol.empty() &&
                         data->Binding().GetDataScript() == symbol + " = " + symbol + " + 1;" && data->Frame().GetWidth() == 200;
  // Success needs more than the converted item: the window was seen, no message came up and the
  // mask is marked modified.
  return exposed && converted && designer.messages.empty() && mask->IsModified() ? 0 : 1;
}

// Ends a child process when the test leaves, also through a failed assertion: the end of
// its input asks it to quit, and one that does not quit in time is killed.
class QuitOnLeave {
 public:
  // Keeps only a reference, so it must be declared after the child: it is then destroyed first,
  // while the child object still exists.
  explicit QuitOnLeave(platform::ChildProcess& child) : child_(child) {}
  ~QuitOnLeave() {
    if (child_.Ended()) return;
    child_.CloseInput();
    // The last wait has no limit and is reached only after Kill has succeeded, so it just collects
    // the ended process.
    if (child_.Wait(platform::Milliseconds{20000}) != platform::WaitResult::kSignalled && child_.Kill())
      child_.Wait();
  }
  // Not copyable, because each copy would end the same child again.
  QuitOnLeave(const QuitOnLeave&) = delete;
  QuitOnLeave& operator=(const QuitOnLeave&) = delete;

 private:
  platform::ChildProcess& child_;
};

// Two designers on one display server: items copied in one process are pasted into a
// mask in the other through the system clipboard, converted and renamed as in one.
TEST_F(ClipboardCommandsTest, CopyInOneProcessPasteInAnother) {
  if (testsupport::PrivateXServer::Program().empty())
    GTEST_SKIP() << "Xvfb is missing: two processes share a clipboard only through a display server";
  // Declared before the child processes, so that on every way out the display server goes only
  // after they have been ended.
  testsupport::PrivateXServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  platform::ProcessOptions options;
  options.environment = {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", server.Display()}};
  options.pipe_output = true;
  platform::ProcessOptions copierOptions = options;
  // Only the copier gets an input pipe, since closing it is the signal to quit; the paster ends by
  // itself.
  copierOptions.pipe_input = true;

  auto copier = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("morv_clipboard_copier")), copierOptions);
  ASSERT_TRUE(copier.has_value()) << "cannot start the copying designer";
  // Created right after the start: each ASSERT below leaves the test at once, and the copier would
  // otherwise keep waiting for its input.
  QuitOnLeave endCopier(*copier);
  std::string line;
  // Blocks until the copier has filled the clipboard, so the paster is not started before there is
  // something to paste.
  ASSERT_TRUE(copier->ReadOutputLine(&line)) << "the copying designer ended before copying";
  ASSERT_EQ(line, "kopiert");

  auto paster = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("morv_clipboard_paster")), options);
  ASSERT_TRUE(paster.has_value()) << "cannot start the pasting designer";
  std::vector<std::string> output;
  std::string shown;
  // The output is read to its end before waiting for the exit, because a child that fills the pipe
  // would block and not finish.
  while (paster->ReadOutputLine(&line)) {
    output.push_back(line);
    shown += line + "\n";
  }
  ASSERT_EQ(paster->Wait(platform::Milliseconds{60000}), platform::WaitResult::kSignalled);
  EXPECT_EQ(paster->ExitCode(), 0) << shown;
  ASSERT_EQ(output.size(), 4u) << shown;
  EXPECT_EQ(output[0], "eingefuegt 2");
  ASSERT_TRUE(output[1].starts_with("Symbol ")) << shown;
  // Cuts off "Symbol " with its space, 7 characters. The new name is not fixed in advance, so the
  // formula is compared with whatever name the paster reports.
  const std::string symbol = output[1].substr(7);
  EXPECT_NE(symbol, "KUNR") << "renamed: the mask already has a KUNR";
  EXPECT_EQ(output[2], "Formel " + symbol + " = " + symbol + " + 1;");
  EXPECT_EQ(output[3], "Breite 200") << "1/1000 inch became 1/100 inch";

  // The copier served every request and quits when asked.
  copier->CloseInput();
  // This ends the copier in the ordinary way and checks its exit code; QuitOnLeave then finds it
  // ended and does nothing.
  ASSERT_EQ(copier->Wait(platform::Milliseconds{20000}), platform::WaitResult::kSignalled);
  EXPECT_EQ(copier->ExitCode(), 0);
}

}  // namespace
