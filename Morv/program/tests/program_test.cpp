// The designer program in-process, started through the same entry as its main on the
// demo installation under offscreen Qt: the frame, opening, editing, saving and
// reopening each of the seven design kinds, the file open with several files, the
// project sheet, the configuration reset, the database update, help, the about box and
// the compile options.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QApplication>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <filesystem>
#include <unistd.h>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Qvtappl/ui/dbd_chooser.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/grid/morv_tbl_view.h"
#include "Morv/ui/info/morv_info_view.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/ui/app_chooser.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "platform/files/profile.h"
#include "testsupport/pdf_text.h"

namespace morvprogtest {
namespace {

using morvprog::CMorvProgram;
using morvprog::DocTemplate;
using morvprog::DocWindow;
using morvprog::GridWindow;
using morvprog::LayoutWindow;
namespace fs = std::filesystem;

// Runs the designer from start to end inside one call of Run. The steps work on the living
// program; what surface_ recorded and what was written to disk can still be examined after Run has
// returned.
class ProgramTest : public InstallationTest {
 protected:
  // The first argument plays the program's own path, the rest are documents named on the command
  // line. An ASSERT that fails inside steps leaves only that lambda: the callback still returns 0,
  // and the test goes on with the checks after Run.
  int Run(const std::vector<std::string>& files, const std::function<void(CMorvProgram&)>& steps) {
    std::vector<std::string> args = {"/opt/qvt/bin/morv"};
    args.insert(args.end(), files.begin(), files.end());
    return morvprog::RunDesigner(args, surface_, [&](CMorvProgram& program) {
      steps(program);
      return 0;
    });
  }
  // Chooses the design kinds the designer offers, as a comma list of their extensions. A test
  // calls it before Run, because otherwise the program starts with its default "FR,BR" and has no
  // template for masks or bookings.
  static void SetDocTypes(const char* value) {
    ASSERT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", value));
  }
};

// Failure is an exception and not a null: the reference cast throws std::bad_cast for a window
// that is not a layout, and an unknown symbol or an item of another class ends in the
// runtime_error that carries the symbol. The pointer cast passes a null from FindSymbol through,
// so one test covers both. Look the item up again after a reopen, since the reference belongs to
// the document it was found in.
CPrintFont& TextItem(DocWindow& window, const char* symbol) {
  auto& layout = dynamic_cast<LayoutWindow&>(window);
  auto* item = dynamic_cast<CPrintFont*>(layout.Document().FindSymbol(symbol));
  if (item == nullptr) throw std::runtime_error(symbol);
  return *item;
}

int RowCount(DocWindow& window) { return dynamic_cast<GridWindow&>(window).Document().GetGridRowCount(); }

// A data row at the end, named as the user names it in the grid (new rows take their
// class's default symbol); an application field also gets a label and a length.
void AddRow(DocWindow& window, const char* symbol) {
  auto& grid = dynamic_cast<GridWindow&>(window);
  // Read before the row is added: rows count from 0, so the old count is the index of the new row.
  // In an empty grid that is 0, and the second call gets 1.
  const int row = grid.Document().GetGridRowCount();
  grid.Views().front()->NewDataRowCommand();
  grid.Document().SetGridData(kColumnSymbol, row, symbol);
  if (window.Kind() == DocTemplate::kApplication) {
    grid.Document().SetGridData(kColumnLabel, row, symbol);
    grid.Document().SetGridData(kColumnLength, row, "10");
  }
}

int InfoColumns(DocWindow& window) {
  return dynamic_cast<LayoutWindow&>(window).InfoView()->Grid().GetColumnCount();
}

// Sets the same short name on every call, so one helper serves for the first column of a new list
// and for a further column of a reopened one.
void AddInfoField(DocWindow& window, const char* label, const char* symbol) {
  dynamic_cast<LayoutWindow&>(window).Document().SetShortName("bk");
  DField field(nullptr, label, nullptr, nullptr, nullptr, 20, 8, 0, 0, 0, nullptr, 0, symbol);
  dynamic_cast<LayoutWindow&>(window).InfoView()->AddField(field);
}

TEST_F(ProgramTest, StartUpShowsTheFrameWithTheProjectAndTheDefaultTemplates) {
  const int code = Run({}, [&](CMorvProgram& program) {
    ASSERT_NE(program.Frame(), nullptr);
    EXPECT_TRUE(program.Frame()->isVisible());
    EXPECT_EQ(program.Frame()->windowTitle(), "Q.V.T.-System 51/2 - Demo");
    EXPECT_EQ(program.Frame()->PaneText(morvprog::kPaneProject), "Demo");
    // No DocTypes were set for this run, so both kinds are the program's own default. The next
    // check shows that the start also wrote this default into the profile, in the same order.
    EXPECT_EQ(program.Templates(), (std::vector<DocTemplate>{DocTemplate::kForm, DocTemplate::kInfoList}));
    EXPECT_EQ(platform::Profile(morvprog::kProfileKey).GetString("MORV", "DocTypes", ""), "FR,BR");
    EXPECT_EQ(program.ProgramFolder(), "/opt/qvt/bin/");
    EXPECT_EQ(program.ProjectFileName(), "VERSION.MPJ");
    EXPECT_NE(program.Chooser(), nullptr);
    EXPECT_TRUE(program.Action(32782)->isEnabled());
    EXPECT_FALSE(program.Action(32817)->isEnabled());
    EXPECT_FALSE(program.Action(morvprog::kCmdExportAppParams)->isEnabled());
    EXPECT_TRUE(program.Action(morvprog::kCmdPrintForms)->isChecked());
    EXPECT_TRUE(program.Action(morvprog::kCmdLabelComments)->isChecked());
    EXPECT_EQ(std::string(g_levelgroup), "999999999");
    EXPECT_EQ(ProgramGlobals::GetText(0), StringTime(GetSysTime(), "%d.%m.%Y").GetData());  // "__datum"

    // The help-id switches exclude each other.
    program.OnCommand(morvprog::kCmdHelpIdGenerate);
    program.OnCommand(morvprog::kCmdHelpIdUpdate);
    EXPECT_FALSE(program.Action(morvprog::kCmdHelpIdGenerate)->isChecked());
    EXPECT_TRUE(program.Action(morvprog::kCmdHelpIdUpdate)->isChecked());
    // The switch was on at the start, so one command turns it off. CPrintLabel::Comment is asked
    // without an object and thus answers for the whole process.
    program.OnCommand(morvprog::kCmdLabelComments);
    EXPECT_FALSE(CPrintLabel::Comment());
    Screenshot(*program.Frame(), "morv_frame");
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(surface_.errors.empty());
}

// Each kind: the file, how the fixture makes it when the installation has none, the
// change, and what the reopened document shows.
struct KindCase {
  // The name below the installation's "Formular" folder, used for saving, opening and reopening
  // alike. The extension is given in upper or lower case, and both must find their template.
  const char* file;
  // Compared with the kind of the opened window, which shows that the extension led to the right
  // template.
  DocTemplate kind;
  std::function<void(DocWindow&)> make;  // null: the installation has it
  // Works on the window opened from the file and has to leave a difference that changed can
  // recognise.
  std::function<void(DocWindow&)> change;
  // Asked of the reopened window, so a true answer means that the change went through the file.
  std::function<bool(DocWindow&)> changed;
  bool hasProgram = false;  // the document's generated program is stored with it
};

TEST_F(ProgramTest, EachDesignKindOpensChangesSavesAndReopensChanged) {
  // The default covers two kinds only, so all seven are switched on before the program starts.
  SetDocTypes("FR,BR,MS,DB,BU,PS,UP");
  // Shared by the two BK.BU lambdas below. That document comes with the installation, so its row
  // count is taken before the change and the expectation is relative: from 3 rows, the reopened
  // document must have 4.
  int bookingRows = 0;
  // A kind with a make function starts with one row or column, and change adds the second, which
  // is why changed expects exactly 2. The form and the masks from the installation get a new text
  // on an existing item instead.
  const std::vector<KindCase> cases = {
      {"BK.FR", DocTemplate::kForm, nullptr, [](DocWindow& w) { TextItem(w, "zztitel").SetText("Rechnung"); },
       [](DocWindow& w) { return TextItem(w, "zztitel").GetText() == "Rechnung"; }, true},
      {"BK.ms", DocTemplate::kMask, nullptr, [](DocWindow& w) { TextItem(w, "zzlname").SetText("Kundenname"); },
       [](DocWindow& w) { return TextItem(w, "zzlname").GetText() == "Kundenname"; }, true},
      {"KUNDEN.br", DocTemplate::kInfoList, [](DocWindow& w) { AddInfoField(w, "Kunde", "bkname"); },
       [](DocWindow& w) { AddInfoField(w, "Nummer", "bknr"); }, [](DocWindow& w) { return InfoColumns(w) == 2; }},
      {"kd.db", DocTemplate::kApplication, [](DocWindow& w) { AddRow(w, "kdnr"); }, [](DocWindow& w) { AddRow(w, "kdname"); },
       [](DocWindow& w) { return RowCount(w) == 2; }},
      {"BK.BU", DocTemplate::kBooking, nullptr,
       [&](DocWindow& w) {
         bookingRows = RowCount(w);
         AddRow(w, "zzneu");
       },
       [&](DocWindow& w) { return RowCount(w) == bookingRows + 1; }, true},
      {"AUS.ps", DocTemplate::kOutput, [](DocWindow& w) { AddRow(w, "psnr"); }, [](DocWindow& w) { AddRow(w, "psname"); },
       [](DocWindow& w) { return RowCount(w) == 2; }},
      {"AEND.up", DocTemplate::kUpdate, [](DocWindow& w) { AddRow(w, "upnr"); }, [](DocWindow& w) { AddRow(w, "upname"); },
       [](DocWindow& w) { return RowCount(w) == 2; }},
  };
  // A new document without application asks for one while it generates; the test
  // leaves it without. Any other dialog would be an error list.
  std::vector<std::string> otherDialogs;
  // The application chooser is recognised by its class and left out; the names of other dialogs
  // are kept for the check after Run. surface_.dialogs would not do for that, as it records both
  // sorts.
  surface_.onDialog = [&](QDialog& dialog) {
    if (dynamic_cast<CDBDApps*>(&dialog) == nullptr) otherDialogs.push_back(dialog.objectName().toStdString());
    return false;
  };
  Run({}, [&](CMorvProgram& program) {
    for (const KindCase& c : cases) {
      // A failing ASSERT ends the whole lambda, and with it the kinds that have not had their
      // turn. The trace names the file at which the run stopped.
      SCOPED_TRACE(c.file);
      const std::string path = Form(c.file);
      if (c.make) {
        DocWindow* created = program.NewDocument(c.kind);
        ASSERT_NE(created, nullptr);
        c.make(*created);
        // A new document has no path yet, so its first save asks for one, and the surface answers
        // with saveFile. Set it before the save, or the answer is empty or left from the previous
        // kind.
        surface_.saveFile = path;
        ASSERT_TRUE(program.SaveDocument(*created));
        ASSERT_TRUE(program.CloseDocument(*created));
      }
      DocWindow* window = program.OpenDocumentFile(path);
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->Kind(), c.kind);
      c.change(*window);
      EXPECT_TRUE(program.SaveDocument(*window));
      EXPECT_FALSE(window->IsModified());
      // The whole text of ERRS goes into the failure message, so the generator's complaint can be
      // read in the test's output without the temporary folder, which is gone by then.
      const std::string errors = testsupport::ReadWholeFile(File("ERRS"));
      EXPECT_EQ(errors.find("error"), std::string::npos) << errors;
      Screenshot(*program.Frame(), std::string("morv_") + c.file);
      // The window must really be closed here: opening a file that is already open returns the
      // existing window, and the check below would then see the change in memory instead of the
      // one in the file. The newly made documents above are closed before their first opening for
      // the same reason.
      ASSERT_TRUE(program.CloseDocument(*window));
      DocWindow* reopened = program.OpenDocumentFile(path);
      ASSERT_NE(reopened, nullptr);
      EXPECT_TRUE(c.changed(*reopened));
      // The save generated and compiled the document's program into it.
      if (c.hasProgram) {
        auto* data = dynamic_cast<QVTDataDoc*>(&reopened->Stored());
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(data->Compilation().GetImage().empty());
      }
      // Nothing stays open for the next kind, and the check after the loop expects no documents.
      program.CloseDocument(*reopened, false);
    }
    EXPECT_TRUE(program.Documents().empty());
  });
  EXPECT_TRUE(surface_.errors.empty()) << (surface_.errors.empty() ? "" : surface_.errors[0]);
  EXPECT_TRUE(otherDialogs.empty()) << (otherDialogs.empty() ? "" : otherDialogs[0]);  // no error list
}

// The new file of a save that was killed before its end (its process is gone) is deleted
// when the document opens again; a live process's new file stays.
TEST_F(ProgramTest, AKilledSavesNewFileGoesWhenTheDocumentOpens) {
  // The number after the tilde is a process id. 2147483646 lies far above the largest id Linux
  // gives out (4194304), so no such process can exist, while getpid names one that is certainly
  // running.
  const std::string dead = Form(".BK.ms.~2147483646-17");
  const std::string live = Form(".BK.ms.~" + std::to_string(::getpid()) + "-18");
  WriteFile(dead, "halb");
  WriteFile(live, "halb");
  // Masks are not among the default kinds, so without MS the document would not open and the
  // leftover would not be looked at.
  SetDocTypes("FR,MS");
  Run({}, [&](CMorvProgram& program) { EXPECT_NE(program.OpenDocumentFile(Form("BK.ms")), nullptr); });
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
}

// Closes the same form twice, first with No and then with Yes as the answer, and reads the file
// again after each. The first reopening must show the old text and the second the new one.
TEST_F(ProgramTest, ClosingAModifiedDocumentAsksWhetherToSave) {
  Run({Form("BK.FR")}, [&](CMorvProgram& program) {
    DocWindow* window = program.Documents().at(0);
    TextItem(*window, "zztitel").SetText("Verworfen");
    // The text was set directly on the item and not by a command of the view, so the document is
    // marked explicitly; the question at closing depends on that mark.
    dynamic_cast<LayoutWindow&>(*window).Document().MarkModified();
    surface_.answer = false;
    EXPECT_TRUE(program.CloseDocument(*window));
    ASSERT_EQ(surface_.questions.size(), 1u);
    // The text is compared as Latin-1 bytes, where \xC4 is "Ä". The escape ends by itself, because
    // the n that follows is no hexadecimal digit.
    EXPECT_EQ(surface_.questions[0], "\xC4nderungen in BK.FR speichern ?");

    window = program.OpenDocumentFile(Form("BK.FR"));
    EXPECT_EQ(TextItem(*window, "zztitel").GetText(), "Rechnung");
    TextItem(*window, "zztitel").SetText("Gesichert");
    dynamic_cast<LayoutWindow&>(*window).Document().MarkModified();
    surface_.answer = true;
    EXPECT_TRUE(program.CloseDocument(*window));
    // The surface still answers Yes, but this opening needs no answer: the window was closed, so
    // the text comes from the file.
    window = program.OpenDocumentFile(Form("BK.FR"));
    EXPECT_EQ(TextItem(*window, "zztitel").GetText(), "Gesichert");
  });
}

TEST_F(ProgramTest, GenerationErrorsOfASaveAreListed) {
  Run({}, [&](CMorvProgram& program) {
    // An info list without application: its fields name nothing the generator knows.
    DocWindow* list = program.NewDocument(DocTemplate::kInfoList);
    ASSERT_NE(list, nullptr);
    DField field(nullptr, "Kunde", nullptr, nullptr, nullptr, 20, 8, 0, 0, 0, nullptr, 0, "bkname");
    dynamic_cast<LayoutWindow&>(*list).InfoView()->AddField(field);
    QString shown;
    // RunDialog does not show the dialog, it only hands it to this function, whose result stands
    // for OK or Cancel. The text is copied out here because it is compared after the save, when
    // the dialog may no longer exist.
    surface_.onDialog = [&](QDialog& dialog) {
      shown = dialog.findChild<QPlainTextEdit*>("c1061")->toPlainText();
      return true;
    };
    surface_.saveFile = Form("OHNE.br");
    program.SaveDocument(*list);
    // The comparison with a list of one name also shows that nothing else came up during the save,
    // such as a second error list.
    EXPECT_EQ(surface_.dialogs, std::vector<std::string>{"d152"});
    EXPECT_TRUE(shown.contains("Keine Anwendung definiert")) << shown.toStdString();
  });
}

TEST_F(ProgramTest, ProjectOpenChangesTheProjectFileAndItsFolder) {
  testsupport::TempDir other;
  // A project file consists of bracketed section names with their lines below, ended by CR LF. The
  // title section alone is enough for the project to open and name the frame.
  WriteFile(other.File("ANDERS.MPJ"), "[TITLE]\r\nAnders\r\n");
  Run({}, [&](CMorvProgram& program) {
    surface_.openFile = other.File("ANDERS.MPJ");
    program.OnCommand(morvprog::kCmdProjectOpen);
    // The name is kept without its folder, because opening a project makes the project's folder
    // the current one, as the check of current_path below shows.
    EXPECT_EQ(program.ProjectFileName(), "ANDERS.MPJ");
    EXPECT_EQ(program.Frame()->windowTitle(), "Q.V.T.-System 51/2 - Anders");
    EXPECT_EQ(fs::current_path(), fs::path(other.path()));
    // The project's full path, in the engine's form (a backslash before the name).
    EXPECT_EQ(program.Core().ProjectPath(), other.path() + "\\ANDERS.MPJ");
  });
}

TEST_F(ProgramTest, FileOpenTakesSeveralFilesAndABadOneLeavesTheOthers) {
  SetDocTypes("FR,MS,BU");
  WriteFile(Form("KAPUTT.FR"), "kein Formular");
  Run({}, [&](CMorvProgram& program) {
    // Three of the five can be opened. KAPUTT.FR has the right extension but not the content of a
    // form, and x.frx has an extension of no kind, although it begins like one. That makes the two
    // errors below, and the three documents in the order in which they were chosen.
    surface_.openFiles = {Form("BK.FR"), Form("KAPUTT.FR"), Form("BK.ms"), Form("x.frx"), Form("BK.BU")};
    program.OnCommand(morvprog::kCmdFileOpen);
    ASSERT_EQ(surface_.openFolders.size(), 1u);
    // Form("") ends in "Formular/", and fs::path tells a folder with a closing slash from one
    // without, so the dialog has to get the folder with its slash.
    EXPECT_EQ(fs::path(surface_.openFolders[0]), fs::path(Form("")));
    // The filters follow the order of DocTypes, so forms and masks come first. Only this beginning
    // is compared.
    EXPECT_TRUE(surface_.lastFilters.startsWith("Formulare (*.fr);;Bildschimmasken (*.ms)"));
    std::vector<DocTemplate> kinds;
    for (DocWindow* window : program.Documents()) kinds.push_back(window->Kind());
    EXPECT_EQ(kinds, (std::vector<DocTemplate>{DocTemplate::kForm, DocTemplate::kMask, DocTemplate::kBooking}));
    EXPECT_EQ(surface_.errors.size(), 2u);
    // The same file again brings its window forward instead of a second copy.
    EXPECT_EQ(program.OpenDocumentFile(Form("BK.FR")), program.Documents().front());
    EXPECT_EQ(program.Documents().size(), 3u);
  });
}

// The program's own boxes: a damaged file's load error is said in German, with what the
// store found wrong.
TEST_F(ProgramTest, ADamagedFilesLoadErrorIsSaidInGerman) {
  WriteFile(Form("KAPUTT.FR"), "kein Formular");
  // The real Qt surface takes the place of surface_ here, so a message box really opens and holds
  // up the program until somebody closes it.
  morvprog::QtSurface boxes;
  std::vector<QString> shown;
  QTimer answer;
  // The box runs an event loop of its own inside RunDesigner, and timers still fire there. Every
  // 10 milliseconds this one looks for an open box, keeps its text and accepts it.
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      // A box that was already accepted can remain among the top-level widgets until it is
      // destroyed. Without the test for visibility its text would be collected again, and the
      // count of 1 below would not hold.
      if (box == nullptr || !box->isVisible()) continue;
      shown.push_back(box->text());
      box->accept();
    }
  });
  // Must run before RunDesigner, because the file on the command line is loaded during the start
  // and the box already waits then.
  answer.start();
  morvprog::RunDesigner({"/opt/qvt/bin/morv", Form("KAPUTT.FR")}, boxes, [](CMorvProgram& program) {
    EXPECT_TRUE(program.Documents().empty());
    return 0;
  });
  // An ASSERT, since the checks below read shown[0], which does not exist if no box appeared.
  ASSERT_EQ(shown.size(), 1u);
  for (const char* english : {"persistent", "Load -", "Error", "EOF"})
    EXPECT_FALSE(shown[0].contains(QString::fromLatin1(english))) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains(QStringLiteral(": Die Datei ist beschädigt"))) << shown[0].toStdString();
}

