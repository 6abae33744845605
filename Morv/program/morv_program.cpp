// The designer program's start, shut-down, documents and application commands. Steps of
// the start that have no meaning here are left out: OLE and its control containment
// (no automation server is offered), the Windows version, the shell's file types, the
// class factories and the printer pick-up (Qt asks the printer when a dialog opens). The
// clipboard formats need no registration: the canvas and the grid views name them by
// their private MIME types.
#include "Morv/program/morv_program.h"
#include "Qvtappl/program/designer_flag.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QDialog>
#include <QPrinter>
#include <QToolBar>
#include <cstring>
#include <filesystem>
#include <utility>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/about_dialog.h"
#include "Morv/program/app_commands.h"
#include "Morv/program/batch_import.h"
#include "Morv/program/designer_tools.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/field_tables.h"
#include "Morv/program/gen_dialogs.h"
#include "Morv/program/grid_wiring.h"
#include "Morv/program/layout_wiring.h"
#include "Morv/program/print_support.h"
#include "Morv/program/program_text.h"
#include "Morv/program/project_sheet.h"
#include "Morv/program/script_wiring.h"
#include "Morv/ui/commands/selection_menu.h"
#include "Morv/ui/info/morv_info_view.h"
#include "Morv/ui/morv_view.h"
#include "platform/files/replace_file.h"
#include "script_editor/dv_view.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Morv/ui/pages/view_hook.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtappl/ui/app_chooser.h"
#include "Qvtappl/ui/dbd_chooser.h"
#include "Qvtappl/ui/qt_picture_decoder.h"
#include "Qvtcom/base/thread_name.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "debugger/entry_points.h"
#include "platform/files/folder.h"
#include "platform/files/native_path.h"
#include "platform/files/profile.h"
#include "platform/processes/program_file.h"
#include "platform/text/codepage.h"
#include "platform/window/first_shown.h"
#include "script_editor/dv_frame.h"
#include "script_editor/recent_files.h"

namespace morvprog {
namespace {

// The path under the current folder when it is relative ("Formular/BK.FR"); an absolute
// one, in Linux or Windows form, as it stands.
std::string FullPath(const std::string& path) {
  // A path that ResolveInCurrentDir hands back unchanged counts as complete and is not normalised
  // either, so an absolute path keeps exactly the spelling it came with.
  if (ResolveInCurrentDir(path) == path) return path;
  // Normalising is done on the text alone, so the file need not exist. With the current folder
  // "/qvt", "Formular/../Masken/A.FR" becomes "/qvt/Masken/A.FR".
  return (std::filesystem::path(CurrentDir()) / path).lexically_normal().string();
}

// A path that cannot be converted comes back as given, so callers always have something to open or
// to name in a message.
std::string Native(const std::string& path) {
  std::string native;
  return platform::NativePath(path, &native).ok() ? native : path;
}

// Makes the frame's close ask each modified document first.
class CloseGuard : public QObject {
 public:
  // The document window is the guard's parent, so the guard goes with it and window_ stays valid
  // for as long as the filter can be called. The program must outlive the window too; DestroyFrame
  // sees to that by deleting the sub windows.
  CloseGuard(CMorvProgram& program, DocWindow& window) : QObject(&window), program_(program), window_(window) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // False passes the event on to the sub window. Events other than a close, and the close of an
    // unmodified document, go through without a question.
    if (event->type() != QEvent::Close || !window_.IsModified()) return false;
    const CString question = Text1252("Änderungen in ") + ToText(window_.Caption()) + Text1252(" speichern ?");
    const ProgramSurface::Answer answer = program_.Surface().AskYesNoCancel(question);
    // "Abbrechen" keeps the window; "Ja" keeps it too when the save did not happen.
    if (answer == ProgramSurface::Answer::kCancel ||
        (answer == ProgramSurface::Answer::kYes && !program_.SaveDocument(window_))) {
      // Ignoring the event makes the sub window's close() return false, which CloseDocument and
      // the frame's queryClose read as a refusal. Returning true keeps the event from the sub
      // window itself.
      event->ignore();
      return true;
    }
    // Reached after "Nein", where the changes are dropped, or after "Ja" with a save that
    // succeeded.
    return false;
  }

 private:
  CMorvProgram& program_;
  DocWindow& window_;
};

}  // namespace

// The surface is held by reference, so it must outlive the program.
CMorvProgram::CMorvProgram(ProgramSurface& surface) : surface_(surface), core_(*this) {}

// Covers a program that ends without ExitInstance. After ExitInstance the frame is already gone
// and the call returns at once.
CMorvProgram::~CMorvProgram() { DestroyFrame(); }

