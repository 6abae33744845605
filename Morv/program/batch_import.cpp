// The batch import commands of the application object (CMorvProgram::OnBatchImport).
#include "Morv/program/batch_import.h"

#include <QImage>
#include <QPainter>
#include <atomic>

#include "Dvclib/base/compiler_messages.h"
#include "Morv/program/gen_dialogs.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/program_text.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"
#include "platform/window/painter_dc.h"

namespace morvprog {

std::optional<BatchImport> BatchImportOf(int command) {
  static const BatchImport kImports[] = {
      {32782, ConvertKind::kForms, "GFL Dateien (*.gfl *.frm *.GFL *.FRM)", false},
      {32817, ConvertKind::kMasks, "DBD Dateien (*.DBD *.dbd)", true},
      {32818, ConvertKind::kInfoLists, "GFL Dateien (S49*.gfl S49*.GFL)", false},
      {32820, ConvertKind::kApplications, "DBD Dateien (*.DBD *.DSC *.dbd *.dsc)", true},
      {32823, ConvertKind::kBookingRules, "BU Dateien (*.BU? *.bu?)", true},
      {32825, ConvertKind::kOutputRules, "PS Dateien (*.PS? *.ps?)", true},
      {32829, ConvertKind::kUpdateRules, "UP Dateien (*.UP *.up)", true},
  };
  for (const BatchImport& import : kImports)
    if (import.command == command) return import;
  return std::nullopt;
}

void CMorvProgram::OnBatchImport(const BatchImport& import) {
  std::string start;
  if (!platform::NativePath(std::string(QVTMainPath().GetData()) + "Convert", &start).ok()) start.clear();
  std::vector<std::string> paths;
  {
    DirScope folder(start.c_str());
    paths = surface_.AskOpenFiles(QString::fromStdString(start), QString::fromUtf8(import.filter));
  }
  if (paths.empty()) return;
  std::optional<DirScope> chosenFolder;
  if (import.inChosenFolder) {
    const std::size_t slash = paths.front().find_last_of('/');
    if (slash != std::string::npos) chosenFolder.emplace(paths.front().substr(0, slash).c_str());
  }

  CBatchConvertDlg progress(frame_.get());
  // Texts are measured with the fonts they are drawn with, as on the design canvas.
  QImage measureImage(1, 1, QImage::Format_RGB32);
  QPainter measurePainter(&measureImage);
  qvtwin::PainterDc measure(measurePainter);
  // Each file is one run of the loop: the window's flag is read between files.
  const std::atomic<bool> runOn{false};
  core_.OpenOuterLevel();
  // Documents whose generation counted errors are stored all the same, without a
  // program; the error list names them.
  std::vector<CString> withoutProgram;
  for (const std::string& path : paths) {
    if (progress.Cancelled()) break;
    progress.SetFileName(Text1252(path.c_str()));
    if (!progress.PumpMessages()) break;
    const int errorsBefore = core_.GenerationErrorTotal();
    const ConvertSummary done = ConvertFiles(core_, measure, {path}, import.kind, runOn);
    if (core_.GenerationErrorTotal() != errorsBefore)
      withoutProgram.insert(withoutProgram.end(), done.saved.begin(), done.saved.end());
    if (!progress.PumpMessages()) break;
  }
  for (const CString& target : withoutProgram)
    dvclib::MacError(0, (target + Text1252(" ist ohne Programm gespeichert")).c_str());
  core_.EndGeneration();
}

}  // namespace morvprog
