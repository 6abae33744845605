// The question "Änderungen in … speichern ?" as the designer really asks it: its own
// message box, answered by pressing one of its buttons. For every document kind, on
// "Schließen" and on "Beenden": "Ja" writes the change, "Nein" drops it, "Abbrechen" keeps
// the window open with the change.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <fstream>
#include <memory>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/script_wiring.h"
#include "Morv/program/tests/program_fixture.h"
#include "platform/files/profile.h"
#include "platform/window/dialog.h"
#include "script_editor/dv_doc.h"
#include "script_editor/dv_view.h"
#include "testsupport/child_process.h"

namespace morvprogtest {
namespace {

using morvprog::CMorvProgram;
using morvprog::DocTemplate;

// The program's own questions; messages are recorded instead of shown, and a dialog
// (the application chooser a new document's first save offers) is cancelled, so that no
// box waits for a person.
class QuestionSurface : public morvprog::QtSurface {
 public:
  std::string AskSaveFile(const QString&, const QString&) override { return {}; }
  // Errors and warnings land in one list, so a test that finds it empty at the end has ruled out
  // both.
  void ShowError(const CString& text) override { errors.push_back(text); }
  void ShowWarning(const CString& text) override { errors.push_back(text); }
  bool RunDialog(QDialog&) override { return false; }
  std::vector<CString> errors;
};

// Presses the button labelled answer in each of the next count message boxes and keeps
// their texts.
void PressInNextBoxes(const QString& answer, int count, std::vector<QString>& asked) {
  // One handler is queued for each box expected, and this has to happen before the command that
  // opens the boxes, because a modal box holds that command up until it is answered. The handlers
  // copy answer but keep a reference to asked, so the caller's vector must outlive them.
  for (int i = 0; i < count; ++i) {
    qvtwin::AnswerNextModal([answer, &asked](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      ASSERT_NE(box, nullptr) << dialog.metaObject()->className();
      asked.push_back(box->text());
      // The label is compared exactly; a text with a mnemonic such as "&Ja" would count as a
      // missing button.
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == answer) {
          button->click();
          return;
        }
      }
      ADD_FAILURE() << "no button " << answer.toStdString();
      // Without this the box would stay open after the failure and the test would hang in its
      // modal loop.
      box->reject();
    });
  }
}

// A document kind and the file, relative to the installation folder, in which its test document is
// stored.
struct Kind {
  DocTemplate kind;
  const char* file;
};

// Both tests walk this table, and the quitting test takes its number of questions from its size,
// here 8. The extensions match the DocTypes entry the fixture writes, so a new row needs its type
// there and a branch in Change() that alters what its file holds.
constexpr Kind kKinds[] = {
    {DocTemplate::kForm, "Formular/FRAGE.FR"},      {DocTemplate::kInfoList, "Formular/FRAGE.BR"},
    {DocTemplate::kMask, "Formular/FRAGE.ms"},      {DocTemplate::kApplication, "Formular/FRAGE.db"},
    {DocTemplate::kBooking, "Formular/FRAGE.bu"},   {DocTemplate::kOutput, "Formular/FRAGE.ps"},
    {DocTemplate::kUpdate, "Formular/FRAGE.up"},    {DocTemplate::kScriptSource, "frage.dv"},
};

// One open document of a kind, stored once, that the test changes.
class OpenDocument {
 public:
  // A script source is first written to disk and then opened, and its view is looked up by path;
  // the other kinds start as a new document and are stored with SaveAs. Afterwards either source_
  // or window_ is set, and the other methods choose their way by testing source_. A file left by
  // an earlier round is overwritten, so each round begins with an unchanged document.
  OpenDocument(CMorvProgram& program, const Kind& kind, const std::string& path) : program_(program), path_(path) {
    if (kind.kind == DocTemplate::kScriptSource) {
      // The temporary stream is destroyed at the end of this statement, which flushes and closes
      // the file before the program opens it. Binary mode keeps the CR LF line ends as written.
      std::ofstream(path, std::ios::binary) << "VOID MacMain()\r\n{\r\n  PRINT 1;\r\n}\r\n";
      program.OpenDocumentFile(path);
      source_ = program.Sources().FindSource(path);
      EXPECT_NE(source_, nullptr);
    } else {
      window_ = program.NewDocument(kind.kind);
      EXPECT_NE(window_, nullptr);
      if (window_ != nullptr) {
        // Storing the new document now gives it a path and a first content, against which a later
        // "Ja" can be told from a "Nein".
        EXPECT_TRUE(window_->SaveAs(path));
      }
    }
    // These bytes are the baseline for Stored(), so they are read after the first storing and
    // before any change.
    stored_ = testsupport::ReadWholeFile(path);
    EXPECT_FALSE(stored_.empty()) << path;
  }

