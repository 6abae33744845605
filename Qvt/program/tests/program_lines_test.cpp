// A document's lines in the runtime program, through QvtMain under offscreen Qt on the
// demo installation: "Belege" opened for its document function, a stored document read
// and changed, its lines entered (the line-item window opens beside the mask window), a
// free article line keyed in the window's in-place editor field by field, a text line
// and two pasted lines after it, the lines left with OK and the document stored with
// the new lines. The window is kept as the screenshots qvt_line_item_editing.png and
// qvt_line_items.png. With cost centres added to the installation as the second line
// file, a line keyed without keys is chosen in the cost centres' maintenance and stored
// with the centre's number. A program ended with the lines open leaves no application
// behind for the next program in the process. The plain maintenance of the document heads
// (no document) reaches a record's lines with " POS." and comes back to its pages; with
// "papossuche" an article keyed again makes its line current.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/auto_destruct.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/keys/key_field_editor.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/program/tests/stored_lines.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_group_table.h"
#include "Qvtappl/print/print_item.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "examples/demo_installation/document_layouts.h"
#include "examples/demo_installation/form_layouts.h"
#include "examples/demo_installation/table_layouts.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace {

using namespace std::chrono_literals;

constexpr int kCommandSource = 1;   // a key command from the keyboard




bool WaitForLines(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

using programtest::LinesAppPtr;
using programtest::OpenBelegeApp;
using programtest::StoredDemoLines;
using programtest::StoredPosLine;

// Stores document number of document function 1 with the lines (names).
void StoreDemoDocument(const char* number, const std::vector<std::string>& names) {
  LinesAppPtr app = OpenBelegeApp();
  ASSERT_NE(app, nullptr);
  QVTMask* head = app->Files().MaskAt(1);
  QVTMask* positions = app->Files().RoleMask(kRolePositions);
  head->clearbuf();
  head->Invalidate();
  *head->FieldLink("bknr") = number;
  *head->FieldLink("bkart") = "1";
  positions->Lines().Clear();
  std::int32_t n = 0;
  for (const std::string& name : names) {
    positions->clearbuf();
    positions->SetRecType(0);
    *positions->FieldLink("bpart") = "a";
    *positions->FieldLink("bpname") = name.c_str();
    positions->Lines().Write(++n);
  }
  positions->Lines().SetCount(n);
  app->Positions().WriteX(n);
  head->Write();
  head->UnLockCurrent();
}

// The windows and the maintenance of a document whose lines were entered.
struct DocumentLines {
  AppWindow* window = nullptr;
  QVTVerw* verw = nullptr;
  QVTPosWnd* lines = nullptr;
  bool Idle() const {
    return WaitForLines([this] { return window->GetPendingCount() == 0; });
  }
};

// "Belege" opened for its document function, the stored document number read, changed
// and its lines entered: the line window opens beside the mask window with the focus.
void EnterDocumentLines(CMainFrame& frame, const char* documentNumber, DocumentLines& opened) {
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  for (const AppRecord& entry : applications)
    if (entry.name == "Belege") frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
  ASSERT_TRUE(WaitForLines([&] { return programtest::FindSubWindow<AppWindow>(frame) != nullptr; }));
  AppWindow* window = programtest::FindSubWindow<AppWindow>(frame);
  opened.window = window;
  frame.showNormal();
  frame.resize(1920, 900);
  auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  ASSERT_NE(verw, nullptr);
  opened.verw = verw;
  ASSERT_TRUE(WaitForLines([&] { return window->isVisible() && verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(opened.Idle());

  // The program has attached the documents library to the maintenance it opened.
  EXPECT_NE(qvtdocs::OperationsOf(*verw), nullptr);
  // The document function's tab, then the stored document by its number.
  verw->Links().Reports()->OnFunctionTab(2, 1);
  ASSERT_TRUE(WaitForLines([&] { return verw->Mode() == verwkind::kDocuments && window->GetPendingCount() == 0; }));
  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  ASSERT_NE(number, nullptr);
  frame.Area().setActiveSubWindow(window);
  number->setFocus();
  QTest::keyClicks(number, documentNumber);
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] { return verw->Record().status == 2; }));
  ASSERT_TRUE(opened.Idle());
  // The stored lines show as the document is read, beside it, which keeps the keyboard.
  QVTPosWnd* stored = nullptr;
  ASSERT_TRUE(WaitForLines([&] {
    stored = programtest::FindSubWindow<QVTPosWnd>(frame);
    return stored != nullptr && stored->isVisible() && stored->Shown().count > 0;
  })) << "the stored lines do not show when the document is read";
  EXPECT_EQ(verw->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(frame.Area().activeSubWindow(), window);
  window->OnKeyCommand(kCommandSource, shellcmd::kChange);
  ASSERT_TRUE(WaitForLines([&] { return verw->State().Mode() == verwmode::kDocument; }));
  ASSERT_TRUE(opened.Idle());

  // The lines: the window opens beside the mask window and takes the focus.
  window->OnKeyCommand(kCommandSource, shellcmd::kLines);
  ASSERT_TRUE(WaitForLines([&] { return verw->State().Mode() == verwmode::kLines; }));
  QVTPosWnd* lines = nullptr;
  ASSERT_TRUE(WaitForLines([&] {
    lines = programtest::FindSubWindow<QVTPosWnd>(frame);
    return lines != nullptr && lines->isVisible() && lines->InPlaceEditor() != nullptr &&
           frame.Area().activeSubWindow() == lines;
  }));
  opened.lines = lines;
}

// Enter through the line's remaining fields until the line is stored.
void FinishTheLine(const DocumentLines& opened, QVTPosWnd& lines) {
  for (int field = 0; field < 6 && opened.verw->State().Mode() == verwmode::kLineField; ++field) {
    ASSERT_TRUE(WaitForLines([&] { return lines.InPlaceEditor() != nullptr; }));
    QTest::keyClick(lines.InPlaceEditor(), Qt::Key_Return);
    ASSERT_TRUE(opened.Idle());
  }
}

// OK leaves the lines for the document's close; OK there stores it.
void StoreTheDocument(CMainFrame& frame, const DocumentLines& opened) {
  opened.window->OnKeyCommand(kCommandSource, shellcmd::kOk);
  ASSERT_TRUE(WaitForLines([&] { return opened.verw->State().Mode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(opened.Idle());
  EXPECT_EQ(frame.Area().activeSubWindow(), opened.window);
  opened.window->OnKeyCommand(kCommandSource, shellcmd::kOk);
  ASSERT_TRUE(WaitForLines([&] { return opened.verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(opened.Idle());
}

// Everything a person does with the document's lines, while the program's loop runs.
void UseTheLines(CMainFrame& frame) {
  DocumentLines opened;
  EnterDocumentLines(frame, "500", opened);
  if (::testing::Test::HasFatalFailure()) return;
  AppWindow* window = opened.window;
  QVTVerw* verw = opened.verw;
  QVTPosWnd* lines = opened.lines;
  auto idle = [&] { return opened.Idle(); };
  EXPECT_EQ(lines->windowTitle().toStdString().find(window->windowTitle().toStdString()), 0u);
  EXPECT_TRUE(lines->windowTitle().endsWith(QStringLiteral(" - Positionen")));
  EXPECT_GE(lines->geometry().left(), window->geometry().right()) << "beside the mask window";
  EXPECT_EQ(lines->Shown().count, 2);
  EXPECT_EQ(lines->Shown().currentRow, 3);  // the new line behind the two
  // The columns of the mask's line group behind the key: name, quantity, price, tax key
  // and amount.
  ASSERT_EQ(lines->Columns().size(), 6u);
  for (std::size_t i = 1; i < lines->Columns().size(); ++i) EXPECT_LT(lines->Columns()[i - 1].left, lines->Columns()[i].left);

  // A free article line ("f"), its name, quantity and price keyed field by field.
  auto key = [&](const char* text, const std::function<bool()>& then) {
    QLineEdit* editor = lines->InPlaceEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitForLines([&] { return then() && window->GetPendingCount() == 0; }));
  };
  key("f", [&] { return verw->State().Mode() == verwmode::kLineField && lines->Shown().field == 1; });
  key("Schrauben", [&] { return lines->Shown().field == 2; });
  key("12", [&] { return lines->Shown().field == 3; });
  QTest::keyClicks(lines->InPlaceEditor(), "0.50");
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_line_item_editing"));
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(idle());
  FinishTheLine(opened, *lines);
  ASSERT_TRUE(WaitForLines([&] { return verw->State().Mode() == verwmode::kLines && lines->Shown().count == 3; }));
  ASSERT_TRUE(idle());
  ASSERT_TRUE(lines->Shown().rows[2].has_value());
  EXPECT_EQ(lines->Shown().rows[2]->Key(), "f");
  // "T": text lines one after the other in the editor across the text column, until
  // Escape. Enter goes on in the text's second line, which left empty ends the text.
  key("T", [&] { return verw->State().Mode() == verwmode::kTextLine; });
  key("Lieferung frei Haus", [&] { return lines->Shown().field == 2 && verw->State().Mode() == verwmode::kTextLine; });
  key("", [&] { return lines->Shown().count == 4 && verw->State().Mode() == verwmode::kTextLine; });
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Escape);
  ASSERT_TRUE(WaitForLines([&] { return verw->State().Mode() == verwmode::kLines && window->GetPendingCount() == 0; }));
  ASSERT_TRUE(lines->Shown().rows[3].has_value());
  EXPECT_TRUE(lines->Shown().rows[3]->IsText());
  EXPECT_EQ(lines->Shown().rows[3]->Text().rfind("Lieferung frei Haus", 0), 0u);
  // Two lines pasted from the clipboard with Ctrl+V become text lines (request 7): the
  // frame's paste accelerator leaves them to the line window that has the focus.
  QApplication::clipboard()->setText(QStringLiteral("Zahlbar sofort\r\nohne Abzug"));
  ASSERT_NE(lines->InPlaceEditor(), nullptr);
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  lines->InPlaceEditor()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), lines->InPlaceEditor());
  QTest::keyClick(frame.windowHandle(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(WaitForLines([&] { return lines->Shown().count == 6 && window->GetPendingCount() == 0; }));
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_line_items"));

  StoreTheDocument(frame, opened);
  frame.close();
}

class ProgramLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programtest::PrepareProgramTest();
    // A test before may have left masks open on the tables of its own installation, where
    // the documents this one stores would go.
    ClearQVTMaskCache();
  }
  // Runs the program on the installation as the demo user while use drives its frame.
  void RunProgram(void (*use)(CMainFrame&)) {
    ClearQVTMaskCache();
    installation_.WriteHandOver("demo");
    bool used = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      CMainFrame* frame = programtest::FindTopLevel<CMainFrame>();
      if (frame == nullptr || !frame->windowTitle().contains(QStringLiteral("Demo Benutzer"))) return;
      driver.stop();
      used = true;
      use(*frame);
      if (frame->isVisible()) frame->close();
      // A failure that left a document open keeps the frame: the program ends anyway.
      if (frame->isVisible()) QCoreApplication::exit(1);
    });
    // The demo books the document with its own rule ("bk01.bu"): no box comes up on the
    // change or the close. One that does is answered, so that the run ends, and counted.
    std::vector<std::string> boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        std::string text;
        for (QLabel* label : box->findChildren<QLabel*>()) text += label->text().toStdString();
        boxes.push_back(text);
        box->accept();
      }
    });
    driver.start(20);
    answer.start(50);
    const std::string option = "/D:" + installation_.Folder();
    const char* argv[] = {"qvt", option.c_str()};
    EXPECT_EQ(QvtMain(2, const_cast<char**>(argv)), 0);
    ASSERT_TRUE(used);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
  }
  programtest::DemoInstallation installation_;
};

