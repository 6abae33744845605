// The script source editor driven as a user meets it: sources in a scratch folder opened
// in MDI frames, compiled by the compiler's file entry, the error windows "ERRS:" and F4,
// the designer's search and caret pane, and the application a "DBUSE:" text opens.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextBlock>
#include <QTest>
#include <filesystem>

#include "Dvclib/base/compiler_switches.h"
#include "dvcommon/host_codes.h"
#include "testsupport/scripted_message_boxes.h"
#include "platform/window/testing/gui_app.h"
#include "script_editor/dv_doc.h"
#include "script_editor/dv_frame.h"
#include "script_editor/dv_view.h"
#include "script_editor/tests/script_support.h"
#include "testsupport/child_process.h"

namespace morvui {
namespace {

using morvscript::testing::ReadFile;
using morvscript::testing::WriteFile;

// Answers with its own address both for the symbol KUNDE and as its object, so a test can tell by
// comparing pointers which application served a call.
class FakeApplication : public DvApplication {
 public:
  explicit FakeApplication(std::string name) : name_(std::move(name)) {}
  void* FindSymbol(const char* name) override { return std::string(name) == "KUNDE" ? this : nullptr; }
  // The literal lives as long as the program, so a document may pass the bare pointer on as a call
  // result.
  const char* FindVarType(const char*) override { return "STRING"; }
  void* Object() override { return this; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// Plays the surrounding program for a document: frames go into the test's area, and the answers a
// user or project would give are plain fields a test sets first. An empty savePath stands for a
// cancelled save.
class TestHost : public DvEditorHost {
 public:
  explicit TestHost(QMdiArea& area) : area_(area) {}
  CDVView* CreateFrame(CDVDoc& document) override { return OpenDvFrame(area_, document); }
  std::string AskSavePath(CDVDoc&) override { return savePath; }
  std::string ProjectDefines() override { return defines; }
  std::unique_ptr<DvApplication> OpenApplication(const std::string& name) override {
    // Noted before the name is judged, so refused names appear in the list too; a name missing
    // from it never reached the host.
    opened.push_back(name);
    if (name != "AB" && name != "CD") return nullptr;
    return std::make_unique<FakeApplication>(name);
  }
  std::string savePath;
  std::string defines;
  std::vector<std::string> opened;

 private:
  QMdiArea& area_;
};

// Member order matters here: the area needs the GUI application, the host keeps a reference to the
// area, and the documents are built on the host. Destruction runs the other way round, so
// documents_ has to stay behind the members it depends on.
class DvEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    old_folder_ = std::filesystem::current_path();
    // Relative names in a compile line, such as "/L:out", resolve against the current folder, so
    // each test works inside its own scratch folder.
    std::filesystem::current_path(folder_.path());
    area_.resize(900, 700);
    area_.show();
  }
  void TearDown() override {
    // The documents go while the area and the host still exist. The old folder is restored before
    // folder_ is destroyed, so the process does not stand in a folder that is being removed.
    documents_.clear();
    std::filesystem::current_path(old_folder_);
  }

  // Writes the text to disk, gives the document its frame and only then loads the file, so the
  // view is there to receive the text. The returned reference survives later calls, because the
  // vector may move its pointers but not the documents they own. Opening the same name again
  // overwrites the file.
  CDVDoc& Open(DvVariant variant, const std::string& name, const std::string& text) {
    WriteFile(folder_.File(name), text);
    documents_.push_back(std::make_unique<CDVDoc>(variant, host_));
    CDVDoc& document = *documents_.back();
    OpenDvFrame(area_, document);
    EXPECT_TRUE(document.Load(folder_.File(name)));
    return document;
  }
  void Type(CDVView& view, const QString& text) {
    // Key clicks insert at the caret, so it is moved first and the text lands behind the source.
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, text);
  }