// Builds the program in a fixed order: process-wide state, paths and templates, then the frame
// with its menus, the wirings, the files of the command line and last the project. Failures caught
// on the way are reported or passed over, and the start goes on with what it has; true is the only
// value returned.
bool CMorvProgram::InitInstance(const std::vector<std::string>& args) {
  SetThreadName("MORVMAIN");
  // The whole process runs as the designer: items draw as designed, documents keep their
  // designer arrays.
  SetMorv(true);
  PatchWorkingDir();
  const platform::Profile profile(kProfileKey);
  const MorvCommandLine command = ParseMorvCommandLine(args);
  programFolder_ = command.programFolder;
  // Only empty names are filled in, so a caller may set serviceProgram or helpFile before the
  // start and keep its own. The help file's name is appended as it is, so programFolder_ has to
  // end with its separator.
  if (serviceProgram.empty()) serviceProgram = platform::BundledProgramPath(kServiceProgram);
  if (helpFile.empty()) helpFile = programFolder_ + "MORV.HLP";
  // The table cache setting belongs to the whole process; the value found here is kept so that
  // ExitInstance can put it back.
  tableCacheBefore_ = GetTableCache();
  SetTableCache(0);
  SetExportedText(g_levelgroup, "999999999");
  // Without its paths the designer still starts: the error is shown and the steps below run all
  // the same.
  try {
    InitQVTPathes();
  } catch (const QVTError& error) {
    surface_.ShowError(error.ErrorText().GetData());
  }
  // The start's values from one read of the profile's file.
  const platform::ProfileSnapshot values(profile);
  // Must come before any document is opened or any menu refreshed: OpenDocumentFile finds a file's
  // kind in templates_, and IsEnabled asks them about the batch commands.
  templates_ = RegisterDocTemplates(profile, values);
  recent_.Load(values);
  try {
    ProgramGlobals::SetGlobalVarList(CString("__datum = ") + StringTime(GetSysTime(), "%d.%m.%Y").GetData());
  } catch (const QVTError&) {
    // The globals' table always has "__datum"; nothing to report.
  }

  // The exchange empties the member before the hook runs, so it runs once at most, and what it
  // captured is released after the call.
  if (beforeFirstWindow) std::exchange(beforeFirstWindow, nullptr)();
  frame_ = std::make_unique<CMorvMainFrame>(scripts_);
  // docStrings holds several texts parted by line breaks, and the title is the first: "A\nB\nC"
  // gives "A". A text without a line break is taken whole.
  frame_->setWindowTitle(FromText(TemplateOf(DocTemplate::kForm).docStrings).section('\n', 0, 0));
  frame_->resize(1000, 700);
  // Every window with unsaved work asks first, documents and script sources alike.
  frame_->queryClose = [this] {
    // The first window that refuses ends the loop and keeps the frame open; windows closed before
    // it stay closed. subWindowList returns a list of its own, so closing windows does not disturb
    // the loop.
    for (QMdiSubWindow* sub : frame_->Area().subWindowList())
      if (!sub->close()) return false;
    return true;
  };
  BuildMenus();
  // A document without application asks for one with the designer's choosers.
  applications_.chooseDefinitionFile = [this]() -> CString {
    CDBDApps chooser(frame_.get());
    if (!surface_.RunDialog(chooser)) return {};
    return CString(chooser.SelectFile().c_str());
  };
  applications_.chooseApplication = [this]() -> CString {
    OpenApp chooser(frame_.get());
    if (chooser.DoModal() != 1) return {};
    return CString(chooser.ShortName().c_str());
  };
  // The helpers are made after the frame and its menus, so a command can be asked about while they
  // are still null. IsEnabled and Action test for that.
  tools_ = std::make_unique<DesignerTools>(*this);
  sources_ = std::make_unique<ScriptWiring>(*this);
  sources_->Attach();
  grids_ = std::make_unique<GridWiring>(*this);
  layouts_ = std::make_unique<LayoutWiring>(*this);
  // The grid and layout windows' menus and the design tool bar stay hidden until such a
  // window is active: they are made once the frame is on the screen, or before, when a
  // document opens or their commands are asked for.
  qvtwin::AfterFirstShown(*frame_, [this] { AttachDocumentWirings(); });
  // The main window is known in two places outside this class, the library's global and the Qt
  // surface, which uses it as parent. DestroyFrame resets both before it deletes the frame.
  SetQVTMainWnd(frame_.get());
  if (auto* qt = dynamic_cast<QtSurface*>(&surface_); qt != nullptr) qt->SetParent(frame_.get());

  // The frame shows first, so that the files' windows are placed in its area as laid
  // out. A file that cannot be opened is reported; the others and the frame stay.
  frame_->show();
  for (const std::string& file : command.files) OpenDocumentFile(file);

  try {
    chooser_ = std::make_unique<OpenApp>();
  } catch (...) {
    chooser_.reset();  // the application list is not readable: the designer goes on
  }
  projectFile_ = kProjectFileName;
  LoadProject(projectFile_);
  // The switches get their starting values before UpdateCommandUI, so that the menu's check marks
  // show them from the first time on.
  printForms = true;
  CPrintLabel::CommentOn();
  UpdateCommandUI();
  return true;
}

// Attaches both wirings once, whichever comes first: the frame's first showing, a document, or a
// call of Grids() or Layouts(). A frame must not be there without grids_ and layouts_ when this
// runs, as only the frame is tested.
void CMorvProgram::AttachDocumentWirings() const {
  if (documentWiringsAttached_ || frame_ == nullptr) return;
  // Set before the attaching, so that a wiring which calls Grids() or Layouts() from its Attach
  // comes back at once instead of starting over.
  documentWiringsAttached_ = true;
  grids_->Attach();
  layouts_->Attach();
}

// Attaches the wirings on first use, so a grid command works before any grid window was opened.
// grids_ must exist; OnCommand is sure of that because IsEnabled has tested it.
GridWiring& CMorvProgram::Grids() const {
  AttachDocumentWirings();
  return *grids_;
}

LayoutWiring& CMorvProgram::Layouts() const {
  AttachDocumentWirings();
  return *layouts_;
}

// Takes the frame down in the reverse sense of InitInstance: first whatever points at the frame
// from outside, then the windows inside it, then the frame. May be called again, since a missing
// frame ends it at once.
void CMorvProgram::DestroyFrame() {
  if (frame_ == nullptr) return;
  applications_.chooseDefinitionFile = {};
  applications_.chooseApplication = {};
  tools_.reset();
  SetQVTMainWnd(nullptr);
  if (auto* qt = dynamic_cast<QtSurface*>(&surface_); qt != nullptr) qt->SetParent(nullptr);
  // Deleting sends no close event, so no CloseGuard asks and unsaved changes are lost. Whoever
  // wants the questions has to close the frame first.
  for (QMdiSubWindow* sub : frame_->Area().subWindowList()) delete sub;
  // The map holds plain pointers to actions owned by the frame's menus. Emptied here, it makes
  // Action() answer null afterwards instead of handing out deleted actions.
  actions_.clear();
  frame_.reset();
}

