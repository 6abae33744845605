// Each dialog of the kit rendered under the offscreen platform: the image must show
// something. The images stay in the build folder's screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "Qvtappl/ui/app_chooser.h"
#include "Qvtappl/ui/dbd_chooser.h"
#include "Qvtappl/ui/error_dialog.h"
#include "Qvtappl/ui/error_message.h"
#include "Qvtappl/ui/lock_wait.h"
#include "Qvtappl/ui/small_dialogs.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/base/last_error.h"
#include "platform/window/dialog.h"
#include "platform/window/idle.h"
#include "platform/window/ids.h"
#include "testsupport/child_process.h"
#include "testsupport/table_definition_file.h"
#include "ui_test_support.h"

namespace {

// Answers the next modal dialog by taking its picture, then pressing the button.
void ShootNextModal(const std::string& name, std::vector<std::string>& empty, int button) {
  // AnswerNextModal only arms the answer; the lambda runs later, inside the dialog's modal loop.
  // So name and button are captured by value, while the vector is captured by reference and has to
  // outlive the dialog. The picture comes before the click, since the click closes the dialog.
  qvtwin::AnswerNextModal([name, &empty, button](QDialog& dialog) {
    if (!qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(dialog, name)))
      empty.push_back(name);
    // Empty pictures are collected by name rather than asserted here, so the run goes on and the
    // remaining dialogs are still pictured.
    qvtwin::ClickControl(&dialog, button);
  });
}


// A lock that is held at first and then comes free: TryLock returns 1 on its first two calls and 0
// from the third on. The waiting dialogs thus have time to appear, and the wait still ends without
// a user.
class EndlessLock : public LockTarget {
 public:
  int TryLock() override { return ++tries < 3 ? 1 : 0; }
  std::string Holder() override { return "Kasse 3"; }
  std::string Name() const override { return "KUNDEN.DAT"; }
  int tries = 0;
};