  // A change the document's file shows once it is saved.
  void Change() {
    // Each branch alters content that reaches the file, not just the modified flag, because after
    // "Ja" the tests expect the file's bytes to differ from the baseline.
    if (source_ != nullptr) {
      source_->appendPlainText("// neu");
    } else if (auto* layout = dynamic_cast<morvprog::LayoutWindow*>(window_)) {
      layout->Document().SetTitle("Neuer Titel");
      layout->Document().MarkModified();
    } else if (auto* grid = dynamic_cast<morvprog::GridWindow*>(window_)) {
      if (auto* application = dynamic_cast<CMorvDBDoc*>(&grid->Document())) {
        application->InsertField(1, nullptr);
      } else if (auto* booking = dynamic_cast<CMorvBUDoc*>(&grid->Document())) {
        booking->NewGroup(0);
      } else if (auto* update = dynamic_cast<CMorvUPDoc*>(&grid->Document())) {
        update->NewGroup(0);
      }
      // The edits above go straight to the document, so the flag is set here for each grid
      // document, whichever branch ran.
      grid->Document().SetModifiedFlag();
    }
    ASSERT_TRUE(Modified());
  }

  bool Modified() const {
    if (source_ != nullptr) return source_->Document()->IsModified();
    return window_->IsModified();
  }
  QMdiSubWindow* SubWindow() const {
    // A source's frame is the sub window itself, while a document window sits inside one and is
    // reached through its parent.
    if (source_ != nullptr) return qobject_cast<QMdiSubWindow*>(source_->Frame());
    return qobject_cast<QMdiSubWindow*>(window_->parentWidget());
  }
  // Compares against the windows the area still lists. With none left the loop body does not run,
  // so neither source_ nor window_ is used then.
  bool Open() const {
    for (QMdiSubWindow* sub : program_.Frame()->Area().subWindowList())
      if (sub == SubWindow()) return true;
    return false;
  }
  // True while the file still holds the baseline bytes, that is, while the change has not been
  // written; after "Ja" it turns false.
  bool Stored() const { return testsupport::ReadWholeFile(path_) == stored_; }
  void Activate() const { program_.Frame()->Area().setActiveSubWindow(SubWindow()); }

 private:
  CMorvProgram& program_;
  std::string path_;
  // One of these two stays null for the whole life of the object: window_ for a script source,
  // source_ for the other kinds.
  morvprog::DocWindow* window_ = nullptr;
  morvui::CDVView* source_ = nullptr;
  std::string stored_;
};

class SaveQuestionTest : public InstallationTest {
 protected:
  // The profile entry is written in the constructor, before a test body starts the designer with
  // RunDesigner.
  SaveQuestionTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,MS,DB,BU,PS,UP,DV"));
  }
  // Passed to RunDesigner in place of the fixture's surface_, which would record the questions and
  // answer them itself without showing a box.
  QuestionSurface real_;
};