// Undoes what InitInstance set for the whole process. The frame goes first, so that no document
// window is left when the mask cache is cleared and the designer mode is switched off.
int CMorvProgram::ExitInstance() {
  DestroyFrame();
  chooser_.reset();
  ClearQVTMaskCache();
  SetTableCache(tableCacheBefore_);
  ld_shutdown();
  SetMorv(false);
  return 0;
}

void CMorvProgram::ShowErrorList(const std::string& errorFile) {
  CGenErrorDlg dialog(frame_.get());
  dialog.errorFile = errorFile;
  dialog.InitDialog();
  surface_.RunDialog(dialog);
}

void CMorvProgram::SetWindowTitle(const CString& title) {
  if (frame_ != nullptr) frame_->setWindowTitle(FromText(title));
}

// The pane takes the file's name from projectFile_ and not from path, so callers set projectFile_
// before they call this.
void CMorvProgram::LoadProject(const std::string& path) {
  core_.LoadProject(path);
  UpdateProjectPane();
}

void CMorvProgram::UpdateProjectPane() {
  if (frame_ != nullptr) frame_->UpdateProjectPane(FromText(core_.Project().Title()), FromText(projectFile_));
}

// ---- documents ----

DocWindow* CMorvProgram::OpenDocumentFile(const std::string& given) {
  // A document keeps its full path, as a name from the command line or the recent list
  // may be relative: saving compares its folder with the project's.
  const std::string path = FullPath(given);
  // A file that is already open comes to the front instead of opening twice. The full paths are
  // compared as text: with the current folder "/qvt", "./BK.FR" and "BK.FR" both become
  // "/qvt/BK.FR" and meet, while another spelling of an absolute path counts as another file.
  for (DocWindow* open : Documents()) {
    if (open->Path() == path) {
      frame_->Area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open->parentWidget()));
      Remember(path);
      return open;
    }
  }
  // What a save killed before its end left beside the file goes with the next open.
  platform::DeleteLeftoversOfDeadReplacements(std::filesystem::path(path).parent_path().string());
  const std::optional<DocTemplate> kind = MatchDocType(templates_, path);
  if (!kind) {
    surface_.ShowError(Text1252(("Die Datei \"" + path + "\" kann nicht geöffnet werden: unbekannte Dateiart").c_str()));
    return nullptr;
  }
  // A script source has no DocWindow, so the result is null even when it opened. A caller that
  // must know whether it worked asks sources_->FindSource as well, with the same spelling of the
  // path; that is why the recent list keeps the path as given here.
  if (IsScriptSource(*kind)) {
    if (sources_->OpenSource(given) != nullptr) Remember(given);
    return nullptr;
  }
  // Open may yield null, which Show passes on. The path enters the recent list only when a window
  // really came up.
  DocWindow* shown = Show(DocWindow::Open(core_, *kind, &path, frame_.get()));
  if (shown != nullptr) Remember(path);
  return shown;
}

// The list in memory and the menu follow at once. While recentSaveHeld_ is not zero only the
// writing to the profile is held back.
void CMorvProgram::Remember(const std::string& path) {
  recent_.Add(path);
  if (recentSaveHeld_ == 0) recent_.Save(platform::Profile(kProfileKey));
  UpdateCommandUI();
}

// The null path stands for a document without a file. SaveDocument sends a window whose path is
// empty to SaveDocumentAs.
DocWindow* CMorvProgram::NewDocument(DocTemplate kind) { return Show(DocWindow::Open(core_, kind, nullptr, frame_.get())); }

// Takes the window over, connects its canvas, info list or grid to the program, and puts it into
// the frame's area. The pointer returned does not own the window and holds only until its sub
// window is deleted. Null in gives null out.
DocWindow* CMorvProgram::Show(std::unique_ptr<DocWindow> window) {
  if (window == nullptr) return nullptr;
  AttachDocumentWirings();
  // The plain pointer is taken now because the unique_ptr is given up at addSubWindow, while the
  // rest of the function still needs the window.
  DocWindow* shown = window.get();
  if (auto* layout = dynamic_cast<LayoutWindow*>(shown); layout != nullptr && layout->Canvas() != nullptr && printer_)
    layout->Canvas()->SetPrinter(*printer_);
  if (auto* layout = dynamic_cast<LayoutWindow*>(shown); layout != nullptr && layout->Canvas() != nullptr) {
    morvui::ConnectSelectionMenu(*layout->Canvas(),
                                 [this](qvtwin::Dialog& dialog) { return surface_.RunDialog(dialog); });
    // The data pages' field chooser lists the tables of the document's application, once
    // it has one (a sheet never asks for one).
    CMorvDoc& doc = layout->Document();
    // The list is asked for through a function and not built here, so an application that the
    // document gets later is seen. doc is captured by reference and has to live as long as the
    // canvas.
    morvpages::ConnectItemSheets(
        *layout->Canvas(), [this](QDialog& sheet) { return surface_.RunDialog(sheet); },
        [&doc] { return doc.GetShortName().empty() ? std::vector<morvui::FieldTable>{} : ApplicationFieldTables(doc); });
    // What the canvas's commands have to say ("Keine Gruppe ausgewählt", a search that
    // found nothing, groups that cannot move so far).
    layout->Canvas()->showMessage = [this](const CString& text) { surface_.ShowWarning(text); };
    // The searches run through tools_, the same calls that OnCommand makes for the menu entries.
    morvui::ConnectCanvasKeys(*layout->Canvas(),
                              {[this] { tools_->OnSearchDocument(); }, [this] { tools_->OnNextHit(); }, {}});
  }
  if (auto* layout = dynamic_cast<LayoutWindow*>(shown); layout != nullptr && layout->InfoView() != nullptr) {
    morvui::CMorvInfoView& info = *layout->InfoView();
    morvpages::ConnectInfoSheets(info, [this](QDialog& sheet) { return surface_.RunDialog(sheet); });
    info.confirm = [this](const char* question) { return surface_.AskYesNo(question); };
    info.showMessage = [this](const CString& text) { surface_.ShowError(text); };
    // Unlike the canvas's sheets above, the info list does not test the short name first, so
    // ApplicationFieldTables is called for a document without application as well.
    CMorvDoc& list = layout->Document();
    info.fieldTables = [&list] { return ApplicationFieldTables(list); };
  }
  if (auto* grid = dynamic_cast<GridWindow*>(shown); grid != nullptr) grids_->Connect(*grid);
  // From here the sub window owns the document window, and deleting the one deletes the other.
  QMdiSubWindow* sub = frame_->Area().addSubWindow(window.release());
  // Without this attribute a closed sub window would only be hidden, and Documents() would go on
  // listing its document.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The filter sits on the sub window because that is what receives the close event, from its own
  // button as well as from CloseDocument or the frame's queryClose.
  sub->installEventFilter(new CloseGuard(*this, *shown));
  // "[*]" shows the window's changed mark: a "*" after the name while changes are unsaved.
  sub->setWindowTitle(shown->Caption() + QStringLiteral("[*]"));
  sub->setWindowModified(shown->IsModified());
  // The handler below is kept by the document window and could be called when the sub window is
  // already gone; the QPointer has turned null by then. shown needs no such care, as it holds the
  // handler itself.
  const QPointer<QMdiSubWindow> titled(sub);
  shown->OnModifiedChange([titled, shown](bool modified) {
    if (titled == nullptr) return;
    // The caption is read afresh, since the document may have got another name since it was
    // opened.
    titled->setWindowTitle(shown->Caption() + QStringLiteral("[*]"));
    titled->setWindowModified(modified);
  });
  // Placed before it is shown, so that the window does not appear in one spot and then jump to
  // another.
  morvui::PlaceInsideArea(frame_->Area(), *sub, QSize(700, 450));
  sub->show();
  return shown;
}