  testsupport::TempDir folder_;
  std::filesystem::path old_folder_;
  // The fixture's members are made before the test's application exists.
  const bool gui_ = qvtwin::testing::EnsureGuiApplication() != nullptr;
  QMdiArea area_;
  TestHost host_{area_};
  ScriptedMessageBoxes boxes_;
  std::vector<std::unique_ptr<CDVDoc>> documents_;
};

TEST_F(DvEditorTest, TheCaretPaneCountsLinesAndColumnsFromOne) {
  CDVDoc& document = Open(DvVariant::kDesigner, "A.DV", "eins\nzwei\ndrei\n");
  CDVView& view = *document.SourceView();
  QString reported;
  view.SetCaretReport([&](const QString& text) { reported = text; });
  // Qt counts blocks from zero: block 2 is the third line, "drei", shown as Z:003. Three steps to
  // the right give position 3 in the line, shown as S:004.
  QTextCursor caret(view.document()->findBlockByNumber(2));
  view.setTextCursor(caret);
  EXPECT_EQ(view.CaretPaneText(), "Z:003 S:001");
  EXPECT_EQ(reported, "Z:003 S:001");
  caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
  view.setTextCursor(caret);
  EXPECT_EQ(reported, "Z:003 S:004");
  EXPECT_TRUE(view.font().fixedPitch());
}

TEST_F(DvEditorTest, TheDesignerSavesAChangedSourceThenCompilesItWithTheProjectDefines) {
  CDVDoc& document = Open(DvVariant::kDesigner, "PROG.DV", "VOID MacMain() { INT I; I = ZAHL; }\n");
  // ZAHL is defined nowhere in the source, so the zero errors expected below also prove that the
  // host's defines reached the compiler.
  host_.defines = "#define ZAHL 7\r\n";
  Type(*document.SourceView(), "// neu");
  QTest::keyClick(document.SourceView(), Qt::Key_Return);
  ASSERT_TRUE(document.IsModified());
  const int errors = document.Compile();
  EXPECT_FALSE(document.IsModified());
  EXPECT_NE(ReadFile(folder_.File("PROG.DV")).find("// neu"), std::string::npos);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(std::filesystem::exists(folder_.File("PROG.DX")));
  EXPECT_EQ(document.Views().size(), 1u);  // no error window

  // Unchanged: compiled from the file as it is, which is not written again.
  std::filesystem::remove(folder_.File("PROG.DX"));
  const auto written = std::filesystem::last_write_time(folder_.File("PROG.DV"));
  // The time is set back an hour so that a rewrite would show even on a file system with coarse
  // time stamps; the second compile has to leave this older time in place.
  std::filesystem::last_write_time(folder_.File("PROG.DV"), written - std::chrono::hours(1));
  document.Compile();
  EXPECT_EQ(std::filesystem::last_write_time(folder_.File("PROG.DV")), written - std::chrono::hours(1));
  EXPECT_TRUE(std::filesystem::exists(folder_.File("PROG.DX")));
  EXPECT_TRUE(boxes_.shown().empty());
}

// Follows the error windows through four compiles and one closing. A failing compile adds an empty
// window when the existing ones are in use, yet the text goes to the oldest, which is Views()[1]
// behind the source view.
TEST_F(DvEditorTest, FailedCompilesOpenErrorWindowsAndTheOldestGetsTheText) {
  CDVDoc& document = Open(DvVariant::kDesigner, "FEHL.DV", "VOID MacMain() {\n  X = 1;\n}\n");
  ASSERT_GT(document.Compile(), 0);
  ASSERT_EQ(document.Views().size(), 2u);
  CDVView* first = document.GetErrorView();
  ASSERT_EQ(first, document.Views()[1]);
  EXPECT_EQ(first->Frame()->windowTitle().toStdString(), "ERRS:" + folder_.File("FEHL.DV"));
  EXPECT_NE(first->toPlainText().indexOf("FEHL.DV"), -1);

  // The second error names another line; it goes into the first window.
  document.SourceView()->setPlainText("VOID MacMain() {\n\n\n  Y = 2;\n}\n");
  // setPlainText leaves the document marked unmodified. Without this flag the designer would
  // compile the file on disk, which still holds the first source with X.
  document.SourceView()->document()->setModified(true);  // as typed
  document.Compile();
  ASSERT_EQ(document.Views().size(), 3u);
  EXPECT_EQ(document.GetErrorView(), first);
  EXPECT_NE(first->toPlainText().indexOf("Y"), -1) << first->toPlainText().toStdString();
  EXPECT_TRUE(document.Views()[2]->toPlainText().isEmpty());
  {
    // Pictures are kept in the folder the tests run in.
    std::filesystem::current_path(old_folder_);
    qvtwin::testing::SaveScreenshot(area_, "dv_editor_error_windows");
    std::filesystem::current_path(folder_.path());
  }

  // F4 in the error window selects its first line and puts the source caret on line 4.
  QTest::keyClick(first, Qt::Key_F4);
  // The counter is zero-based and stands at -1 until F4 has found an error line, so 0 is the
  // window's first line.
  EXPECT_EQ(first->ErrorLineCounter(), 0);
  EXPECT_FALSE(first->textCursor().selectedText().isEmpty());
  EXPECT_EQ(document.SourceView()->textCursor().blockNumber(), 3);
  for (int i = 0; i < 10; ++i) QTest::keyClick(first, Qt::Key_F4);  // wraps, never past the end
  EXPECT_GE(first->ErrorLineCounter(), 0);
  EXPECT_LT(first->ErrorLineCounter(), first->document()->blockCount());

  // Closing the windows: the oldest left open takes the text next time.
  first->Frame()->close();
  // The closed window is destroyed through a deferred-delete event. No event loop runs here, so
  // the event is delivered by hand before the views are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(document.Views().size(), 2u);
  EXPECT_EQ(document.GetErrorView(), document.Views()[1]);

  // A compile without errors empties the error windows that are still open.
  document.Views()[1]->setPlainText("alter Fehler");
  document.SourceView()->setPlainText("VOID MacMain() {\n}\n");
  document.SourceView()->document()->setModified(true);
  ASSERT_EQ(document.Compile(), 0);
  ASSERT_EQ(document.Views().size(), 2u);
  EXPECT_TRUE(document.Views()[1]->toPlainText().isEmpty()) << document.Views()[1]->toPlainText().toStdString();
}

TEST_F(DvEditorTest, FourKeyWithoutAnErrorWindowDoesNothing) {
  CDVDoc& document = Open(DvVariant::kWorkbench, "A.DV", "a\nb\n");
  QTest::keyClick(document.SourceView(), Qt::Key_F4);
  EXPECT_EQ(document.SourceView()->ErrorLineCounter(), -1);
}

// A document asks the host until one application opens, then keeps that one. "A" is turned down
// without asking, "XY" is asked for and refused, "AB" opens, and "CD" gets AB's object back
// without a new request. The host's list is therefore XY, AB.
TEST_F(DvEditorTest, DbUseOpensOneApplicationPerDocument) {
  CDVDoc& document = Open(DvVariant::kDesigner, "APP.DV", "");
  EXPECT_EQ(document.Call(hostcode::kField, const_cast<char*>("KUNDE"), nullptr), 0);  // no application yet
  EXPECT_EQ(document.Call(hostcode::kMetaCommand, const_cast<char*>("DBUSE:A"), nullptr), 0);
  EXPECT_EQ(document.Call(hostcode::kMetaCommand, const_cast<char*>("DBUSE:XY"), nullptr), 0);  // does not open
  const intptr_t ab = document.Call(hostcode::kMetaCommand, const_cast<char*>("DBUSE:AB"), nullptr);
  ASSERT_NE(ab, 0);
  EXPECT_EQ(static_cast<FakeApplication*>(document.Application())->Name(), "AB");
  EXPECT_EQ(document.Call(hostcode::kMetaCommand, const_cast<char*>("DBUSE:CD"), nullptr), ab);
  EXPECT_EQ(host_.opened, (std::vector<std::string>{"XY", "AB"}));
  EXPECT_EQ(document.Call(hostcode::kField, const_cast<char*>("KUNDE"), nullptr), ab);
  EXPECT_EQ(document.Call(hostcode::kField, const_cast<char*>("FEHLT"), nullptr), 0);
  // The type name comes back as a character pointer carried in the integer result, so it is cast
  // back before comparing.
  EXPECT_STREQ(reinterpret_cast<const char*>(document.Call(hostcode::kTypeOfName, const_cast<char*>("X"), nullptr)), "STRING");
  char name[] = "IRGENDWAS";
  // With this code the document returns its first argument unchanged; the address is compared, not
  // the text.
  EXPECT_EQ(document.Call(4098, name, nullptr), reinterpret_cast<intptr_t>(name));
}

// The same rule seen through a compile: the second METACMD is no error because it is answered with
// the object already open, whereas a refused name makes the compile fail and is quoted in the
// error window.
TEST_F(DvEditorTest, TheCompilerAsksTheDesignerDocumentForTheApplication) {
  CDVDoc& good = Open(DvVariant::kDesigner, "GUT.DV", "VOID MacMain() { METACMD \"DBUSE:AB\"; METACMD \"DBUSE:CD\"; }\n");
  EXPECT_EQ(good.Compile(), 0);
  EXPECT_EQ(host_.opened, std::vector<std::string>{"AB"});
  EXPECT_EQ(good.Views().size(), 1u);

  CDVDoc& bad = Open(DvVariant::kDesigner, "KURZ.DV", "VOID MacMain() { METACMD \"DBUSE:A\"; }\n");
  EXPECT_GT(bad.Compile(), 0);
  ASSERT_NE(bad.GetErrorView(), nullptr);
  EXPECT_NE(bad.GetErrorView()->toPlainText().indexOf("DBUSE:A"), -1) << bad.GetErrorView()->toPlainText().toStdString();
}

TEST_F(DvEditorTest, TheDesignerSearchWrapsAndFindNextEndsDisabledWithoutAMatch) {
  CDVDoc& document = Open(DvVariant::kDesigner, "S.DV", "Kunde a\nb kunde\nc\n");
  CDVView& view = *document.SourceView();
  EXPECT_FALSE(view.FindNextAction()->isEnabled());
  DvSearchSettings settings{0, "KUNDE"};
  EXPECT_TRUE(view.Search(settings));
  EXPECT_EQ(view.textCursor().selectionStart(), 0);
  EXPECT_TRUE(view.FindNextAction()->isEnabled());
  ASSERT_TRUE(view.FindNext());
  // "Kunde a" and its line break take offsets 0 to 7, "b " takes 8 and 9, so the second match
  // starts at 10.
  EXPECT_EQ(view.textCursor().selectionStart(), 10);
  ASSERT_TRUE(view.FindNext());  // wraps to the first match
  EXPECT_EQ(view.textCursor().selectionStart(), 0);

  DvSearchSettings exact{1, "kunde"};  // bit 0: letter case counts
  ASSERT_TRUE(view.Search(exact));
  // With letter case counting, "Kunde" at 0 no longer matches and only offset 10 is left.
  EXPECT_EQ(view.textCursor().selectionStart(), 10);

  DvSearchSettings none{0, "fehlt"};
  EXPECT_FALSE(view.Search(none));
  EXPECT_FALSE(view.CanFindNext());
  EXPECT_FALSE(view.FindNextAction()->isEnabled());
  EXPECT_EQ(view.Document(), &document);

  // A match that is edited away: find-next finds nothing in the whole text and disables.
  ASSERT_TRUE(view.Search(settings));
  // Replacing the text does not tell the search anything; it is the failing FindNext that disables
  // the action.
  view.setPlainText("nichts\n");
  EXPECT_FALSE(view.FindNext());
  EXPECT_FALSE(view.FindNextAction()->isEnabled());
}

TEST_F(DvEditorTest, TheWorkbenchCompileTakesItsOptionsFromTheCompileLine) {
  CDVDoc& document = Open(DvVariant::kWorkbench, "W.DV", "// #compile /L:out /E\nVOID MacMain() { PRINT 1; }\n");
  EXPECT_EQ(document.Compile(), 0);
  // The option says "out" in lower case, but the file is expected in capitals with the extension
  // COD.
  EXPECT_TRUE(std::filesystem::exists(folder_.File("OUT.COD")));
  EXPECT_FALSE(ReadFile(folder_.File("OUT.COD")).empty());
  EXPECT_TRUE(std::filesystem::exists(folder_.File("W.DX")));
  EXPECT_FALSE(document.SourceView()->CompileAction()->shortcut().isEmpty() == false);  // no key in the workbench

  // A new document whose save is cancelled is not compiled.
  documents_.push_back(std::make_unique<CDVDoc>(DvVariant::kWorkbench, host_));
  CDVDoc& unnamed = *documents_.back();
  OpenDvFrame(area_, unnamed);
  unnamed.SourceView()->setPlainText("VOID MacMain() { X = 1; }\n");
  unnamed.Compile();
  // X is undeclared, so a compile would have opened an error window. A single view shows that none
  // took place while savePath was empty.
  EXPECT_EQ(unnamed.Views().size(), 1u);
  host_.savePath = folder_.File("NEU.DV");
  unnamed.Compile();
  EXPECT_EQ(ReadFile(folder_.File("NEU.DV")), "VOID MacMain() { X = 1; }\n");
  EXPECT_EQ(unnamed.Views().size(), 2u);  // the error window
}

TEST_F(DvEditorTest, AFatalCompileIsShownAndReleasesTheCompiler) {
  // The listing is to go into a folder that does not exist, so this compile stops with a message
  // box instead of filling an error window.
  CDVDoc& document = Open(DvVariant::kWorkbench, "L.DV", "#compile /L:fehlt/sub/X\nVOID MacMain() {}\n");
  document.Compile();
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].style, kMbOk | kMbIconStop);
  // The next compile runs normally.
  document.SourceView()->setPlainText("VOID MacMain() {}\n");
  document.Compile();
  // Still the one box from before: the second compile added none and wrote its DX file.
  EXPECT_EQ(boxes_.shown().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder_.File("L.DX")));
}