TEST_F(ProgramLinesTest, ALineKeyedInTheLineWindowIsStoredWithTheDocument) {
  demo::UseInstallation(installation_.Folder());
  StoreDemoDocument("500", {"Muttern", "Scheiben"});
  RunProgram(UseTheLines);
  if (HasFatalFailure()) return;
  demo::UseInstallation(installation_.Folder());
  const std::vector<StoredPosLine> stored = StoredDemoLines("500");
  ASSERT_EQ(stored.size(), 6u);
  EXPECT_EQ(stored[0].name, "Muttern");
  EXPECT_EQ(stored[1].name, "Scheiben");
  EXPECT_EQ(stored[2].key, "f");
  EXPECT_EQ(stored[2].name, "Schrauben");
  EXPECT_TRUE(stored[3].text);
  EXPECT_EQ(stored[3].name, "Lieferung frei Haus");
  EXPECT_EQ(stored[4].name, "Zahlbar sofort");
  EXPECT_EQ(stored[5].name, "ohne Abzug");
  EXPECT_TRUE(stored[5].text);
}

// The cost centres as the second line file of "Belege": their table "KS" (number and
// name) at file identity 31 with the maintenance "Kostenstellen" and its screen mask, the
// position field "bpks" (job 132) taking the centre's number and "bpname" its name (both
// flagged to take their reference's text).
void AddCostCentres(const std::string& installation) {
  const std::string forms = installation + "/Formular";
  demo::WriteTableDefinition(
      demo::TableLayout{"KS", "Kostenstellen", {{"ksnr", "Nummer", 8, 8}, {"ksname", "Bezeichnung", 20, 8}}, {{{1}, 0}}},
      forms);
  demo::TableLayout head = demo::DocumentHeadLayout();
  head.tablesText += "\r\nks:31";
  head.specialText += "\r\n132,bpks";
  demo::WriteTableDefinition(head, forms);
  constexpr std::uint32_t kTakesReference = 0x400;
  demo::TableLayout positions = demo::DocumentPositionLayout();
  for (demo::Column& column : positions.columns) {
    if (std::string(column.symbol) != "bpname") continue;
    column.flags |= kTakesReference;
    column.reference = "ksname";
  }
  positions.columns.push_back({"bpks", "Kostenstelle", 8, 8, kTakesReference, "ksnr"});
  demo::WriteTableDefinition(positions, forms);

  QVTPrintDoc mask;
  mask.SetDesignerDocument(true);
  mask.SetShortName("ks");
  mask.SetTitle("Kostenstellen");
  mask.SetGroupTableKind(kGroupTableScreenMask);
  mask.Compilation().SetCompiled(true);
  auto page = std::make_unique<CPrintGroup>();
  page->SetID(kGroupScreenPage);
  page->SetSymbol("zzseite");
  page->Frame().SetRect({0, -900, 8000, 0});
  page->SetGroupFlags(0x28);
  page->SetOrder(10);
  std::int32_t top = -300;
  for (const auto& [symbol, length] : {std::pair{"ksnr", 8}, std::pair{"ksname", 20}}) {
    auto item = std::make_unique<CPrintEdit>();
    item->SetSymbol(std::string("zz") + symbol);
    item->Binding().SetReference(symbol);
    item->GetValue().SetLaTy(length, 8);
    item->Frame().SetRect({2200, top - 200, 2200 + 150 * length, top});
    item->Flags().SetFlag(kItemEditable);
    page->AddItem(std::move(item));
    top -= 300;
  }
  mask.AddGroup(std::move(page));
  mask.FixUpLoaded();
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    mask.serialize(store, persistent::storing);
  }
  std::ofstream out(forms + "/KS.ms", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  ASSERT_TRUE(out.good());

  demo::UseInstallation(installation);
  QVTMask centres(0, nullptr);
  centres.Open("KS", "", false);
  for (const auto& [number, name] : {std::pair{"K100", "Vertrieb"}, std::pair{"K200", "Lager"}}) {
    centres.Invalidate();
    *centres.FieldLink("ksnr") = number;
    *centres.FieldLink("ksname") = name;
    centres.Write();
  }
  AppRecordLink applications;
  CString application = "KS", program, name = "Kostenstellen", form, comment = "Kostenstellenverwaltung";
  applications.Register(1, application, program, 1, name, form, comment, 0, 0);
}