// Lists the document windows in the order they were added. Sub windows with another content, such
// as script sources, are passed over, and without a frame the list is empty, so callers can loop
// over it without a test.
std::vector<DocWindow*> CMorvProgram::Documents() const {
  std::vector<DocWindow*> windows;
  if (frame_ == nullptr) return windows;
  for (QMdiSubWindow* sub : frame_->Area().subWindowList())
    if (auto* window = dynamic_cast<DocWindow*>(sub->widget()); window != nullptr) windows.push_back(window);
  return windows;
}

DocWindow* CMorvProgram::ActiveDocument() const {
  if (frame_ == nullptr) return nullptr;
  QMdiSubWindow* sub = frame_->Area().activeSubWindow();
  // Qt reports no active sub window while the application itself is not the active one; the
  // current sub window still names the one the user worked in.
  if (sub == nullptr) sub = frame_->Area().currentSubWindow();
  // Null also when the active window is a script source, which lets callers turn to sources_
  // instead.
  return sub == nullptr ? nullptr : dynamic_cast<DocWindow*>(sub->widget());
}

// False means that the document is still unsaved, through an error, which is shown, or a cancelled
// file dialog. CloseGuard relies on this to keep the window open.
bool CMorvProgram::SaveDocument(DocWindow& window) {
  if (window.Path().empty()) return SaveDocumentAs(window);
  try {
    return window.Save();
  } catch (const QVTError& error) {
    surface_.ShowError(error.ErrorText().GetData());
    return false;
  }
}

// False when the dialog gave no name or the writing failed. In both cases the recent list stays as
// it was.
bool CMorvProgram::SaveDocumentAs(DocWindow& window) {
  const TemplateInfo& info = TemplateOf(window.Kind());
  const std::string path = surface_.AskSaveFile(QString::fromStdString(window.Path()),
                                                FromText(info.DialogFilter()));
  if (path.empty()) return false;
  try {
    if (!window.SaveAs(path)) return false;
  } catch (const QVTError& error) {
    surface_.ShowError(error.ErrorText().GetData());
    return false;
  }
  Remember(path);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget()); sub != nullptr)
    sub->setWindowTitle(window.Caption());
  return true;
}

// With ask the result tells whether the window really closed: "Abbrechen" or a failed save gives
// false. After true the reference must not be used any more, as the document goes with its sub
// window.
bool CMorvProgram::CloseDocument(DocWindow& window, bool ask) {
  auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget());
  if (sub == nullptr) return false;
  if (!ask) {
    delete sub;  // no close event: nothing asks
    return true;
  }
  return sub->close();
}

// ---- commands ----

QString CMorvProgram::AllFilters() const {
  QStringList filters;
  for (DocTemplate kind : templates_) {
    const TemplateInfo& info = TemplateOf(kind);
    filters << FromText(info.DialogFilter());
  }
  filters << "Alle Dateien (*)";
  // Qt's file dialogs expect the filters parted by ";;", as in "Formular (*.FR);;Alle Dateien
  // (*)". The entry for all files comes last, so the first template's filter leads the list.
  return filters.join(";;");
}

void CMorvProgram::OnFileOpen() {
  const SString formPath = QVTFormPath();
  DirScope folder(formPath.GetData());
  for (const std::string& path : surface_.AskOpenFiles(QString::fromStdString(Native(formPath.GetData())), AllFilters()))
    OpenDocumentFile(path);
}

// Reports a failure itself, so callers only have to return on null.
const PrintDialogs* CMorvProgram::PrintModule() {
  std::string error;
  const PrintDialogs* dialogs = LoadPrintDialogs(&error);
  if (dialogs == nullptr) surface_.ShowError(CString(error.c_str()));
  return dialogs;
}