// "&Drucken..." prints the active form's design into the file the print dialog chose;
// "Seitenansicht" shows it on one page; an info list offers neither.
TEST_F(ProgramTest, TheActiveFormPrintsAndShowsItsPage) {
  // GTEST_SKIP returns from the function it stands in, so it belongs in the test's body and before
  // Run; inside the steps it would leave only the lambda.
  if (!testsupport::HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
  const std::string pdf = File("BK.PDF");
  Run({Form("BK.FR")}, [&](CMorvProgram& program) {
    ASSERT_EQ(program.Documents().size(), 1u);
    ASSERT_TRUE(program.Action(morvprog::kCmdFilePrint)->isEnabled());
    // Plays the user in the print dialog: the dialog's own printer is switched to PDF with a file
    // name, and true lets the program print on it. Any other dialog is cancelled, and then the
    // check for the file fails.
    surface_.onDialog = [&](QDialog& dialog) {
      auto* print = qobject_cast<QPrintDialog*>(&dialog);
      if (print == nullptr) return false;
      EXPECT_EQ(dialog.windowTitle(), "Drucken");
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(QString::fromStdString(pdf));
      return true;
    };
    // Triggered through the action, as from the menu, so the action's connection to its command is
    // tested as well.
    program.Action(morvprog::kCmdFilePrint)->trigger();
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = testsupport::PdfText(pdf);
    for (const char* shown : {"Rechnung", "Gesamtbetrag"}) EXPECT_NE(text.find(shown), std::string::npos) << text;

    // Stays 0 if no preview dialog comes up or if it has no preview widget, so the check for one
    // page fails in these cases too.
    int pages = 0;
    surface_.onDialog = [&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Seitenansicht");
      if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) {
        // The dialog is never shown here, so the preview is generated explicitly; before that the
        // widget has no pages to count.
        view->updatePreview();
        pages = view->pageCount();
      }
      return false;
    };
    program.Action(morvprog::kCmdFilePrintPreview)->trigger();
    EXPECT_EQ(pages, 1);

    program.OnCommand(morvprog::kCmdFileClose);
    ASSERT_NE(program.NewDocument(DocTemplate::kInfoList), nullptr);
    // The active window has changed within the steps, so the actions are brought up to date by
    // hand before their states are read.
    program.UpdateCommandUI();
    EXPECT_FALSE(program.Action(morvprog::kCmdFilePrint)->isEnabled());
    EXPECT_FALSE(program.Action(morvprog::kCmdFilePrintPreview)->isEnabled());
  });
}