// Enter on the new line with neither line key nor cost centre opens the cost centres'
// maintenance; the centre found there by its number and taken with OK becomes the line.
void KeyALineByItsCostCentre(CMainFrame& frame) {
  DocumentLines opened;
  EnterDocumentLines(frame, "501", opened);
  if (::testing::Test::HasFatalFailure()) return;
  QVTPosWnd* lines = opened.lines;
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  AppWindow* centres = nullptr;
  ASSERT_TRUE(WaitForLines([&] {
    for (QMdiSubWindow* window : frame.Area().subWindowList())
      if (auto* found = dynamic_cast<AppWindow*>(window); found != nullptr && found != opened.window && found->isVisible())
        centres = found;
    return centres != nullptr;
  }));
  auto* maintenance = dynamic_cast<QVTVerw*>(centres->GetApp()->Running());
  ASSERT_NE(maintenance, nullptr);
  // Started for the lines with the second line file's result code.
  ASSERT_TRUE(WaitForLines([&] {
    return maintenance->Caller().ResultCode() == 195 && maintenance->State().Mode() == verwmode::kKeyEntry &&
           centres->GetPendingCount() == 0;
  }));
  EXPECT_EQ(opened.verw->State().Mode(), verwmode::kLines);
  auto* controls = dynamic_cast<WindowPageControls*>(centres->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzksnr"));
  ASSERT_NE(number, nullptr);
  frame.Area().setActiveSubWindow(centres);
  number->setFocus();
  QTest::keyClicks(number, "K100");
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] { return maintenance->Record().status == 2 && centres->GetPendingCount() == 0; }));
  centres->OnKeyCommand(kCommandSource, shellcmd::kOk);

  // Back in the lines: the centre's name is the line's, its fields are edited.
  ASSERT_TRUE(WaitForLines([&] {
    return opened.verw->State().Mode() == verwmode::kLineField && lines->Shown().field == 1 &&
           opened.window->GetPendingCount() == 0;
  }));
  ASSERT_TRUE(lines->Shown().rows[1].has_value());
  EXPECT_EQ(lines->Shown().rows[1]->Text().rfind("Vertrieb", 0), 0u);
  ASSERT_TRUE(WaitForLines([&] { return lines->InPlaceEditor() != nullptr; }));
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] { return lines->Shown().field == 2 && opened.window->GetPendingCount() == 0; }));
  QTest::keyClicks(lines->InPlaceEditor(), "12");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(opened.Idle());
  FinishTheLine(opened, *lines);
  ASSERT_TRUE(WaitForLines([&] {
    return opened.verw->State().Mode() == verwmode::kLines && lines->Shown().count == 2 &&
           opened.window->GetPendingCount() == 0;
  }));
  StoreTheDocument(frame, opened);
  frame.close();
}