void CMorvProgram::OnFilePrintSetup() {
  const PrintDialogs* dialogs = PrintModule();
  if (dialogs == nullptr) return;
  // The dialog works on a new printer made from the present one. Only a confirmed dialog replaces
  // printer_; a cancelled one leaves the old settings untouched.
  std::unique_ptr<QPrinter> printer(dialogs->newPrinter(printer_.get()));
  const std::unique_ptr<QDialog> dialog(dialogs->newPrintDialog(printer.get(), frame_.get()));
  dialog->setObjectName("PrintSetup");
  dialog->setWindowTitle("Druckereinrichtung");
  if (!surface_.RunDialog(*dialog)) return;
  // The move destroys the previous printer, so each open canvas is given the new one straight
  // after. The dialog is not affected, as the printer object it points to stays where it is.
  // Documents opened later get the printer in Show.
  printer_ = std::move(printer);
  // What the printer-change message told the design views: they lay the page out anew.
  for (DocWindow* window : Documents())
    if (auto* layout = dynamic_cast<LayoutWindow*>(window); layout != nullptr && layout->Canvas() != nullptr)
      layout->Canvas()->SetPrinter(*printer_);
  if (tools_ != nullptr) tools_->OnPrinterChanged();
}

// Prints or previews the active form or mask. Without a canvas nothing happens, which fits
// IsEnabled, where both print commands are off in that case.
void CMorvProgram::PrintActiveLayout(bool preview) {
  auto* layout = dynamic_cast<LayoutWindow*>(ActiveDocument());
  if (layout == nullptr || layout->Canvas() == nullptr) return;
  morvui::CMorvView& canvas = *layout->Canvas();
  const PrintDialogs* dialogs = PrintModule();
  if (dialogs == nullptr) return;
  // A printer is made at the first need and then kept, so a setup confirmed earlier holds for
  // later prints.
  if (!printer_) printer_.reset(dialogs->newPrinter(nullptr));
  if (preview) {
    // The canvas is drawn only while the dialog runs, and outlives it.
    const std::unique_ptr<QDialog> dialog(
        dialogs->newPrintPreview(printer_.get(), frame_.get(), [&canvas](QPrinter& printer) { canvas.Print(printer); }));
    dialog->setObjectName("PrintPreview");
    dialog->setWindowTitle("Seitenansicht");
    dialog->resize(frame_->size());
    surface_.RunDialog(*dialog);
    return;
  }
  // This dialog gets printer_ itself and not a copy as in OnFilePrintSetup, so what is confirmed
  // here also holds for the next print.
  const std::unique_ptr<QDialog> dialog(dialogs->newPrintDialog(printer_.get(), frame_.get()));
  dialog->setObjectName("Print");
  dialog->setWindowTitle("Drucken");
  if (surface_.RunDialog(*dialog)) canvas.Print(*printer_);
}

void CMorvProgram::OnDatabaseUpdate() {
  // The application list is dropped before the update and read again after it, so that no list
  // from before the update stays in use.
  chooser_.reset();
  UpdateSteps steps;
  steps.showError = [this](const CString& text) { surface_.ShowError(text); };
  // The frame is out of the way while the service program runs and comes back when it ends. The
  // test covers a call without a frame.
  steps.whileRunning = [this](bool running) {
    if (frame_ == nullptr) return;
    if (running) {
      frame_->showMinimized();
    } else {
      frame_->showNormal();
    }
  };
  RunDatabaseUpdate(serviceProgram, steps);
  try {
    // As at the start, a list that cannot be read leaves chooser_ null and the designer goes on.
    chooser_ = std::make_unique<OpenApp>();
  } catch (...) {
    chooser_.reset();
  }
}

void CMorvProgram::OnResetConfiguration() {
  ResetConfiguration([this](const CString& question) { return surface_.AskYesNo(question); },
                     [this](const CString& text) { surface_.ShowError(text); });
}

void CMorvProgram::OnProjectOpen() {
  const std::string chosen = surface_.AskOpenFile("Projekt", FromText(projectFile_), "Morv Projektdateien (*.mpj)");
  if (chosen.empty()) return;
  const std::size_t slash = chosen.find_last_of('/');
  if (slash != std::string::npos) {
    // The installation's paths follow the project's folder, as the open dialog left it.
    if (!platform::SetCurrentFolder(chosen.substr(0, slash == 0 ? 1 : slash)).ok()) return;
  }
  // The bare name is enough, because the current folder is now the project's own and
  // ResolveInCurrentDir finds the file there.
  projectFile_ = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
  try {
    // Has to follow the change of folder and come before the loading, so that the new project
    // meets the paths of its own folder.
    InitQVTPathes();
  } catch (const QVTError&) {
    // The project is loaded all the same.
  }
  LoadProject(projectFile_);
}

void CMorvProgram::OnProjectSettings() {
  const bool confirmed = EditProjectSettings(
      core_.Project(), projectFile_, [this](morvpages::CPrintPropSheet& sheet) { return surface_.RunDialog(sheet); },
      [this](const CString& text) { surface_.ShowWarning(text); });
  // A file that cannot be written leaves the texts as the old file has them.
  if (confirmed) (void)core_.Project().WriteFile(ResolveInCurrentDir(projectFile_));
  // Read back after a cancelled dialog as well, so that the project in memory and the pane agree
  // with the file and not with half-made edits.
  LoadProject(projectFile_);
}

void CMorvProgram::OnAppAbout() {
  CAboutDlg dialog(frame_.get());
  surface_.RunDialog(dialog);
}

void CMorvProgram::OnLabelComments() {
  if (CPrintLabel::Comment()) {
    CPrintLabel::CommentOff();
  } else {
    CPrintLabel::CommentOn();
  }
}

void CMorvProgram::OnMacroOptions() {
  DocWindow* window = ActiveDocument();
  if (window == nullptr) return;
  EditMacroOptions(
      window->Stored(), window->Path(), [this](const std::string& text) { return IsDocumentExtension(templates_, text); },
      [this](MacroOptionsDlg& dialog) { return surface_.RunDialog(dialog); });
}

