/*
 * Ties the data output to a report loop: creating the progress window builds the field source and
 * the writer and opens the file, each record becomes one output record, and the loop's end or
 * abort closes the file. The close matters for the result, since only then does the new file
 * replace the old one. A missing or closed writer is the sign that nothing can be written, and the
 * loop is then told to abort.
 */
#include "Qvt/reports/daout/report_daout.h"

#include <optional>

#include "Qvt/reports/daout/app_data_out_source.h"
#include "Qvt/reports/daout/data_out_file_name.h"
#include "Qvt/reports/daout/data_out_ui.h"
#include "Qvt/reports/db_loop.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtdb/qvt_paths.h"

QVTReportDaOut::QVTReportDaOut() = default;

QVTReportDaOut::~QVTReportDaOut() {
  try {
    CloseFile();
  } catch (const QVTError&) {
    // Nobody is left to tell; the run's end closed the file already in every normal case.
  }
}

int QVTReportDaOut::CreateProgressWindow(void* placeOver) {
  ReportParams* params = Params();
  QVTBaseApp* app = App();
  if (params != nullptr && app != nullptr) {
    kind_ = params->outputKind;
    std::string name = DataOutFileName(params->outputFile, ProgramGlobals::GetText(ProgramGlobals::kHomeDir));
    QVTMask* mask = nullptr;
    WithLoop([&mask](CQVTLoop& loop) {
      if (auto* dbLoop = dynamic_cast<QVTDBLoop*>(&loop)) mask = dbLoop->Mask();
    });
    // Without a database loop to supply its mask, the fields come from the application's mask 1.
    if (mask == nullptr) mask = app->Files().MaskAt(1);
    if (mask != nullptr) {
      // The writer keeps a reference to the source and a pointer to the field list, so both must
      // outlive it.
      source_ = std::make_unique<AppDataOutSource>(*app, *mask);
      writer_ = std::make_unique<DataOutWriter>(*source_, kind_, params->outputFieldCount, &params->outputFields,
                                                ExportedTextOf(da));
      // The window is still created after a failed open; OnLoopStart finds no writer and aborts.
      if (!OpenFile(name)) writer_.reset();
    }
  }
  return QVTLoopControlWnd::CreateProgressWindow(placeOver);
}

bool QVTReportDaOut::OpenFile(std::string name) {
  DataOutUi* ui = GetDataOutUi();
  const std::vector<std::string> folders = {std::string(QVTMainPath().View()), std::string(QVTDataPath().View())};
  // A name equal to confirmedName_ skips the question.
  if (name != confirmedName_ && !InsideFolders(name, folders)) {
    if (ui == nullptr || !ui->ConfirmOutsideName(name)) return false;
  }
  for (;;) {
    try {
      writer_->OpenOutput(name);
      // May differ from the name passed in, when the user chose another after a failure.
      outputName_ = name;
      return true;
    } catch (const QVTError&) {
      // A folder the user may not write, or a file another program holds: ask again,
      // and let the user give up.
      std::optional<std::string> other = ui != nullptr ? ui->AskOtherName(name) : std::nullopt;
      if (!other) return false;
      name = *other;
    }
  }
}

void QVTReportDaOut::OnLoopStart() {
  QVTLoopControlWnd::OnLoopStart();
  if (!writer_ || !writer_->IsOpen()) AbortLoop();
}

void QVTReportDaOut::OnRecord() {
  if (!writer_ || !writer_->IsOpen() || failed_) {
    WithLoop([](CQVTLoop& loop) { loop.SetCommand(LoopCommand::Abort); });
    return;
  }
  try {
    writer_->WriteOutputRecord();
  } catch (const QVTError& error) {
    failed_ = true;
    ShowError(error);
    WithLoop([](CQVTLoop& loop) { loop.SetCommand(LoopCommand::Abort); });
    return;
  }
  // Reached only once the record is in the writer, so a failed one never gets to the base class.
  QVTLoopControlWnd::OnRecord();
}

void QVTReportDaOut::CloseFile() {
  // Closing twice is harmless, so the destructor can follow OnFinished or OnAborted.
  if (writer_) writer_->CloseOutput();
}

void QVTReportDaOut::OnAborted() {
  try {
    CloseFile();
  } catch (const QVTError& error) {
    // After a failed write the close throws the same error again; the exchange keeps it from being
    // shown twice.
    if (!failed_.exchange(true)) ShowError(error);
  }
  QVTLoopControlWnd::OnAborted();
}

void QVTReportDaOut::OnFinished() {
  try {
    CloseFile();
  } catch (const QVTError& error) {
    failed_ = true;
    ShowError(error);
  }
  QVTLoopControlWnd::OnFinished();
}

void QVTReportDaOut::ShowError(const QVTError& error) const { ShowErrorDialog(error); }