TEST_F(ProgramLinesTest, ALineIsKeyedByTheCostCentreChosenInItsMaintenance) {
  AddCostCentres(installation_.Folder());
  if (HasFatalFailure()) return;
  // Not the folder or the open tables an earlier program of the process left.
  demo::UseInstallation(installation_.Folder());
  ClearQVTMaskCache();
  StoreDemoDocument("501", {"Muttern"});
  RunProgram(KeyALineByItsCostCentre);
  if (HasFatalFailure()) return;
  demo::UseInstallation(installation_.Folder());
  const std::vector<StoredPosLine> stored = StoredDemoLines("501");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].name, "Muttern");
  EXPECT_EQ(stored[1].key, "");
  EXPECT_EQ(stored[1].name, "Vertrieb");
  EXPECT_EQ(stored[1].centre, "K100");
}

// The compiled image of a DURVO program.
std::vector<std::uint8_t> CompiledProgram(const std::string& source) {
  dvclib::Compiler().total_errors = 0;
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("BK.DV", source, &image);
  dvclib::CloseErrorFile();
  dvclib::Compiler().total_errors = 0;
  EXPECT_TRUE(ok) << source;
  return image;
}

constexpr std::int32_t kHookEnterPosition = 6;

// The documents' mask as the demo ships it (its key editor group chooses a document by
// its number; any document's lines may be taken over), with a key editor hook: a new
// line's key asks for a document in the key editor and the head's customer name tells
// what the key editor answered.
void AddKeyEditorHook(const std::string& installation) {
  std::unique_ptr<QVTPrintDoc> mask = demo::DocumentScreenMask();
  mask->Hooks().AddHook(DurvoHook(kHookEnterPosition, "bk@Position"));
  mask->Compilation().SetImage(CompiledProgram(
      "INT bk@OnPosLoadBelegCheck() { RETURN 0; }\r\n"
      "CLOAD \"DvApp.dll\";\r\n"
      "FUNCTION CCALL INT DVAppKeyEditor(INT A, STRING T, INT N);\r\n"
      "EXTERN DBFIELD bkname;\r\n"
      "INT bk@Position() { INT R; R = DVAppKeyEditor(DBGETAPP(), \"BK\", 0); bkname = \"Gewaehlt \" + ITOS(R); "
      "RETURN 0; }\r\n"));
  mask->FixUpLoaded();
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    mask->serialize(store, persistent::storing);
  }
  std::ofstream out(installation + "/Formular/BK.ms", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  ASSERT_TRUE(out.good());
}