// Looks up the help page for a command and opens it in the browser. An empty target means there is
// nothing to show and is no error.
void CMorvProgram::WinHelp(unsigned data, int command) {
  const std::string target = HelpTarget(HelpFilePath(helpFile), command, data);
  if (target.empty()) return;
  // The target may carry a mark within the page: "help/index.html#top" splits at position 15 into
  // the file "help/index.html" and the mark "#top". Only the file part can be converted and looked
  // for on the disk; the mark is put back for the browser.
  const std::size_t mark = target.find('#');
  const std::string file = Native(target.substr(0, mark));
  const std::string page = mark == std::string::npos ? file : file + target.substr(mark);
  std::error_code error;
  // With the error_code the test does not throw, and a path that cannot be read counts as missing.
  // A missing file gets the message without the browser being tried.
  if (!std::filesystem::is_regular_file(file, error) || !surface_.OpenInBrowser(page))
    surface_.ShowError(Text1252(("Die Hilfe \"" + file + "\" kann nicht geöffnet werden").c_str()));
}

// Runs a command from the menu, the tool bar or a direct call. True means that the command was
// taken, even if the user then cancelled it or it failed; false means that it is disabled or
// unknown. Cases that return pass by the refresh at the end, while those that flip a switch leave
// with break to reach it.
bool CMorvProgram::OnCommand(int id) {
  // More than a courtesy to direct callers: for the recent files this test also proves that the
  // index used below lies within the list.
  if (!IsEnabled(id)) return false;
  if (GridWiring::IsGridCommand(id)) return Grids().Run(id);
  // Asked before the table of batch commands, which feeds the import menu too. The other way round
  // an import found in that table would end up in BatchGenerate.
  if (const std::optional<BatchImport> import = BatchImportOf(id)) {
    OnBatchImport(*import);
    return true;
  }
  for (const BatchCommand& command : BatchCommands()) {
    if (command.id == id) {
      BatchGenerate(command.needs);
      return true;
    }
  }
  if (id >= kCmdRecentFile1 && id < kCmdRecentFile1 + static_cast<int>(kRecentFileCount)) {
    // A copy, not a reference: opening the file calls Remember, which changes the very list the
    // path comes from.
    const std::string path = recent_.Paths()[static_cast<std::size_t>(id - kCmdRecentFile1)];
    // Null alone does not mean failure, since a script source opens without a document window.
    // Only when FindSource does not know it either is the entry taken out.
    if (OpenDocumentFile(path) == nullptr && sources_->FindSource(path) == nullptr) {
      // A file that went away leaves the list.
      recent_.Remove(path);
      recent_.Save(platform::Profile(kProfileKey));
      UpdateCommandUI();
    }
    return true;
  }
  DocWindow* active = ActiveDocument();
  switch (id) {
    case kCmdFileNew: {
      if (templates_.empty()) return true;
      DocTemplate kind = templates_.front();
      // With a single template there is nothing to choose, and the new document opens at once.
      if (templates_.size() > 1) {
        QInputDialog chooser(frame_.get());
        chooser.setWindowTitle("Neu");
        chooser.setLabelText("Neu");
        QStringList names;
        for (DocTemplate t : templates_) names << FromText(TemplateOf(t).NewName());
        chooser.setComboBoxItems(names);
        chooser.setOkButtonText(QStringLiteral("OK"));
        chooser.setCancelButtonText(QStringLiteral("Abbrechen"));
        if (!surface_.RunDialog(chooser)) return true;
        // names and templates_ run in the same order, so the position of the chosen text is the
        // template's. A text not in the list gives -1, which is raised to 0 and so picks the first
        // template.
        kind = templates_[static_cast<std::size_t>(std::max<qsizetype>(0, names.indexOf(chooser.textValue())))];
      }
      NewDocument(kind);
      return true;
    }
    case kCmdFileOpen: OnFileOpen(); return true;
    // A source's frame is no document window: its own commands serve it.
    case kCmdFileClose:
      if (active != nullptr) CloseDocument(*active);
      else sources_->CloseActiveSource();
      return true;
    case kCmdFileSave:
      if (active != nullptr) SaveDocument(*active);
      else sources_->SaveActiveSource();
      return true;
    case kCmdFileSaveAs:
      if (active != nullptr) SaveDocumentAs(*active);
      else sources_->SaveActiveSourceAs();
      return true;
    case kCmdPrintSetup: OnFilePrintSetup(); return true;
    case kCmdFilePrint: PrintActiveLayout(false); return true;
    case kCmdFilePrintPreview: PrintActiveLayout(true); return true;
    case kCmdDatabaseUpdate: OnDatabaseUpdate(); return true;
    // Goes through the frame's close, so queryClose asks every window and can still stop the exit.
    case kCmdExit: if (frame_ != nullptr) frame_->close(); return true;
    case kCmdResetConfig: OnResetConfiguration(); return true;
    case kCmdProjectOpen: OnProjectOpen(); return true;
    case kCmdProjectSettings: OnProjectSettings(); return true;
    case kCmdViewTable: tools_->OnViewTable(); return true;
    case kCmdSearchFiles: tools_->OnSearchFiles(); return true;
    case kCmdSearchDocument: tools_->OnSearchDocument(); return true;
    case kCmdNextHit: tools_->OnNextHit(); return true;
    case kCmdMacroOptions: OnMacroOptions(); return true;
    case kCmdLabelComments: OnLabelComments(); break;
    case kCmdDebugImport: debugImport = !debugImport; break;
    case kCmdHelpIdGenerate:
      // Generating and updating help IDs exclude each other, yet both may be off. With updating
      // on, choosing this entry turns generating on and updating off; choosing it again turns both
      // off.
      helpIdGenerate = !helpIdGenerate;
      if (helpIdGenerate) helpIdUpdate = false;
      break;
    case kCmdHelpIdUpdate:
      helpIdUpdate = !helpIdUpdate;
      if (helpIdUpdate) helpIdGenerate = false;
      break;
    case kCmdPrintForms: printForms = !printForms; break;
    case kCmdDurvoDebug:
      // There is no flag of its own for this switch: whether a debugger exists is the state, and
      // IsChecked asks the same question.
      if (GetDebug() != nullptr) {
        StopDebug();
      } else {
        StartDebug(0);
      }
      break;
    case kCmdAbout: OnAppAbout(); return true;
    case kCmdHelpTopics:
    case kCmdHelpIndex: WinHelp(0, kHelpFinder); return true;
    default: return false;
  }
  UpdateCommandUI();
  return true;
}