// A source's "#compile" line cannot lead the workbench's compile to write outside the
// current folder, through ".." or through a link.
TEST_F(DvEditorTest, ACompileLineNamesNoFileOutsideTheFolder) {
  testsupport::TempDir elsewhere;
  // "raus/liste" reads like a path below the current folder, but the link leads it into the other
  // one.
  std::filesystem::create_directory_symlink(elsewhere.path(), folder_.File("raus"));
  for (const char* line : {"#compile /L:raus/liste\n", "#compile /E:../fehler.txt\n"}) {
    CDVDoc& document = Open(DvVariant::kWorkbench, "R.DV", std::string(line) + "VOID MacMain() {}\n");
    // Boxes add up over both passes of the loop, so each pass compares with the count it started
    // from.
    const std::size_t before = boxes_.shown().size();
    document.Compile();
    ASSERT_EQ(boxes_.shown().size(), before + 1) << line;
    EXPECT_NE(boxes_.shown().back().text.find("outside the current folder"), std::string::npos)
        << boxes_.shown().back().text;
  }
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  // Looked for in capitals, as the compiler writes names from the compile line that way.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder_.path()).parent_path() / "FEHLER.TXT"));
}

TEST_F(DvEditorTest, ADocumentGoesWithItsLastView) {
  // Made without Open, because documents_ would own the document and keep it alive after its view.
  auto owned = std::make_unique<CDVDoc>(DvVariant::kWorkbench, host_);
  QPointer<CDVDoc> document(owned.get());
  CDVView* view = OpenDvFrame(area_, *owned);
  DeleteWithLastView(std::move(owned));
  view->Frame()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The second pass delivers deletions that were posted while the first was running.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(document.isNull());
}

}  // namespace
}  // namespace morvui
