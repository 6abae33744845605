// The five pages of the project sheet. A page holds its texts from the project until the
// sheet's OK has checked every page; only then does the project change.
#include "Morv/program/project_sheet.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "Morv/core/morv_project.h"
#include "Morv/program/app_commands.h"
#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/store/qvterror.h"

namespace morvprog {
namespace {

using morvpages::ItemPage;
using morvpages::ScriptText;
using morvpages::ToC;
using morvpages::ToQ;

// The controls are filled once, in the constructor; `title` and `comment` receive their texts only
// when Store reads the controls back.
class CProjectPropPage : public ItemPage {
 public:
  CProjectPropPage(const CString& title, const CString& comment) : ItemPage("d220", "Projekt") {
    auto* form = new QFormLayout(this);
    titleEdit_ = morvpages::NewTextEdit(this, "c1208", title);
    commentEdit_ = new ScriptText(this, "c1209", comment);
    form->addRow("Titel", titleEdit_);
    form->addRow("Beschreibung", commentEdit_);
  }
  void Store() override {
    title = ToC(titleEdit_->text());
    comment = commentEdit_->Value();
  }
  CString title;
  CString comment;

 private:
  QLineEdit* titleEdit_;
  ScriptText* commentEdit_;
};

// One multi-line text under a caption.
class TextPage : public ItemPage {
 public:
  // Serves the three pages that differ only in these arguments. `caption` goes to the page and
  // `frame` titles the box around the editor: "Datentypen" holds the box "Vordefinierte
  // Datentypen".
  TextPage(const QString& name, const QString& caption, const QString& frame, const char* control, const CString& text)
      : ItemPage(name, caption) {
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(frame, this);
    auto* inner = new QVBoxLayout(box);
    edit_ = new ScriptText(box, control, text);
    inner->addWidget(edit_);
    layout->addWidget(box);
  }
  void Store() override { text = edit_->Value(); }
  CString text;

 private:
  ScriptText* edit_;
};

// Store keeps the folder as it was typed; the separator is added later, when EditProjectSettings
// hands it to the project.
class CProjectPropPage2 : public ItemPage {
 public:
  explicit CProjectPropPage2(const CString& folder) : ItemPage("d222", "Sonstige") {
    auto* form = new QFormLayout(this);
    edit_ = morvpages::NewTextEdit(this, "c1214", folder);
    form->addRow(QStringLiteral("Pfad f\u00fcr Tabeller der Hilfe IDs:"), edit_);
  }
  void Store() override { text = ToC(edit_->text()); }
  CString text;

 private:
  QLineEdit* edit_;
};

}  // namespace

// Builds the pages from the project's present texts, lets `run` show them and copies the stored
// texts back. The page pointers are read after `run`, so the pages must still exist when it
// returns.
bool EditProjectSettings(CMorvProject& project, const std::string& projectFile,
                         const std::function<bool(morvpages::CPrintPropSheet&)>& run,
                         const std::function<void(const CString&)>& showWarning) {
  morvpages::CPrintPropSheet sheet(QStringLiteral("Eigenschaften f\u00fcr ") + ToQ(projectFile));
  sheet.setObjectName("ProjectSheet");
  auto* general = new CProjectPropPage(project.Title(), project.Comment());
  auto* types = new TextPage("d221", "Datentypen", "Vordefinierte Datentypen", "c1210", project.TypeDefText());
  auto* helpIds = new CProjectPropPage2(project.HelpIds());
  auto* defines = new TextPage("d224", "Defines", "Projektdefinitionen", "c1215", project.Defines());
  auto* runtime = new TextPage("d238", "Laufzeitparameter", "Laufzeitparameter", "c1272", project.RuntimeVars());
  for (ItemPage* page : std::initializer_list<ItemPage*>{general, types, helpIds, defines, runtime}) sheet.AddPage(page);
  // A cancelled sheet leaves here before the first setter, so the project stays untouched. An
  // answer of true needs Store to have run on every page, because the lines below read the pages'
  // members and not their controls.
  if (!run(sheet)) return false;

  project.SetTitle(general->title);
  project.SetComment(general->comment);
  project.SetDefines(defines->text);
  project.SetTypeDefText(types->text);
  // "Hilfe" reaches the project as "Hilfe\", while a single character is passed on without the
  // addition.
  project.SetHelpIds(WithHelpIdSeparator(helpIds->text));
  project.SetRuntimeVars(runtime->text);
  try {
    // Comes after all the setters: a refused line throws, but the project already holds the new
    // texts, so the error is only shown and the result is still true.
    ProgramGlobals::SetGlobalVarList(runtime->text);
  } catch (const QVTError& error) {
    showWarning(error.ErrorText().GetData());
  }
  return true;
}

}  // namespace morvprog