// Decides from the present state alone and changes nothing. Grid commands are put to grids_
// directly and not through Grids(), so that a mere question does not attach the wirings.
bool CMorvProgram::IsEnabled(int id) const {
  if (GridWiring::IsGridCommand(id)) return grids_ != nullptr && grids_->IsEnabled(id);
  // An entry is on only if the list reaches that far: the third, kCmdRecentFile1 + 2, needs at
  // least three paths.
  if (id >= kCmdRecentFile1 && id < kCmdRecentFile1 + static_cast<int>(kRecentFileCount))
    return static_cast<std::size_t>(id - kCmdRecentFile1) < recent_.Paths().size();
  for (const BatchCommand& command : BatchCommands())
    if (command.id == id) return BatchCommandEnabled(templates_, id);
  switch (id) {
    case kCmdExportAppParams:
      return false;
    case kCmdFileClose:
    case kCmdFileSave:
    case kCmdFileSaveAs:
      return ActiveDocument() != nullptr || (sources_ != nullptr && sources_->ActiveSource() != nullptr);
    case kCmdMacroOptions:
      return ActiveDocument() != nullptr;
    case kCmdFilePrint:
    case kCmdFilePrintPreview: {
      // Forms and masks print; info lists and the other kinds do not.
      auto* layout = dynamic_cast<LayoutWindow*>(ActiveDocument());
      return layout != nullptr && layout->Canvas() != nullptr;
    }
    default:
      // Ids that nobody knows count as enabled here; OnCommand turns them down in its own default
      // case.
      return true;
  }
}

// Reads the switches themselves and not the menu entries, because Qt flips a checkable entry on
// its own when it is chosen. UpdateCommandUI then sets the mark to what is really in force.
bool CMorvProgram::IsChecked(int id) const {
  switch (id) {
    case kCmdLabelComments: return CPrintLabel::Comment();
    case kCmdDebugImport: return debugImport;
    case kCmdHelpIdGenerate: return helpIdGenerate;
    case kCmdHelpIdUpdate: return helpIdUpdate;
    case kCmdPrintForms: return printForms;
    case kCmdDurvoDebug: return GetDebug() != nullptr;
    default: return false;
  }
}

// A canvas fills the panes itself. In other cases the mouse position is cleared and the text pane
// shows the caret of an active script source, or nothing. Needs the frame, which is not tested
// here.
void CMorvProgram::ShowPositionPanes() {
  if (auto* layout = dynamic_cast<LayoutWindow*>(ActiveDocument()); layout != nullptr && layout->Canvas() != nullptr) {
    layout->Canvas()->UpdatePanes();
    return;
  }
  // No position of a window that is gone or shows none stays behind.
  morvui::CDVView* source = sources_ != nullptr ? sources_->ActiveSource() : nullptr;
  frame_->SetPaneText(morvui::kPaneMouse, QString());
  frame_->SetPaneText(morvui::kPaneText, source != nullptr ? source->CaretPaneText() : QString());
}

// Brings the menu entries, and with them the tool bar, in line with IsEnabled and IsChecked.
// Without menus the map is empty and nothing happens, so it may be called at any stage of the
// program.
void CMorvProgram::UpdateCommandUI() {
  for (const auto& [id, action] : actions_) {
    action->setEnabled(IsEnabled(id));
    if (action->isCheckable()) action->setChecked(IsChecked(id));
  }
  for (std::size_t i = 0; i < kRecentFileCount; ++i) {
    QAction* entry = Action(kCmdRecentFile1 + static_cast<int>(i));
    if (entry == nullptr) continue;
    const bool used = i < recent_.Paths().size();
    entry->setVisible(used);
    // Shows a number as access key before the path: the first entry reads "&1 /qvt/BK.FR". The
    // path is filled in last, so a percent sign in it is not taken for a place holder.
    if (used) entry->setText(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(recent_.Paths()[i])));
  }
}