// "L" on the new line asks for the lines of another document: the documents' key editor
// opens in its key field editor window; the person keys the document's number, reads it
// and takes it with OK, and its lines come after the document's own.
void TakeOverTheLinesOfAnotherDocument(CMainFrame& frame) {
  DocumentLines opened;
  EnterDocumentLines(frame, "504", opened);
  if (::testing::Test::HasFatalFailure()) return;
  QVTPosWnd* lines = opened.lines;
  QTest::keyClicks(lines->InPlaceEditor(), "L");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  KeyFieldEditorWindow* editor = nullptr;
  ASSERT_TRUE(WaitForLines([&] {
    editor = programtest::FindSubWindow<KeyFieldEditorWindow>(frame);
    return editor != nullptr && editor->isVisible();
  }));
  QPointer<KeyFieldEditorWindow> editorWindow(editor);
  auto* documents = dynamic_cast<QVTVerw*>(editor->GetApp()->Running());
  ASSERT_NE(documents, nullptr);
  ASSERT_TRUE(WaitForLines([&] {
    return documents->State().Mode() == verwmode::kKeyEditor && editor->GetPendingCount() == 0;
  }));
  ASSERT_TRUE(WaitForLines([&] { return opened.verw->State().Mode() == verwmode::kLoadLines; }));
  EXPECT_FALSE(editor->Tabs()->isVisible());
  EXPECT_EQ(editor->Editor().CurrentKey(), 1);
  auto* controls = dynamic_cast<WindowPageControls*>(editor->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzsbknr"));
  ASSERT_NE(number, nullptr);
  // The key editor put the focus into its key field.
  ASSERT_TRUE(WaitForLines([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(editor);
    if (!number->hasFocus()) number->setFocus();
    return number->hasFocus();
  }));
  // Tab and Shift+Tab step to the next and the previous key; the documents have only the
  // one, so each beeps and the editor stays on it.
  {
    int beeps = 0;
    const auto previous = qvtwin::SetBeepHook([&beeps] { ++beeps; });
    QTest::keyClick(number, Qt::Key_Tab);
    QTest::keyClick(number, Qt::Key_Backtab, Qt::ShiftModifier);  // as Shift+Tab comes
    qvtwin::SetBeepHook(previous);
    EXPECT_EQ(beeps, 2);
  }
  EXPECT_EQ(editor->Editor().CurrentKey(), 1);
  EXPECT_TRUE(number->hasFocus());
  QTest::keyClicks(number, "503");
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] { return documents->Record().status == 2 && editor->GetPendingCount() == 0; }));
  QApplication::processEvents();
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_key_editor"));
  const int ok = programtest::ButtonOf(*editor->FKeys(), "OK");
  ASSERT_NE(ok, 0);
  QTest::mouseClick(editor->FKeys()->Button(ok), Qt::LeftButton);
  ASSERT_TRUE(WaitForLines([&] { return editorWindow.isNull() || !editorWindow->isVisible(); }));
  ASSERT_TRUE(WaitForLines([&] {
    return opened.verw->State().Mode() == verwmode::kLines && lines->Shown().count == 3 &&
           opened.window->GetPendingCount() == 0;
  }));

  // A key editor that is not wanted goes with "Schließen": the lines stay as they were.
  ASSERT_TRUE(WaitForLines([&] { return lines->InPlaceEditor() != nullptr; }));
  QTest::keyClicks(lines->InPlaceEditor(), "L");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] {
    editor = programtest::FindSubWindow<KeyFieldEditorWindow>(frame);
    return editor != nullptr && editor->isVisible() && editor->GetPendingCount() == 0 &&
           opened.verw->State().Mode() == verwmode::kLoadLines;
  }));
  editorWindow = editor;
  frame.Area().setActiveSubWindow(editor);
  ASSERT_TRUE(WaitForLines([&] { return frame.ActiveAppWindow() == editor; }));
  frame.ExecuteCommand(kCmdClose);
  ASSERT_TRUE(WaitForLines([&] { return editorWindow.isNull() || !editorWindow->isVisible(); }));
  ASSERT_TRUE(WaitForLines([&] {
    return opened.verw->State().Mode() == verwmode::kLines && opened.window->GetPendingCount() == 0;
  }));
  EXPECT_EQ(lines->Shown().count, 3);
  StoreTheDocument(frame, opened);
  frame.close();
}

TEST_F(ProgramLinesTest, LInTheLinesTakesOverTheLinesOfTheDocumentChosenInTheKeyEditor) {
  demo::UseInstallation(installation_.Folder());
  ClearQVTMaskCache();
  StoreDemoDocument("503", {"Muttern", "Scheiben"});
  StoreDemoDocument("504", {"Bolzen"});
  RunProgram(TakeOverTheLinesOfAnotherDocument);
  if (HasFatalFailure()) return;
  demo::UseInstallation(installation_.Folder());
  const std::vector<StoredPosLine> stored = StoredDemoLines("504");
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].name, "Bolzen");
  EXPECT_EQ(stored[1].name, "Muttern");
  EXPECT_EQ(stored[2].name, "Scheiben");
}

