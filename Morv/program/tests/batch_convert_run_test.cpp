// A previous-generation installation converted in one designer run through the "Batch
// Import" commands (lists, an info list, a mask, a descriptor and rules), then taken up
// by the run time in-process: the converted mask opens with its program, the converted
// form prints, and the converted descriptor's table opens.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "Dvrun/host/mac_macro.h"
#include "Morv/core/convert/rules_tables/tests/list_file_bytes.h"
#include "Morv/core/convert/tests/samples.h"
#include "Morv/program/gen_dialogs.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/draw/recording_dc.h"
#include "platform/files/profile.h"

namespace morvprogtest {
namespace {

namespace fs = std::filesystem;
using convertest::Ints;
using convertest::ListFile;
using convertest::Texts;

// Writes small old-format files into a "Convert" folder, runs the designer's import commands on
// them and checks the documents that appear in the form folder. Inputs reach a command through
// surface_.openFiles, which stands for the user's file choice, while error lists come back through
// surface_.onDialog. The first case then builds a run-time application in the same process and
// loads the converted files with it, so its second half depends on everything the designer run
// stored. The second case follows a rule that converts but does not compile.
class BatchConvertRunTest : public InstallationTest {
 protected:
  // The document types are written to the profile here, before a test body starts the designer.
  // They include the types of all the targets checked below: fr, br, ms, db, bu and up.
  BatchConvertRunTest() {
    fs::create_directories(File("Convert"));
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,MS,DB,BU,PS,UP"));
  }
  // Written in binary, so the \r\n line ends and the record bytes arrive exactly as given. The
  // returned path is what the tests later hand over as the chosen file.
  std::string Convert(const std::string& name, const std::string& bytes) {
    const std::string path = File("Convert/" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Looks through the records of one job for an entry with this program name. An empty list gives
  // false.
  static bool Registered(std::int32_t job, const char* program) {
    AppRecordList entries;
    ReadAppRecordListByJob(entries, job, 0);
    for (const auto& entry : entries)
      if (entry.program == program) return true;
    return false;
  }
};

TEST_F(BatchConvertRunTest, AnOldInstallationConvertsInOneRunAndTheRunTimeWorksWithIt) {
  // This file is not chosen in any command below. It shares the stem of KU01RE.GFL and names
  // KU01RE.fr, the form that must later exist and be registered.
  Convert("KU01RE.TIT", "2,BK,KU01RE.fr,3,Belegliste,ALT,Kommentar,1,4\r\n");
  const std::string list = Convert("KU01RE.GFL", gfltest::SampleList());
  // The same sample bytes serve as list and as info list, so only the file name and the command
  // can make one a form and the other BK.br.
  const std::string info = Convert("S490BK.GFL", gfltest::SampleList());
  const std::string mask = Convert("BK00.DBD", gfltest::SampleMask());
  // Describes a table ZZ with two fields, whose symbols zznr and zzname stand at the end. The
  // result, zz.db, is opened as a table at the close of the test.
  const std::string descriptor = Convert(
      "ZZ.DSC",
      "9,0\r\n\"Zahlen\"\r\n1\r\n\"ZZ\"\r\n1\r\n1,0\r\n2,0\r\n6,8\r\n20,8\r\n"
      "\"Nummer\",0,0,0,0,0,\"\",\"\",\"\"\r\n\"Name\",0,0,0,0,0,\"\",\"\",\"\"\r\n"
      "0\r\nSYMBOLE\r\nzznr\r\nzzname\r\n");
  // Carries one rule text, which adds 10 to bksumme, and names the symbols bknr and bksumme. The
  // expected target is bk01.bu.
  const std::string booking = Convert("ABCDBK.BU1", ListFile()
                                                        .Record(502, Ints({0, 0, 2}))
                                                        .Record(500, Ints({8, 8, 0, 0, 0, 0, 0, 2}) +
                                                                         Ints({2, 12, 0, 0, 0, 0, 1, 0}))
                                                        .Record(501, Texts({"", "bksumme = bksumme + 10;"}))
                                                        .Record(503, Ints({1, 0x10}), 1)
                                                        .Record(506, Texts({"$DEFAULT", "$DEFAULT"}))
                                                        .Record(507, Texts({"", ""}))
                                                        .Record(508, Texts({"bknr", "bksumme"}))
                                                        .End());
  // The target name is put together anew from the parts of this one: UPXBK01.UP is expected as
  // BKPX.up.
  const std::string update = Convert("UPXBK01.UP", "x\r\nn\r\nbksumme = 1\r\n");
  bool progressShown = false;
  std::string errorList;
  // Collects the text of any error list, so that the check for no dialogs after the run can print
  // what was reported.
  surface_.onDialog = [&](QDialog& dialog) {
    if (auto* shown = dynamic_cast<morvprog::CGenErrorDlg*>(&dialog); shown != nullptr)
      errorList += shown->Shown().toStdString();
    return true;
  };
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    // A zero timer fires only when events are next processed. This callback runs no event loop of
    // its own, so the timer goes off while a command is working, when the progress window can be
    // found. It fires once, which is why the first file, KU01RE.GFL, is the name expected.
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* progress = dynamic_cast<morvprog::CBatchConvertDlg*>(widget); progress != nullptr) {
          progressShown = progress->FileName().contains("KU01RE.GFL");
          Screenshot(*progress, "batch_import_progress");
        }
      }
    });
    // Each import command is paired with the one file it is to convert, and the commands run in
    // this order within a single designer session.
    const std::pair<int, std::string> runs[] = {{32782, list},       {32818, info},    {32817, mask},
                                                {32820, descriptor}, {32823, booking}, {32829, update}};
    for (const auto& [command, path] : runs) {
      surface_.openFiles = {path};
      EXPECT_TRUE(program.OnCommand(command)) << command;
      // Checked after each command, so a generation level left open is noticed at the command that
      // caused it and not at the end.
      EXPECT_EQ(program.Core().GenerationDepth(), 0);
    }
    // The current folder is the one before the commands, whatever the dialog did.
    EXPECT_EQ(fs::current_path(), fs::path(Folder()));
    return 0;
  });
  EXPECT_TRUE(progressShown);
  EXPECT_TRUE(surface_.errors.empty()) << surface_.errors.front();
  EXPECT_TRUE(surface_.dialogs.empty()) << errorList;
  // The demo has its own "bk01.bu": the converted rule replaces it under that name.
  for (const char* target : {"KU01RE.fr", "BK.br", "BK.ms", "zz.db", "bk01.bu", "BKPX.up"})
    EXPECT_TRUE(fs::exists(Form(target))) << target;
  // The mask must be entered under job 1 and the printed form under job 2. A file on disk alone
  // would not show that.
  EXPECT_TRUE(Registered(1, "BK.ms"));
  EXPECT_TRUE(Registered(2, "KU01RE.fr"));

  // The run time's side.
  QVTBaseApp app;
  app.Create(9, false);
  app.SetMode(QVTBaseApp::kModeDocument);
  ASSERT_TRUE(app.OpenApp("BK", false));
  // Loads a converted file from the form folder and then ties it to the application and the file
  // "bk". The documents are declared after app and are therefore destroyed before it.
  auto open = [&](const char* target) {
    auto document = std::make_unique<QVTPrintDoc>();
    document->SetDesignerDocument(false);
    LoadDocumentFile(*document, Form(target).c_str());
    document->Initialize(&app, "bk");
    return document;
  };
  std::unique_ptr<QVTPrintDoc> screen = open("BK.ms");
  // A document stored without a program would have none here, so this shows that the converted
  // mask was compiled and not merely saved.
  EXPECT_NE(screen->GetMac(), nullptr);
  EXPECT_NE(screen->FindGroup(kGroupScreenPage), nullptr);

  std::unique_ptr<QVTPrintDoc> form = open("KU01RE.fr");
  dvrun::MacMacro* program = form->GetMac();
  ASSERT_NE(program, nullptr);
  // Fills the field bkname directly in the open file, so the print needs no stored record. The
  // converted form has to fetch "Meier" through its own symbol.
  std::int32_t index = 0;
  *app.Files().FindFile("bk")->FindSymbol("bkname", 0, &index) = "Meier";
  CPrintGroup* head = form->FindGroup(kGroupFormHead);
  ASSERT_NE(head, nullptr);
  // The head is initialised and formatted with the form's program before DrawItems puts its items
  // on the page.
  head->Init(program);
  head->CalcFormat(program);
  // Records the drawing as lines of text, so the print can be searched without a printer or an
  // image comparison.
  qvtdraw::RecordingDc page(600, 600, true);
  {
    // The cache works on the page, and the inner block ends it before the recorded lines are read.
    GDICache cache(page, form->MapMode());
    head->DrawItems(cache, program);
  }
  std::string printed;
  for (const std::string& line : page.Lines()) printed += line + "\n";
  EXPECT_NE(printed.find("Meier"), std::string::npos) << printed;

  QVTFile table;
  // Zero means the table was opened, so the converted descriptor is usable by the run time and not
  // just present as a file.
  EXPECT_EQ(table.Open("zz"), 0);
  table.Close();
}