// DoModal does not return until its dialog is closed, so the answer has to be armed before each
// modal dialog is opened.
TEST(Screenshots, EveryDialogRendersSomething) {
  uitest::TestFrame frame;
  std::vector<std::string> empty;

  qvtwin::AnswerNextModal([&](QDialog& dialog) {
    if (!qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(dialog, "607-problem")))
      empty.push_back("607");
    // Button 1003 opens a second modal dialog from within the first. Its answer is armed before
    // that click, because the click returns only when the inner dialog has been closed; the OK
    // after it then closes the outer one.
    ShootNextModal("609-details", empty, qvtwin::kIdOk);
    qvtwin::ClickControl(&dialog, 1003);
    qvtwin::ClickControl(&dialog, qvtwin::kIdOk);
  });
  platform::SetLastError(2);  // as the missing file left it
  { ErrorDlg shown("Die Tabelle KU kann nicht ge\xF6" "ffnet werden: ", QVTError("Datei fehlt")); }

  ShootNextModal("604-message", empty, qvtwin::kIdOk);
  ErrorMessage("Satz wurde gespeichert", frame.Widget()).DoModal();

  OpenApp chooser({{"Kundenstamm", "KU", "KU.DB", 0},
                   {"Artikelstamm", "AR", "AR.DB", 0},
                   {"Auftragsbearbeitung mit Lieferscheinen und Rechnungen", "AU", "AU.DB", 0},
                   {"Lagerbuchhaltung", "LA", "LA.DB", 0},
                   {"Offene Posten Debitoren", "OP", "OP.DB", 0},
                   {"Provisionsabrechnung", "PR", "PR.DB", 0}});
  // The default is given as "AU", the second value of the third entry, not as its file AU.DB.
  chooser.SetDefaultFileName("AU");
  ShootNextModal("602-chooser", empty, qvtwin::kIdCancel);
  chooser.DoModal();

  testsupport::TempDir forms;
  for (const auto& [file, title] : {std::pair<const char*, const char*>{"KU.DB", "Kundenstamm"},
                                    {"AR.DB", "Artikelstamm"},
                                    {"AU.DB", "Auftr\xE4ge und Lieferscheine"},
                                    {"OP.DB", "Offene Posten"}})
    testsupport::WriteSmallTableDefinition(forms.File(file), title, QVTFile::kIsam);
  // The form path is shared by the whole process. It is set before CDBDApps is built and put back
  // only after DoModal, so it holds whenever the dialog reads the folder and does not stay pointed
  // at this test's temporary folder.
  SString previous_forms;
  GetQVTFormPath(&previous_forms);
  SetQVTFormPath(SString((forms.path() + "/").c_str()).Release());
  CDBDApps files;
  ShootNextModal("131-files", empty, qvtwin::kIdCancel);
  files.DoModal();
  SetQVTFormPath(previous_forms.Release());

  CListboxDlg list;
  for (const char* line : {"Rechnungen - Laser B\xFCro 2. OG", "Lieferscheine - Nadeldrucker Lager",
                           "Etiketten - Zebra Versand", "Mahnungen - Laser Buchhaltung",
                           "PDF-Datei (c:\\qvt\\pdf\\)"})
    list.AddString(line);
  list.SetTitle("Logischen Drucker w\xE4hlen");
  // The index counts from 0, so the line "Lieferscheine - Nadeldrucker Lager" is preselected.
  list.SetDefault(1);
  ShootNextModal("605-list", empty, qvtwin::kIdOk);
  list.DoModal();

  testsupport::TempDir folder;
  const std::string notes = folder.File("MANDANT.TXT");
  {
    std::ofstream file(notes, std::ios::binary);
    // The literal is split after \xE4 because a hex escape takes in all hex digits that follow:
    // with the f of "ftsjahr" it would read as \xE4f, too large for a char.
    file << "Mandant 01 - Musterfirma GmbH\r\n"
            "Gesch\xE4" "ftsjahr 2026, Buchungsperiode 12\r\n"
            "\r\n"
            "Jahresabschluss: Inventur am 31.12. ab 8:00 Uhr,\r\n"
            "Lager und Versand bleiben an diesem Tag geschlossen.\r\n";
  }
  CTextboxDlg text(notes, "Hinweise - Mandant 01", nullptr);
  // Cancel leaves the file as it is; OK would write the text back to it.
  ShootNextModal("606-text", empty, qvtwin::kIdCancel);
  text.DoModal();

  CCmdLineDlg command;
  command.command_line = "lp rechnung.txt";
  ShootNextModal("611-command", empty, qvtwin::kIdOk);
  command.DoModal();

  // The modeless lock dialogs: pictured from an idle step while they wait, once they
  // name the holder.
  bool shot_610 = false, shot_603 = false;
  // The idle step can run many times while a dialog waits, so a flag per dialog limits it to one
  // picture. Control 1012 is empty until the holder is known, and a picture taken before that
  // would lack the name.
  qvtwin::ScopedIdleHandler shoot([&](int) {
    if (qvtwin::Dialog* dialog = qvtwin::FindDialog(610);
        dialog != nullptr && !shot_610 && !dialog->ItemText(1012).empty()) {
      shot_610 = true;
      if (!qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*dialog, "610-lock-wait")))
        empty.push_back("610");
    }
    if (qvtwin::Dialog* dialog = qvtwin::FindDialog(603);
        dialog != nullptr && !shot_603 && !dialog->ItemText(1012).empty()) {
      shot_603 = true;
      if (!qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*dialog, "603-loop-lock")))
        empty.push_back("603");
    }
    return false;
  });
  // The dialog takes ownership of its lock. The loop dialog below gets a fresh one, because the
  // count in a used EndlessLock is already past 2 and would grant the lock at once.
  CLockWait wait(std::make_unique<EndlessLock>());
  EXPECT_EQ(wait.RunOnGuiThread(), 0);
  CLoopLock loop;
  loop.SetLockInfo("Kunde 4711", 1, std::make_unique<EndlessLock>());
  EXPECT_EQ(loop.RunOnGuiThread(), 0);
  // The flags prove that both dialogs were seen. A dialog that did not appear would add nothing to
  // the list of empty pictures and would go unnoticed.
  EXPECT_TRUE(shot_610);
  EXPECT_TRUE(shot_603);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(empty.empty()) << empty.front();
}

}  // namespace