// The new line's key runs the hook that asks for a document in the key editor and waits
// for it: the person chooses document 503 there, the hook goes on with the key editor's
// answer, and the chosen document's link waits for the script on the record-link stack.
void AHookAsksTheKeyEditor(CMainFrame& frame) {
  DocumentLines opened;
  EnterDocumentLines(frame, "505", opened);
  if (::testing::Test::HasFatalFailure()) return;
  QVTPosWnd* lines = opened.lines;
  QTest::keyClicks(lines->InPlaceEditor(), "f");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  KeyFieldEditorWindow* editor = nullptr;
  ASSERT_TRUE(WaitForLines([&] {
    editor = programtest::FindSubWindow<KeyFieldEditorWindow>(frame);
    return editor != nullptr && editor->isVisible() && editor->GetPendingCount() == 0;
  }));
  QPointer<KeyFieldEditorWindow> editorWindow(editor);
  auto* documents = dynamic_cast<QVTVerw*>(editor->GetApp()->Running());
  ASSERT_NE(documents, nullptr);
  ASSERT_TRUE(WaitForLines([&] {
    return documents->State().Mode() == verwmode::kKeyEditor && editor->GetPendingCount() == 0;
  }));
  EXPECT_EQ(opened.verw->State().Mode(), verwmode::kWaitKeyEditor) << "the hook waits";
  auto* controls = dynamic_cast<WindowPageControls*>(editor->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzsbknr"));
  ASSERT_NE(number, nullptr);
  ASSERT_TRUE(WaitForLines([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(editor);
    if (!number->hasFocus()) number->setFocus();
    return number->hasFocus();
  }));
  QTest::keyClicks(number, "503");
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] { return documents->Record().status == 2 && editor->GetPendingCount() == 0; }));
  const int ok = programtest::ButtonOf(*editor->FKeys(), "OK");
  ASSERT_NE(ok, 0);
  QTest::mouseClick(editor->FKeys()->Button(ok), Qt::LeftButton);
  ASSERT_TRUE(WaitForLines([&] { return editorWindow.isNull() || !editorWindow->isVisible(); }));
  // The hook went on: the line's fields are edited.
  ASSERT_TRUE(WaitForLines([&] {
    return opened.verw->State().Mode() == verwmode::kLineField && lines->Shown().field == 1 &&
           opened.window->GetPendingCount() == 0;
  }));
  const DField* name = opened.verw->Files().MaskAt(1)->FieldLink("bkname");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name->GetData()).rfind("Gewaehlt 1", 0), 0u) << name->GetData();
  EXPECT_EQ(opened.verw->RecordLinks().Count(), 1);
  // The person goes on with the line in the line window.
  ASSERT_TRUE(WaitForLines([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(lines);
    return lines->InPlaceEditor() != nullptr && frame.Area().activeSubWindow() == lines;
  }));
  QTest::keyClicks(lines->InPlaceEditor(), "Schrauben");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] { return lines->Shown().field == 2 && opened.window->GetPendingCount() == 0; }));
  QTest::keyClicks(lines->InPlaceEditor(), "12");
  // Enter through the line's further fields finishes it.
  for (int field = 0; field < 8 && opened.verw->State().Mode() == verwmode::kLineField; ++field) {
    ASSERT_TRUE(WaitForLines([&] { return lines->InPlaceEditor() != nullptr; }));
    QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
    ASSERT_TRUE(WaitForLines([&] { return opened.window->GetPendingCount() == 0; }));
  }
  ASSERT_TRUE(WaitForLines([&] {
    return opened.verw->State().Mode() == verwmode::kLines && lines->Shown().count == 2 &&
           opened.window->GetPendingCount() == 0;
  }));
  StoreTheDocument(frame, opened);
  frame.close();
}

TEST_F(ProgramLinesTest, AHookCallingTheKeyEditorWaitsForTheChoice) {
  AddKeyEditorHook(installation_.Folder());
  if (HasFatalFailure()) return;
  demo::UseInstallation(installation_.Folder());
  ClearQVTMaskCache();
  StoreDemoDocument("503", {"Muttern", "Scheiben"});
  StoreDemoDocument("505", {"Bolzen"});
  RunProgram(AHookAsksTheKeyEditor);
  if (HasFatalFailure()) return;
  demo::UseInstallation(installation_.Folder());
  const std::vector<StoredPosLine> stored = StoredDemoLines("505");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].name, "Schrauben");
}

