// The "Batch Generierung" commands (CMorvProgram::BatchGenerate): the chosen documents of
// one kind are opened, take the "Debug Import" setting, are generated and saved (masks
// also get their help ids and print form as the switches say), and closed, all inside one
// generation level, so one error list shows the errors of the batch. A document outside
// the project is saved only after a Yes, and a No ends the batch after it. A document
// whose generation failed is still saved, without a program; the error list names each
// such document, so nobody takes the batch's end for a set of working programs.
#include <QImage>
#include <QPainter>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/compiler_entry.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/gen_dialogs.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/program_text.h"
#include "Morv/ui/commands/mask_commands.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"
#include "platform/files/profile.h"

namespace morvprog {
namespace {

std::string NativeFolder(const SString& folder) {
  std::string native;
  return platform::NativePath(folder.GetData(), &native).ok() ? native : std::string(folder.GetData());
}

}  // namespace

bool CMorvProgram::CompileSourceFile(const std::string& path) {
  SString source(path.c_str());
  dvclib::TotalErrors = 0;
  try {
    dvclib::CompileMacroFile(source, nullptr);
  } catch (const dvclib::MacFatal&) {
    // Counted and written to the error file already.
  }
  core_.AddCompileErrors(dvclib::TotalErrors);
  dvclib::TotalErrors = 0;
  // An unchanged source needs no save, but the project's question still ends the batch.
  return core_.CheckProjectFile(Text1252(path.c_str()));
}

void CMorvProgram::BatchGenerate(DocTemplate kind) {
  const bool script = kind == DocTemplate::kScriptSource || kind == DocTemplate::kScriptHeader;
  const SString start = script ? QVTMainPath() : QVTFormPath();
  DirScope folder(start.GetData());
  const TemplateInfo& info = TemplateOf(kind);
  const std::vector<std::string> paths = surface_.AskOpenFiles(
      QString::fromStdString(NativeFolder(start)), FromText(info.FilterName()) + " (*" + FromText(info.Extension()) + ")");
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
    DocWindow* window = OpenDocumentFile(path);
    if (window == nullptr) continue;
    if (auto* data = dynamic_cast<QVTDataDoc*>(&window->Stored()); data != nullptr) {
      data->SetDebugInfo(debugImport ? 1 : 0);
      if (data->HasDebugInfo())
        dvclib::MacError(0, (Text1252("Warnung : ") + shown + Text1252(" enthält Debug - Informationen")).c_str());
    }
    if (auto* layout = dynamic_cast<LayoutWindow*>(window); layout != nullptr && kind == DocTemplate::kMask) {
      // The pairing is the reverse of the document's own help-id commands.
      if (helpIdGenerate) layout->Document().GenerateHelpIDs(true);
      if (helpIdUpdate) layout->Document().GenerateHelpIDs(false);
      if (printForms) {
        std::unique_ptr<DocWindow> form = DocWindow::Open(core_, DocTemplate::kForm, nullptr, nullptr);
        auto* sheet = dynamic_cast<LayoutWindow*>(form.get());
        if (sheet != nullptr && sheet->Canvas() != nullptr) {
          sheet->Canvas()->showMessage = [this](const CString& text) { surface_.ShowError(text); };
          morvui::CreateMasterSheet(layout->Document(), *sheet->Canvas(), NativeFolder(QVTFormPath()));
        }
      }
    }
    const bool inProject = core_.CheckProjectFile(shown);
    if (inProject && window->SaveAs(window->Path())) {
      if (auto* data = dynamic_cast<QVTDataDoc*>(&window->Stored()); data != nullptr && !data->IsCompiled())
        withoutProgram.push_back(shown);
    }
    CloseDocument(*window, false);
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