// One document of the kind changed and closed with "Schließen", the question answered.
void CloseChanged(CMorvProgram& program, const Kind& kind, const std::string& path, const QString& answer) {
  OpenDocument document(program, kind, path);
  document.Change();
  // The close command carries no document, so the changed one is made the active window first.
  document.Activate();
  std::vector<QString> asked;
  PressInNextBoxes(answer, 1, asked);
  EXPECT_TRUE(program.IsEnabled(morvprog::kCmdFileClose));
  program.OnCommand(morvprog::kCmdFileClose);
  // Exactly one question must have come; the checks below rest on its answer having been given.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("\u00c4nderungen in "))) << asked[0].toStdString();
  if (answer == "Ja") {
    EXPECT_FALSE(document.Stored());
    EXPECT_FALSE(document.Open());
  } else if (answer == "Nein") {
    EXPECT_TRUE(document.Stored());
    EXPECT_FALSE(document.Open());
  } else {
    EXPECT_TRUE(document.Stored());
    ASSERT_TRUE(document.Open());
    EXPECT_TRUE(document.Modified());
    // Gone without storing, for the next round.
    PressInNextBoxes(QStringLiteral("Nein"), 1, asked);
    // Closing the sub window directly, without the menu command, raises the question too, and the
    // "Nein" queued above answers it.
    document.SubWindow()->close();
    EXPECT_FALSE(document.Open());
  }
}

TEST_F(SaveQuestionTest, ClosingAChangedDocumentOfEachKindTakesTheButtonPressed) {
  const QString answers[] = {QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Abbrechen")};
  morvprog::RunDesigner({"morv"}, real_, [&](CMorvProgram& program) {
    // Eight kinds with three answers make 24 rounds in a single program run. Every round reuses
    // the kind's path, so it must leave no window behind for the next one.
    for (const Kind& kind : kKinds) {
      for (const QString& answer : answers) {
        SCOPED_TRACE(std::string(kind.file) + " " + answer.toStdString());
        CloseChanged(program, kind, File(kind.file), answer);
      }
    }
    return 0;
  });
  EXPECT_TRUE(real_.errors.empty()) << (real_.errors.empty() ? "" : real_.errors[0]);
}

TEST_F(SaveQuestionTest, QuittingWithAChangedDocumentOfEachKindTakesTheButtonPressed) {
  const QString answers[] = {QStringLiteral("Abbrechen"), QStringLiteral("Nein"), QStringLiteral("Ja")};
  // Quitting closes the windows, so each answer gets a program run of its own, with all eight
  // documents open and changed at once.
  for (const QString& answer : answers) {
    SCOPED_TRACE(answer.toStdString());
    morvprog::RunDesigner({"morv"}, real_, [&](CMorvProgram& program) {
      std::vector<std::unique_ptr<OpenDocument>> documents;
      for (const Kind& kind : kKinds) {
        documents.push_back(std::make_unique<OpenDocument>(program, kind, File(kind.file)));
        documents.back()->Change();
      }
      std::vector<QString> asked;
      // "Abbrechen" ends the quitting at the first question.
      const int questions = answer == "Abbrechen" ? 1 : static_cast<int>(std::size(kKinds));
      PressInNextBoxes(answer, questions, asked);
      program.OnCommand(morvprog::kCmdExit);
      // For "Nein" and "Ja" this is 8, one question per document; for "Abbrechen" it is 1, which
      // shows that no further document was asked about after the refusal.
      EXPECT_EQ(static_cast<int>(asked.size()), questions);
      for (const auto& document : documents) {
        // Only "Ja" may alter the files. Open() and Modified() are asked just after "Abbrechen",
        // when the windows still exist.
        EXPECT_EQ(document->Stored(), answer != "Ja");
        if (answer == "Abbrechen") {
          EXPECT_TRUE(document->Open());
          EXPECT_TRUE(document->Modified());
        }
      }
      if (answer == "Abbrechen") {
        EXPECT_TRUE(program.Frame()->isVisible());
        // Gone without a question, for the next round.
        PressInNextBoxes(QStringLiteral("Nein"), static_cast<int>(std::size(kKinds)), asked);
        // The cancelled exit left all eight documents changed, so eight "Nein" answers are queued
        // for this second one.
        program.OnCommand(morvprog::kCmdExit);
      }
      EXPECT_TRUE(program.Frame()->Area().subWindowList().isEmpty());
      return 0;
    });
  }
  EXPECT_TRUE(real_.errors.empty()) << (real_.errors.empty() ? "" : real_.errors[0]);
}

}  // namespace
}  // namespace morvprogtest