// A program that ends while a document's lines are open (its loop quit, its frame torn
// down with the windows that never got their close) leaves no application behind: the
// next program in the process closes everything without reaching the windows of the
// first.
TEST_F(ProgramLinesTest, AProgramEndedWithTheLinesOpenLeavesNothingForTheNextProgram) {
  ASSERT_EQ(ObjectRegistry::Instance().Count(), 0);
  // A box would keep the worker waiting for the GUI thread: answered, and its text kept.
  std::vector<std::string> boxes;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&boxes] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      for (QLabel* label : box->findChildren<QLabel*>()) boxes.push_back(label->text().toStdString());
      box->reject();
    }
  });
  answer.start(50);
  {
    installation_.WriteHandOver("demo");
    QvtProgram first;
    ASSERT_TRUE(first.InitInstance("qvt /D:" + installation_.Folder()));
    // Stored in the data folder of the program's firm.
    StoreDemoDocument("502", {"Muttern"});
    ClearQVTMaskCache();
    DocumentLines opened;
    ASSERT_NO_FATAL_FAILURE(EnterDocumentLines(*first.Frame(), "502", opened));
    ASSERT_GT(ObjectRegistry::Instance().Count(), 0);
    // The program's end lets the windows go before the tables shut down.
    first.ExitInstance();
    EXPECT_EQ(ObjectRegistry::Instance().Count(), 0) << "an application outlived its program";
  }

  installation_.WriteHandOver("demo");
  QvtProgram second;
  ASSERT_TRUE(second.InitInstance("qvt /D:" + installation_.Folder()));
  CMainFrame& frame = *second.Frame();
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  for (const AppRecord& entry : applications)
    if (entry.name == "Belege") frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
  ASSERT_TRUE(WaitForLines([&] {
    AppWindow* window = programtest::FindSubWindow<AppWindow>(frame);
    return window != nullptr && window->isVisible() && window->GetPendingCount() == 0;
  }));
  frame.close();
  EXPECT_TRUE(WaitForLines([&] { return !frame.isVisible(); }));
  second.ExitInstance();
  EXPECT_EQ(ObjectRegistry::Instance().Count(), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// The F key whose button on the window's function-key bar shows label; fails without one.
Qt::Key FunctionKeyOf(AppWindow& window, const char* label) {
  const int button = programtest::ButtonOf(*window.FKeys(), label);
  EXPECT_GT(button, 0) << "no " << label << " on the function-key bar";
  return static_cast<Qt::Key>(Qt::Key_F1 + std::max(button, 1) - 1);
}

// "Belege" opened without choosing its document function is the plain maintenance of the
// document heads, an application that is no document and has lines: a stored head read
// and changed with its F key, " POS." shows its lines in the line window, where they are
// not keyed, and Escape there goes back to the head's pages, where Escape ends the change.
void SeeTheLinesOfAPlainRecord(CMainFrame& frame) {
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  for (const AppRecord& entry : applications)
    if (entry.name == "Belege")
      frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
  AppWindow* window = nullptr;
  ASSERT_TRUE(WaitForLines([&] { return (window = programtest::FindSubWindow<AppWindow>(frame)) != nullptr; }));
  auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  ASSERT_NE(verw, nullptr);
  ASSERT_TRUE(WaitForLines([&] {
    return window->isVisible() && verw->State().Mode() == verwmode::kKeyEntry && window->GetPendingCount() == 0;
  }));
  EXPECT_EQ(verw->Mode(), verwkind::kPlain);
  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  ASSERT_NE(number, nullptr);
  frame.Area().setActiveSubWindow(window);
  ASSERT_TRUE(WaitForLines([&] {
    number->setFocus();
    return number->hasFocus();
  }));
  QTest::keyClicks(number, "506");
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] { return verw->Record().status == 2 && window->GetPendingCount() == 0; }));
  QTest::keyClick(QApplication::focusWidget(), FunctionKeyOf(*window, "ND."));  // " ÄND."
  ASSERT_TRUE(WaitForLines([&] { return verw->State().Mode() == verwmode::kDataEntry && window->GetPendingCount() == 0; }));

  QTest::keyClick(QApplication::focusWidget(), FunctionKeyOf(*window, "POS."));
  QVTPosWnd* lines = nullptr;
  ASSERT_TRUE(WaitForLines([&] {
    lines = programtest::FindSubWindow<QVTPosWnd>(frame);
    return verw->State().Mode() == verwmode::kLines && lines != nullptr && lines->isVisible() &&
           lines->InPlaceEditor() != nullptr && window->GetPendingCount() == 0;
  }));
  EXPECT_EQ(lines->Shown().count, 2);
  ASSERT_TRUE(lines->Shown().rows[0].has_value());
  EXPECT_EQ(lines->Shown().rows[0]->Text().rfind("Muttern", 0), 0u);
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_plain_record_lines"));
  // The line window is listed in "Fenster" beside the mask window.
  EXPECT_TRUE(programtest::InWindowMenu(frame, lines->windowTitle())) << "the line window is not in the window list";
  // No line is keyed here: Enter beeps and the lines stay.
  {
    std::atomic<int> beeps{0};  // the worker beeps
    const auto previous = qvtwin::SetBeepHook([&beeps] { ++beeps; });
    QTest::keyClicks(lines->InPlaceEditor(), "f");
    QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
    ASSERT_TRUE(WaitForLines([&] { return beeps > 0 && window->GetPendingCount() == 0; }));
    qvtwin::SetBeepHook(previous);
  }
  EXPECT_EQ(verw->State().Mode(), verwmode::kLines);
  EXPECT_EQ(lines->Shown().count, 2);

  // Escape goes back to the head's first page in data entry, its window active again.
  ASSERT_TRUE(WaitForLines([&] { return lines->InPlaceEditor() != nullptr; }));
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Escape);
  ASSERT_TRUE(WaitForLines([&] {
    return verw->State().Mode() == verwmode::kDataEntry && window->GetPendingCount() == 0 &&
           frame.Area().activeSubWindow() == window;
  }));
  EXPECT_EQ(verw->Record().pageIndex, 1);
  EXPECT_NE(programtest::ButtonOf(*window->FKeys(), "POS."), 0);
  // The lines may be seen again; Escape in the head ends the change unchanged.
  QTest::keyClick(QApplication::focusWidget(), FunctionKeyOf(*window, "POS."));
  ASSERT_TRUE(WaitForLines([&] { return verw->State().Mode() == verwmode::kLines && window->GetPendingCount() == 0; }));
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Escape);
  ASSERT_TRUE(WaitForLines([&] { return verw->State().Mode() == verwmode::kDataEntry && window->GetPendingCount() == 0; }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(WaitForLines([&] { return verw->State().Mode() == verwmode::kKeyEntry && window->GetPendingCount() == 0; }));
  frame.close();
}

TEST_F(ProgramLinesTest, POSInThePagesOfAnApplicationThatIsNoDocumentReachesItsLinesAndBack) {
  demo::UseInstallation(installation_.Folder());
  ClearQVTMaskCache();
  StoreDemoDocument("506", {"Muttern", "Scheiben"});
  RunProgram(SeeTheLinesOfAPlainRecord);
  if (HasFatalFailure()) return;
  demo::UseInstallation(installation_.Folder());
  EXPECT_EQ(StoredDemoLines("506").size(), 2u);
}

// With "papossuche" an article keyed again on the new line makes the line that holds it
// current: its fields are edited there, and no second line is made.
void KeyAnArticleTwice(CMainFrame& frame) {
  DocumentLines opened;
  EnterDocumentLines(frame, "507", opened);
  if (::testing::Test::HasFatalFailure()) return;
  QVTPosWnd* lines = opened.lines;
  QTest::keyClicks(lines->InPlaceEditor(), "1001");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] { return opened.verw->State().Mode() == verwmode::kLineField && opened.window->GetPendingCount() == 0; }));
  // The article's name stays; the quantity is keyed.
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] { return lines->Shown().field == 2 && opened.window->GetPendingCount() == 0; }));
  QTest::keyClicks(lines->InPlaceEditor(), "2");
  FinishTheLine(opened, *lines);
  ASSERT_TRUE(WaitForLines([&] {
    return opened.verw->State().Mode() == verwmode::kLines && lines->Shown().count == 2 &&
           lines->Shown().currentRow == 3 && opened.window->GetPendingCount() == 0;
  }));
  ASSERT_TRUE(WaitForLines([&] { return lines->InPlaceEditor() != nullptr; }));
  QTest::keyClicks(lines->InPlaceEditor(), "1001");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(WaitForLines([&] { return opened.verw->State().Mode() == verwmode::kLineField && opened.window->GetPendingCount() == 0; }));
  EXPECT_EQ(opened.verw->Lines().LineEditor()->CurrentLine(), 2);
  EXPECT_EQ(lines->Shown().count, 2);
  EXPECT_EQ(lines->Shown().firstLine + lines->Shown().currentRow - 1, 2);
  FinishTheLine(opened, *lines);
  ASSERT_TRUE(WaitForLines([&] {
    return opened.verw->State().Mode() == verwmode::kLines && lines->Shown().count == 2 &&
           opened.window->GetPendingCount() == 0;
  }));
  StoreTheDocument(frame, opened);
  frame.close();
}