TEST_F(ProgramTest, FilesOnTheCommandLineOpenAndAFailingOneIsReported) {
  // FEHLT.FR is never written, so its opening fails during the start. The form before it must stay
  // open, and the failure must leave exactly one entry in the errors.
  Run({Form("BK.FR"), Form("FEHLT.FR")}, [&](CMorvProgram& program) {
    ASSERT_EQ(program.Documents().size(), 1u);
    EXPECT_EQ(program.Documents()[0]->Path(), Form("BK.FR"));
    EXPECT_TRUE(program.Frame()->isVisible());
  });
  EXPECT_EQ(surface_.errors.size(), 1u);
}

TEST_F(ProgramTest, AMissingInstallationShowsTheEnginesTextAndAnEmptyFrame) {
  testsupport::TempDir empty;
  // Leaves the installation the fixture has prepared, because the designer takes the current
  // folder for its installation. The fixture's destructor goes back to the folder from before the
  // test.
  fs::current_path(empty.path());
  Run({}, [&](CMorvProgram& program) {
    EXPECT_TRUE(program.Frame()->isVisible());
    EXPECT_TRUE(program.Documents().empty());
    // Without a project file there is no title to show, so the pane has the file's name, where the
    // demo installation gives "Demo".
    EXPECT_EQ(program.Frame()->PaneText(morvprog::kPaneProject), "VERSION.MPJ");
  });
  EXPECT_FALSE(surface_.errors.empty());
}

