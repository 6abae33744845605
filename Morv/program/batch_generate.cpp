// The "Batch Generierung" commands (CMorvProgram::BatchGenerate): the chosen documents of
// one kind are opened, take the "Debug Import" setting, are generated and saved (masks
// also get their help ids and print form as the switches say), and closed, all inside one
// generation level, so one error list shows the errors of the batch. A document outside
// the project is saved only after a Yes, and a No ends the batch after it. A document
// whose generation failed is still saved, without a program; the error list names each
// such document, so nobody takes the batch's end for a set of working programs.
//
// Forms and masks that no window shows are regenerated without one: their design canvas
// only draws and edits the document, so making it (and an MDI window around it) for
// each file of a long batch would be most of the batch's time for nothing. Info lists
// (whose view renumbers the columns it takes back) and the grid documents still go
// through their windows, as does a document the user has open, whose window stays open.
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/entry/compile_session.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/morv_app.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/gen_dialogs.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/program_text.h"
#include "Morv/ui/commands/mask_commands.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"
#include "platform/files/profile.h"

namespace morvprog {
namespace {

std::string NativeFolder(const SString& folder) {
  std::string native;
  return platform::NativePath(folder.GetData(), &native).ok() ? native : std::string(folder.GetData());
}

// One document of the batch: open in a window, or a form or mask read without one.
struct BatchDocument {
  DocWindow* window = nullptr;
  std::unique_ptr<CMorvDoc> bare;
  // The batch opened the window and closes it again; one the user had open stays.
  bool batchWindow = false;

  QVTDataDoc* Data() { return bare ? bare.get() : dynamic_cast<QVTDataDoc*>(&window->Stored()); }
  CMorvDoc* Layout() {
    if (bare) return bare.get();
    auto* layout = dynamic_cast<LayoutWindow*>(window);
    return layout == nullptr ? nullptr : &layout->Document();
  }
  // Stored under its own path, as the window's save command stores it.
  bool Save() { return bare ? bare->SaveAs(bare->GetPath()) : window->SaveAs(window->Path()); }
};

// A form or mask that no window shows is read without one; everything else opens in its
// window as the open command opens it. Empty when the file cannot be opened (reported).
BatchDocument OpenForBatch(CMorvProgram& program, const std::string& path) {
  CMorvApp& core = program.Core();
  BatchDocument document;
  const std::optional<DocTemplate> kind = MatchDocType(program.Templates(), path);
  bool shown = false;
  for (DocWindow* open : program.Documents()) shown = shown || open->Path() == path;
  if (!shown && kind && (*kind == DocTemplate::kForm || *kind == DocTemplate::kMask)) {
    auto doc = std::make_unique<CMorvDoc>(core, *kind == DocTemplate::kMask ? MorvDocKind::kMask : MorvDocKind::kForm);
    try {
      doc->Open(path);
    } catch (const QVTError& error) {
      core.Ui().ShowError(error.ErrorText().GetData());
      return document;
    }
    document.bare = std::move(doc);
    return document;
  }
  document.window = program.OpenDocumentFile(path);
  document.batchWindow = !shown;
  return document;
}

}  // namespace

bool CMorvProgram::CompileSourceFile(const std::string& path) {
  SString source(path.c_str());
  {
    // The batch's error file is the session's error stream; it stays open.
    dvclib::CompileSession session;
    try {
      session.CompileFile(source, nullptr);
    } catch (const dvclib::MacFatal&) {
      // Counted and written to the error file already.
    }
    core_.AddCompileErrors(session.Errors());
  }
  // An unchanged source needs no save, but the project's question still ends the batch.
  return core_.CheckProjectFile(Text1252(path.c_str()));
}

void CMorvProgram::BatchGenerate(DocTemplate kind) {
  const bool script = kind == DocTemplate::kScriptSource || kind == DocTemplate::kScriptHeader;
  const SString start = script ? QVTMainPath() : QVTFormPath();
  DirScope folder(start.GetData());
  const TemplateInfo& info = TemplateOf(kind);
  const std::vector<std::string> paths = surface_.AskOpenFiles(
      QString::fromStdString(NativeFolder(start)), FromText(info.DialogFilter()));
  if (paths.empty()) return;

  CBatchConvertDlg progress(frame_.get());
  progress.SetCaption("Stapelgenerierung");
  core_.OpenOuterLevel();
  // The recent-file list is written once, after the last document (also when one throws).
  ++recentSaveHeld_;
  struct RecentListWrite {
    CMorvProgram& program;
    ~RecentListWrite() {
      --program.recentSaveHeld_;
      program.recent_.Save(platform::Profile(kProfileKey));
    }
  } recentListWrite{*this};
  std::vector<CString> withoutProgram;
  for (const std::string& path : paths) {
    if (progress.Cancelled()) break;
    const CString shown = Text1252(path.c_str());
    progress.SetFileName(shown);
    progress.PumpMessages();
    if (script) {
      // Sources are compiled as they lie, into their programs; their messages join the
      // batch's error file, which stays open (and is closed once, at the batch's end).
      if (!CompileSourceFile(path)) break;
      progress.PumpMessages();
      continue;
    }
    // A file that does not open is reported by the open and passed by.
    BatchDocument document = OpenForBatch(*this, path);
    if (document.window == nullptr && !document.bare) continue;
    // The recent-file list names what the batch opened, windows or not.
    if (document.bare) Remember(path);
    if (QVTDataDoc* data = document.Data(); data != nullptr) {
      data->Compilation().SetDebugInfo(debugImport ? 1 : 0);
      if (data->Compilation().HasDebugInfo())
        dvclib::MacError(0, (Text1252("Warnung : ") + shown + Text1252(" enthält Debug - Informationen")).c_str());
    }
    if (CMorvDoc* layout = document.Layout(); layout != nullptr && kind == DocTemplate::kMask) {
      // The pairing is the reverse of the document's own help-id commands.
      if (helpIdGenerate) layout->GenerateHelpIDs(true);
      if (helpIdUpdate) layout->GenerateHelpIDs(false);
      if (printForms) {
        std::unique_ptr<DocWindow> form = DocWindow::Open(core_, DocTemplate::kForm, nullptr, nullptr);
        auto* sheet = dynamic_cast<LayoutWindow*>(form.get());
        if (sheet != nullptr && sheet->Canvas() != nullptr) {
          sheet->Canvas()->showMessage = [this](const CString& text) { surface_.ShowError(text); };
          morvui::CreateMasterSheet(*layout, *sheet->Canvas(), NativeFolder(QVTFormPath()),
                                    [this](const std::string& existing) {
                                      return surface_.AskYesNo(morvui::ReplaceFormQuestion(existing));
                                    });
        }
      }
    }
    const bool inProject = core_.CheckProjectFile(shown);
    if (inProject && document.Save()) {
      if (QVTDataDoc* data = document.Data(); data != nullptr && !data->Compilation().IsCompiled()) withoutProgram.push_back(shown);
    }
    if (document.window != nullptr && document.batchWindow) CloseDocument(*document.window, false);
    progress.PumpMessages();
    if (!inProject) break;
  }
  // After the last document's own level, so its count does not reset these lines; the
  // batch's total already counts the failures, so the list is shown anyway.
  for (const CString& shown : withoutProgram)
    dvclib::MacError(0, (shown + Text1252(" ist ohne Programm gespeichert")).c_str());
  core_.EndGeneration();
}

}  // namespace morvprog
