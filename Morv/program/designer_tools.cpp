/*
 * Connects the format bar, the searches and the table viewers to whichever document window is
 * active. Most commands ask the program for the active document and branch on its type: grid
 * windows search through their first view, layout windows through their document, and source
 * windows are tried only when no document is active. A timer and the MDI area's activation signal
 * keep the format bar in step with the active window. The bar belongs to the frame, so the tools
 * must be destroyed while it still exists, because their destructor detaches them from it.
 */
#include "Morv/program/designer_tools.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <filesystem>

#include "Morv/core/appdoc/morv_tbl_doc.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/program_text.h"
#include "Morv/program/script_wiring.h"
#include "Morv/ui/commands/selection_commands.h"
#include "Morv/ui/format/format_bar.h"
#include "Morv/ui/grid/morv_tbl_view.h"
#include "Morv/ui/morv_view.h"
#include "Morv/ui/tableview/db_viewer.h"
#include "Qvtappl/ui/dbd_chooser.h"
#include "script_editor/dv_view.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/window/first_shown.h"

namespace morvprog {

namespace fs = std::filesystem;

namespace {

constexpr int kIdleUpdateMs = 250;

// Compares byte by byte without regard to case, so "Formular/A.frm" equals "formular/a.FRM".
// Nothing is normalised: a relative and an absolute path to one file count as different.
bool SameFile(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The casts matter because tolower is undefined for negative values, which a plain char above
  // 127 can be.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// ---- ProgramSearchHost ----

QWidget* ProgramSearchHost::FindOpenDocument(const std::string& path) {
  for (DocWindow* window : program_.Documents()) {
    if (SameFile(window->Path(), path)) return window;
  }
  return nullptr;
}

QWidget* ProgramSearchHost::OpenDocument(const std::string& path) { return program_.OpenDocumentFile(path); }

// True means at least one hit in a layout document, or a non-zero answer from a grid's first view.
// A grid without views and any other widget count as no hit.
bool ProgramSearchHost::AskFirstView(QWidget* document, CSearchDoc& settings) {
  if (auto* grid = dynamic_cast<GridWindow*>(document); grid != nullptr) {
    if (grid->Views().empty()) return false;
    return grid->Views().front()->SearchForProject(settings) != 0;
  }
  if (auto* layout = dynamic_cast<LayoutWindow*>(document); layout != nullptr)
    return layout->Document().Search(settings) > 0;
  return false;
}

void ProgramSearchHost::CloseDocument(QWidget* document) {
  if (auto* window = dynamic_cast<DocWindow*>(document); window != nullptr) program_.CloseDocument(*window, false);
}

// Lists the files kind by kind in the order of the program's templates, sorted by path within each
// kind because a directory walk has no fixed order. A folder that cannot be opened adds nothing,
// as the error code turns the walk into an empty one.
std::vector<std::string> ProgramSearchHost::ProjectFiles() {
  std::vector<std::string> files;
  const fs::path folder = fs::current_path() / "Formular";
  std::error_code error;
  for (DocTemplate kind : program_.Templates()) {
    std::vector<std::string> ofKind;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (!entry.is_regular_file(error)) continue;
      const std::string name = entry.path().filename().string();
      if (MatchDocType({kind}, name)) ofKind.push_back(entry.path().string());
    }
    std::sort(ofKind.begin(), ofKind.end());
    files.insert(files.end(), ofKind.begin(), ofKind.end());
  }
  return files;
}

std::vector<std::string> ProgramSearchHost::ChooseFiles() {
  const SString folder = QVTFormPath();
  return program_.Surface().AskOpenFiles(FromText(folder.GetData()), program_.AllFilesFilter());
}

// ---- DesignerTools ----

DesignerTools::DesignerTools(CMorvProgram& program)
    : program_(program), host_(program) {
  CMorvMainFrame& frame = *program.Frame();
  // The bar outlives the tools a little (it goes with the frame): it shares the switch.
  formatBar_ = new morvui::CFormatBar(&frame, [fonts = printerFonts_] { return *fonts; });
  // The bar is the connection's context object, so destroying the tools would not end it; the
  // handle is kept for the destructor to disconnect.
  activation_ = QObject::connect(&frame.Area(), &QMdiArea::subWindowActivated, formatBar_, [this] { OnWindowActivated(); });
  frame.addToolBar(formatBar_);
  // A notification without a format goes to the frame; one with a format goes to the active design
  // canvas, and the answer is 1 when there is none.
  formatBar_->notify = [this](int code, CCharFormat* format) -> std::intptr_t {
    CMorvMainFrame& owner = *program_.Frame();
    if (format == nullptr) return owner.OnNotify(kFormatBarId, code);
    auto* layout = dynamic_cast<LayoutWindow*>(program_.ActiveDocument());
    if (layout == nullptr || layout->Canvas() == nullptr) return 1;
    return morvui::FormatBarNotify(*layout->Canvas(), code, *format);
  };
  QObject::connect(&idle_, &QTimer::timeout, formatBar_, [this] { formatBar_->IdleUpdate(); });
  idle_.start(kIdleUpdateMs);
  // The font list once the frame is on the screen: its first showing need not wait for it.
  qvtwin::AfterFirstShown(frame, [bar = QPointer<morvui::CFormatBar>(formatBar_)] {
    // The guarded pointer turns null if the bar is destroyed before the frame is first shown.
    if (bar != nullptr) bar->EnsureFontList();
  });
}

void DesignerTools::OnPrinterChanged() { formatBar_->OnPrinterChanged(); }

// The switch starts as false, so a mask activated first changes nothing, while the first form sets
// it and refills the list. Going on to a grid keeps the form's fonts.
void DesignerTools::OnWindowActivated() {
  auto* layout = dynamic_cast<LayoutWindow*>(program_.ActiveDocument());
  if (layout == nullptr || layout->Canvas() == nullptr) return;
  const bool form = layout->Document().Kind() == MorvDocKind::kForm;
  // Filled again only when the switch changes: the list stays while the user goes from
  // one form to the next.
  if (form == *printerFonts_) return;
  *printerFonts_ = form;
  // The switch must be set before this call, because the bar reads it through the callback given
  // to its constructor.
  formatBar_->OnPrinterChanged();
}

DesignerTools::~DesignerTools() {
  // The bar lives on with the frame a little longer and may still lose its focus.
  idle_.stop();
  // Both the activation slot and the notify callback use this object, so they are cut before the
  // members go.
  QObject::disconnect(activation_);
  formatBar_->notify = nullptr;
}

morvui::CGlobalSearchDlg& DesignerTools::GlobalSearch() {
  // Made once and then reused, which is why the search command prepares the dialog again before
  // each run.
  if (search_ == nullptr) search_ = std::make_unique<morvui::CGlobalSearchDlg>(host_, program_.Frame());
  return *search_;
}

void DesignerTools::OnSearchFiles() {
  morvui::CGlobalSearchDlg& search = GlobalSearch();
  search.Prepare();
  program_.Surface().RunDialog(search);
}

void DesignerTools::OnSearchDocument() {
  DocWindow* active = program_.ActiveDocument();
  if (active == nullptr) {
    // A source window searches its text with the same dialog.
    if (morvui::CDVView* source = program_.Sources().ActiveSource()) source->OnSearchCommand();
    return;
  }
  CSearchDoc settings;
  if (!AskSearchSettings(settings)) return;
  if (auto* grid = dynamic_cast<GridWindow*>(active); grid != nullptr) {
    if (!grid->Views().empty()) grid->Views().front()->Search(settings);
  } else if (auto* layout = dynamic_cast<LayoutWindow*>(active); layout != nullptr) {
    layout->Document().Search(settings);
    if (layout->Canvas() != nullptr) {
      // With a canvas the stepper takes over the hits; without one, the only thing left to report
      // is that nothing was found.
      hits_.ShowFirst(*layout->Canvas(), settings.GetText());
    } else if (layout->Document().SearchHits().empty()) {
      program_.Surface().ShowWarning(morvui::NotFoundMessage(settings.GetText()));
    }
  }
}

bool DesignerTools::AskSearchSettings(CSearchDoc& settings) {
  morvui::CSearchDocDlg dialog(program_.Frame());
  dialog.InitSearchDoc(settings);
  if (!program_.Surface().RunDialog(dialog)) return false;
  dialog.GetSearchDoc(settings);
  return true;
}

// Steps only through hits an earlier search left behind and never asks for settings. A layout
// window without a canvas does nothing, and the source window is tried only when no document is
// active.
void DesignerTools::OnNextHit() {
  DocWindow* active = program_.ActiveDocument();
  if (auto* grid = dynamic_cast<GridWindow*>(active); grid != nullptr) {
    if (!grid->Views().empty()) grid->Views().front()->NextHit();
  } else if (auto* layout = dynamic_cast<LayoutWindow*>(active); layout != nullptr && layout->Canvas() != nullptr) {
    hits_.ShowNext(*layout->Canvas());
  } else if (active == nullptr) {
    if (morvui::CDVView* source = program_.Sources().ActiveSource()) source->FindNext();
  }
}

void DesignerTools::OnViewTable() {
  CDBDApps chooser(program_.Frame());
  chooser.AcceptAllKinds(true);
  if (!program_.Surface().RunDialog(chooser)) return;
  const std::string file = chooser.SelectFile();
  // The table's short name is the first two characters of the chosen name, so "ABCD" opens "AB"; a
  // shorter choice opens nothing.
  if (file.size() < 2) return;
  ViewTable(file.substr(0, 2));
}

// The viewer stays owned here until its table is open, so a failure deletes it. After that the MDI
// subwindow owns it and is deleted on close, so the returned pointer is good only while that
// window is open.
morvui::CDBViewer* DesignerTools::ViewTable(const std::string& shortName) {
  auto viewer = std::make_unique<morvui::CDBViewer>();
  viewer->showError = [this](const QString& text) { program_.Surface().ShowWarning(ToText(text)); };
  if (!viewer->OpenTable(shortName)) return nullptr;
  morvui::CDBViewer* shown = viewer.get();
  QMdiSubWindow* sub = program_.Frame()->Area().addSubWindow(viewer.release());
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The viewer asks for no size of its own; it opens as large as a document window.
  sub->resize(700, 450);
  sub->show();
  return shown;
}

}  // namespace morvprog