TEST_F(ProgramLinesTest, WithPapossucheAnArticleKeyedAgainMakesItsLineCurrent) {
  demo::UseInstallation(installation_.Folder());
  ClearQVTMaskCache();
  {
    QVTMask articles(0, nullptr);
    articles.Open("AR", "", false);
    articles.Invalidate();
    *articles.FieldLink("arnr") = "1001";
    *articles.FieldLink("arname") = "Schraube M6";
    *articles.FieldLink("arpreis") = "0.25";
    *articles.FieldLink("arbestand") = "1000";
    articles.Write();
    QVTMask documents(0, nullptr);
    documents.Open("PA", "", false);
    documents.Invalidate();
    *documents.FieldLink("padatei") = "bk";
    *documents.FieldLink("panr") = "1";
    ASSERT_EQ(documents.Read(1, documents.FieldLink("padatei"), 0), 0);
    *documents.FieldLink("papossuche") = "1";
    documents.Write();
  }
  ClearQVTMaskCache();
  StoreDemoDocument("507", {"Muttern"});
  RunProgram(KeyAnArticleTwice);
  if (HasFatalFailure()) return;
  demo::UseInstallation(installation_.Folder());
  const std::vector<StoredPosLine> stored = StoredDemoLines("507");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].key, "1001");
  // The line edited again is booked once: the stock as if it had been keyed once.
  QVTMask articles(0, nullptr);
  articles.Open("AR", "", false);
  articles.Invalidate();
  *articles.FieldLink("arnr") = "1001";
  ASSERT_EQ(articles.Read(1, articles.FieldLink("arnr"), 0), 0);
  EXPECT_EQ(std::atol(articles.FieldLink("arbestand")->GetData()), 998);
}

}  // namespace