// A converted rule whose generation fails is stored without a program, and the error list
// at the end of the run says so beside the compiler's error.
TEST_F(BatchConvertRunTest, AConvertedDocumentThatDoesNotCompileIsNamedInTheErrorList) {
  // The same update file as in the first test, except that it assigns to "unbekannt". The
  // conversion can still be carried out, and the failure comes only when the result is compiled.
  const std::string update = Convert("UPXBK01.UP", "x\r\nn\r\nunbekannt = 1\r\n");
  std::string errorList;
  surface_.onDialog = [&](QDialog& dialog) {
    if (auto* shown = dynamic_cast<morvprog::CGenErrorDlg*>(&dialog); shown != nullptr)
      errorList += shown->Shown().toStdString();
    return true;
  };
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    surface_.openFiles = {update};
    // The command reports true although the generation fails. The failure shows in the error list
    // and not in the return value.
    EXPECT_TRUE(program.OnCommand(32829));
    return 0;
  });
  EXPECT_TRUE(fs::exists(Form("BKPX.up")));
  // The compiler's message and the note about the missing program must share one dialog, so both
  // are searched for in the same collected text.
  ASSERT_EQ(surface_.dialogs.size(), 1u);
  EXPECT_NE(errorList.find("unbekannt"), std::string::npos) << errorList;
  EXPECT_NE(errorList.find("BKPX.up ist ohne Programm gespeichert"), std::string::npos) << errorList;
}

}  // namespace
}  // namespace morvprogtest