// Grid commands have their actions in the grid wiring, and asking for one attaches it. Other ids
// are looked up in actions_; null means there is no such entry at present.
QAction* CMorvProgram::Action(int id) const {
  if (GridWiring::IsGridCommand(id)) return grids_ == nullptr || frame_ == nullptr ? nullptr : Grids().Action(id);
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

// Creates a menu entry, ties it to OnCommand and files it under its id, by which UpdateCommandUI
// and the tool bar find it. For "&Neu\tStrg+N" the icon text is cut at the tab and loses the "&",
// leaving "Neu".
QAction* CMorvProgram::AddCommand(QMenu* menu, int id, const QString& text, bool checkable) {
  QAction* action = menu->addAction(text);
  // Tool-bar buttons show the entry's words, without the key after the tab.
  action->setIconText(QString(text).section('\t', 0, 0).remove('&'));
  action->setObjectName(QString("cmd%1").arg(id));
  action->setCheckable(checkable);
  // The frame is the connection's context, so the connection ends with it and no entry can call
  // into the program afterwards.
  QObject::connect(action, &QAction::triggered, frame_.get(), [this, id] { OnCommand(id); });
  actions_[id] = action;
  return action;
}

void CMorvProgram::BuildMenus() {
  QMenuBar* bar = frame_->menuBar();
  QMenu* file = bar->addMenu("&Datei");
  AddCommand(file, kCmdFileNew, "&Neu\tStrg+N")->setShortcut(QKeySequence("Ctrl+N"));
  AddCommand(file, kCmdFileOpen, QStringLiteral("\u00d6&ffnen...\tStrg+O"))->setShortcut(QKeySequence("Ctrl+O"));
  AddCommand(file, kCmdFileClose, QStringLiteral("S&chlie\u00dfen"));
  AddCommand(file, kCmdFileSave, "&Speichern\tStrg+S")->setShortcut(QKeySequence("Ctrl+S"));
  AddCommand(file, kCmdFileSaveAs, "Speichern &unter...");
  AddCommand(file, kCmdMacroOptions, "Makroeinstellungen");
  file->addSeparator();
  AddCommand(file, kCmdFilePrint, "&Drucken...\tStrg+P")->setShortcut(QKeySequence("Ctrl+P"));
  AddCommand(file, kCmdFilePrintPreview, "Seitena&nsicht");
  AddCommand(file, kCmdPrintSetup, "Drucker&einrichtung...");
  file->addSeparator();
  AddCommand(file, kCmdProjectOpen, "Projekt");
  AddCommand(file, kCmdDatabaseUpdate, "Datenbankupdate");
  AddCommand(file, kCmdResetConfig, QStringLiteral("QVTCONF r\u00fccksetzen"));
  file->addSeparator();
  // All places are made now with empty texts; UpdateCommandUI fills in the paths and hides the
  // places not in use.
  for (std::size_t i = 0; i < kRecentFileCount; ++i) AddCommand(file, kCmdRecentFile1 + static_cast<int>(i), "");
  file->addSeparator();
  // This entry and the next show their keys as text but set no shortcut. In a design window the
  // searches are also reached through the handlers that Show gives to ConnectCanvasKeys.
  AddCommand(file, kCmdSearchDocument, "&Suchen...\tStrg+F");
  AddCommand(file, kCmdNextHit, QStringLiteral("&N\u00e4chster Treffer\tF3"));
  AddCommand(file, kCmdSearchFiles, "Suchen in Dateien");
  file->addSeparator();
  AddCommand(file, kCmdExit, "&Beenden");

  QMenu* settings = bar->addMenu("&Einstellungen");
  AddCommand(settings, kCmdProjectSettings, "&Projekt");
  AddCommand(settings, kCmdExportAppParams, "Anwendungsparameter exportieren");
  AddCommand(settings, kCmdLabelComments, "Label anzeigen", true);
  AddCommand(settings, kCmdDebugImport, "Debug Import", true);
  AddCommand(settings, kCmdHelpIdGenerate, "Hilfe IDs generieren", true);
  AddCommand(settings, kCmdHelpIdUpdate, "Hilfe IDs aktualisieren", true);
  AddCommand(settings, kCmdPrintForms, "Druckformulare genrieren", true);
  AddCommand(settings, kCmdDurvoDebug, "DURVO-Debug", true);
  AddCommand(settings, kCmdViewTable, "Datenbanken");

  QMenu* import = bar->addMenu("Batch &Import");
  QMenu* generate = bar->addMenu("Batch &Generierung");
  // The id alone decides the menu: 32851 still goes to the imports, 32852 is the first to go to
  // the generators. A new batch command needs an id on the right side of that border.
  for (const BatchCommand& command : BatchCommands())
    AddCommand(command.id < 32852 ? import : generate, command.id, QString::fromUtf8(command.text));

  QMenu* window = bar->addMenu("&Fenster");
  window->setObjectName("WindowMenu");
  window->addAction("&Nebeneinander", &frame_->Area(), &QMdiArea::tileSubWindows);
  window->addAction(QStringLiteral("&\u00dcberlappend"), &frame_->Area(), &QMdiArea::cascadeSubWindows);
  morvui::ListWindowsInMenu(*window, frame_->Area());

  QMenu* help = bar->addMenu("&?");
  AddCommand(help, kCmdHelpTopics, "&Hilfethemen");
  AddCommand(help, kCmdAbout, QStringLiteral("Inf&o \u00fcber Morv..."));

  // The tool bar's document commands follow the active window.
  QObject::connect(&frame_->Area(), &QMdiArea::subWindowActivated, frame_.get(), [this] {
    UpdateCommandUI();
    ShowPositionPanes();
  });
  // States such as a running debugger can change without a call of UpdateCommandUI, so each of
  // these menus is refreshed as it opens. The window menu is left out, as its entries are not in
  // actions_.
  for (QMenu* menu : {file, settings, import, generate, help})
    QObject::connect(menu, &QMenu::aboutToShow, frame_.get(), [this] { UpdateCommandUI(); });

  QToolBar& tools = frame_->ToolBar();
  // The tool bar shares the menu's actions, so enabling and texts need no second upkeep. This has
  // to follow the menus, since Action() finds nothing before AddCommand has run.
  tools.addAction(Action(kCmdFileNew));
  tools.addAction(Action(kCmdFileOpen));
  tools.addAction(Action(kCmdFileSave));
  tools.addSeparator();
  tools.addAction(Action(kCmdAbout));
}

// Runs the designer from start to end, with run as the part in between, such as an event loop. The
// result is run's own code, or 1 when InitInstance fails; ExitInstance's value is not used.
int RunDesigner(const std::vector<std::string>& args, ProgramSurface& surface,
                const std::function<int(CMorvProgram&)>& run, std::function<void()> beforeFirstWindow) {
  // The forms' picture items load through Qt's image readers while the designer runs.
  const QtPictureDecoder pictures;
  // Declared after the picture decoder and so destroyed before it: the decoder is there for as
  // long as the program and its documents are.
  CMorvProgram program(surface);
  program.beforeFirstWindow = std::move(beforeFirstWindow);
  int code = 1;
  if (program.InitInstance(args)) code = run(program);
  // The windows go before the rest is shut down. ExitInstance asks for the same again, which does
  // nothing the second time.
  program.DestroyFrame();
  program.ExitInstance();
  return code;
}

}  // namespace morvprog