TEST_F(ProgramTest, TheProjectSheetWritesTheProjectAndTheHelpIdFolderGainsASeparator) {
  Run({}, [&](CMorvProgram& program) {
    // The first of three passes through the same sheet: valid input, then a line that draws a
    // warning, then Cancel. Each pass sets its own onDialog, and the later checks build on the
    // title "Lager" from this one.
    surface_.onDialog = [](QDialog& dialog) {
      auto& sheet = dynamic_cast<morvpages::CPrintPropSheet&>(dialog);
      EXPECT_EQ(sheet.windowTitle(), "Eigenschaften f\u00fcr VERSION.MPJ");
      EXPECT_EQ(sheet.Pages().size(), 5u);
      sheet.findChild<QLineEdit*>("c1208")->setText("Lager");
      sheet.findChild<QLineEdit*>("c1214")->setText("C:\\HILFE");
      sheet.findChild<QPlainTextEdit*>("c1215")->setPlainText("KASSE");
      // Neither line contains "=", yet no warning may follow: a line that begins with // or with *
      // passes without it.
      sheet.findChild<QPlainTextEdit*>("c1272")->setPlainText("// Kommentar\n* Stern");
      sheet.accept();
      // The sheet's own accept decides, and its result is handed on, so a sheet that refuses its
      // input would count as cancelled.
      return sheet.result() == QDialog::Accepted;
    };
    program.OnCommand(morvprog::kCmdProjectSettings);
    EXPECT_EQ(program.Frame()->windowTitle(), "Q.V.T.-System 51/2 - Lager");
    EXPECT_EQ(program.Frame()->PaneText(morvprog::kPaneProject), "Lager");
    // Typed as C:\HILFE without the closing backslash, which the project adds when it takes the
    // text over.
    EXPECT_EQ(program.Core().Project().HelpIds(), "C:\\HILFE\\");
    EXPECT_TRUE(surface_.warnings.empty());

    // A run-time line without "=" warns; the texts are taken over all the same.
    surface_.onDialog = [](QDialog& dialog) {
      auto& sheet = dynamic_cast<morvpages::CPrintPropSheet&>(dialog);
      sheet.findChild<QPlainTextEdit*>("c1272")->setPlainText("ohne gleich");
      sheet.accept();
      return true;
    };
    program.OnCommand(morvprog::kCmdProjectSettings);
    ASSERT_EQ(surface_.warnings.size(), 1u);
    // rfind with position 0 can match at the very beginning only, so it yields 0 for a text that
    // starts with these words and npos otherwise.
    EXPECT_EQ(surface_.warnings[0].rfind("Fehlendes = in ", 0), 0u);

    // Cancel takes nothing over.
    surface_.onDialog = [](QDialog& dialog) {
      dialog.findChild<QLineEdit*>("c1208")->setText("Verworfen");
      return false;
    };
    program.OnCommand(morvprog::kCmdProjectSettings);
    EXPECT_EQ(program.Core().Project().Title(), "Lager");
  });
  // The file must hold the state of the accepted passes together: title, help folder and defines
  // from the first, the run-time line from the second, and nothing of the cancelled third.
  const std::string written = testsupport::ReadWholeFile(File("VERSION.MPJ"));
  EXPECT_NE(written.find("[TITLE]\r\nLager\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("[HELPIDS]\r\nC:\\HILFE\\\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("[DEFINES]\r\nKASSE"), std::string::npos) << written;
  EXPECT_NE(written.find("[RUNTIME]\r\nohne gleich"), std::string::npos) << written;
}

TEST_F(ProgramTest, TheConfigurationResetCommandAsksAndRestores) {
  const std::string config = testsupport::ReadWholeFile(File("QVTCONF"));
  Run({}, [&](CMorvProgram& program) {
    // FNOCTVQ, the name QVTCONF spelled backwards, is the copy the command restores from. Both
    // files are written inside the steps, so the program has started with the intact configuration
    // and only then finds it spoilt.
    WriteFile(File("FNOCTVQ"), config);
    WriteFile(File("QVTCONF"), "gesperrt");
    surface_.answer = true;
    program.OnCommand(morvprog::kCmdResetConfig);
  });
  EXPECT_EQ(surface_.questions.size(), 1u);
  // Equal to the bytes read before the start, so the "gesperrt" written in between has been
  // replaced completely.
  EXPECT_EQ(testsupport::ReadWholeFile(File("QVTCONF")), config);
  EXPECT_TRUE(surface_.errors.empty());
}

TEST_F(ProgramTest, TheDatabaseUpdateWaitsForTheServiceHostAndRenewsTheChooser) {
  const std::string standIn = File("service-standin");
  // The script writes its arguments one to a line, sleeps for 0.2 seconds and only then creates
  // "done". A "done" that exists as soon as the command returns therefore proves that the command
  // waited for the script's end.
  WriteFile(standIn, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + File("args.txt") + "\"\nsleep 0.2\n: > \"" +
                         File("done") + "\"\n");
  // A file written through a stream has no execute permission, and without it the script could not
  // be started.
  fs::permissions(standIn, fs::perms::owner_all);
  Run({}, [&](CMorvProgram& program) {
    program.serviceProgram = standIn;
    // Compared with null only and not used after the command, since the update may have replaced
    // the chooser behind it.
    const OpenApp* before = program.Chooser();
    program.OnCommand(morvprog::kCmdDatabaseUpdate);
    EXPECT_TRUE(fs::exists(File("done")));
    EXPECT_NE(program.Chooser(), nullptr);
    EXPECT_NE(before, nullptr);
    EXPECT_FALSE(program.Frame()->isMinimized());
  });
  // printf repeats its format for each argument, so two lines mean exactly two arguments in this
  // order.
  EXPECT_EQ(testsupport::ReadWholeFile(File("args.txt")), "/RL:SPAWNED\n/U2\n");
  EXPECT_TRUE(surface_.errors.empty());
}

TEST_F(ProgramTest, TheServiceHostIsTheOneBesideTheProgramByAbsolutePath) {
  Run({}, [&](CMorvProgram& program) {
    // An absolute path does not depend on the current folder, which changes when a project from
    // another folder is opened.
    EXPECT_TRUE(fs::path(program.serviceProgram).is_absolute());
    EXPECT_EQ(fs::path(program.serviceProgram).filename(), "service");
  });
}

TEST_F(ProgramTest, HelpOpensTheHtmlHelpAndTheAboutBoxShowsMemoryAndDisk) {
  // Both texts are declared outside Run because they are filled by the about box and checked after
  // the program has ended.
  QString memory;
  QString disk;
  // The help's folder is found by the name the help file path gives it, in any case.
  fs::create_directories(File("MORV"));
  WriteFile(File("MORV/index.html"), "<html></html>");
  Run({}, [&](CMorvProgram& program) {
    // No morv.hlp is created; its path only gives the place and the name by which the folder with
    // index.html is found.
    program.helpFile = File("morv.hlp");
    program.OnCommand(morvprog::kCmdHelpTopics);
    ASSERT_EQ(surface_.browsed.size(), 1u);
    EXPECT_EQ(surface_.browsed[0], File("MORV/index.html"));
    // Help that is not there says so.
    program.helpFile = File("Fehlt/MORV.HLP");
    program.OnCommand(morvprog::kCmdHelpTopics);
    EXPECT_EQ(surface_.browsed.size(), 1u);
    ASSERT_EQ(surface_.errors.size(), 1u);
    // \xF6 is "ö" in Latin-1. The literal is split because a hexadecimal escape takes in every
    // hexadecimal digit after it, and the two f of "ffnet" would become part of the number.
    EXPECT_NE(surface_.errors[0].find("kann nicht ge\xF6" "ffnet werden"), CString::npos) << surface_.errors[0];
    surface_.errors.clear();
    surface_.onDialog = [&](QDialog& dialog) {
      memory = dialog.findChild<QLabel*>("c101")->text();
      disk = dialog.findChild<QLabel*>("c107")->text();
      return true;
    };
    program.OnCommand(morvprog::kCmdAbout);
    // The function before it reads two labels of the about box by name, and findChild gives null
    // where a name is missing. The print setup therefore gets one that looks at nothing and just
    // confirms.
    surface_.onDialog = [](QDialog&) { return true; };
    program.OnCommand(morvprog::kCmdPrintSetup);
  });
  EXPECT_EQ(surface_.dialogs, (std::vector<std::string>{"d100", "PrintSetup"}));
  EXPECT_TRUE(memory.endsWith(" KB")) << memory.toStdString();
  EXPECT_TRUE(disk.endsWith(" KB frei")) << disk.toStdString();
}

TEST_F(ProgramTest, CompileOptionsProposeListingNamesAndGoBackIntoTheDocument) {
  Run({Form("BK.FR")}, [&](CMorvProgram& program) {
    surface_.onDialog = [&](QDialog& dialog) {
      // Nothing has been typed yet: the two names are proposals made from the document's own path,
      // BK.FR becoming BK.COD and BK.DV.
      EXPECT_EQ(dialog.findChild<QLineEdit*>("c1059")->text().toStdString(), Form("BK.COD"));
      EXPECT_EQ(dialog.findChild<QLineEdit*>("c1060")->text().toStdString(), Form("BK.DV"));
      EXPECT_FALSE(dialog.findChild<QLineEdit*>("c1059")->isEnabled());
      // The name field is locked until its box is ticked. setChecked emits the same toggled signal
      // as a click, so the field follows although the dialog is not shown.
      dialog.findChild<QCheckBox*>("c1057")->setChecked(true);
      EXPECT_TRUE(dialog.findChild<QLineEdit*>("c1059")->isEnabled());
      return true;
    };
    program.OnCommand(morvprog::kCmdMacroOptions);
    auto* doc = dynamic_cast<QVTDataDoc*>(&program.Documents().at(0)->Stored());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->Compilation().HasOpCodeList());
    // The proposed name was not edited, so it must arrive in the document unchanged, together with
    // the switch set in the dialog.
    EXPECT_EQ(doc->Compilation().GetOpCodeListFile(), Form("BK.COD"));
  });
}

}  // namespace
}  // namespace morvprogtest
