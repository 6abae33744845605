// QVTReportDaOut: the data output run (sub-job 26). Every record that passes the run's
// selections becomes one record of a file for other programs, in the kind (1000-1008)
// and under the file name of the parameter block, with its field list or all fields of
// the run's mask. The file is opened as the progress window is made (GUI thread); a name
// that cannot be opened brings "Öffnen Ausgabedatei" until it opens or the user gives
// up, and a name outside the installation's folders is written only when the user
// confirmed it (data_out_ui.h). Without a file the run aborts as it starts.
//
// The file is completed (DIF trailer, dBase header) when the run ends, finished or
// aborted. A write that fails is shown with the file's name and aborts the run.
//
// Threads: as its base; SetConfirmedName before the progress window is made.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Qvt/reports/daout/data_out_source.h"
#include "Qvt/reports/daout/data_out_writer.h"
#include "Qvt/reports/daout/export.h"
#include "Qvt/reports/loop_control.h"

class DATAOUT_API QVTReportDaOut : public QVTLoopControlWnd {
 public:
  QVTReportDaOut();

  // The name the user chose in the output-file dialog: written without asking again,
  // wherever it lies.
  void SetConfirmedName(std::string name) { confirmedName_ = std::move(name); }

  // Builds the file name, opens the file (asking as above), then the base's window.
  int CreateProgressWindow(void* placeOver) override;
  // A run without a file aborts here.
  void OnLoopStart() override;
  // Writes the output record and goes on; a failed write aborts.
  void OnRecord() override;
  // Both complete and close the file, then end as the base does.
  void OnAborted() override;
  void OnFinished() override;

  DataOutWriter* Writer() const { return writer_.get(); }
  int OutputKind() const { return kind_; }
  // The name the file was opened under (empty: none).
  const std::string& OutputName() const { return outputName_; }

 protected:
  ~QVTReportDaOut() override;

 private:
  bool OpenFile(std::string name);
  void CloseFile();
  void ShowError(const QVTError& error) const;

  int kind_ = 0;
  std::string confirmedName_;
  std::string outputName_;
  std::unique_ptr<DataOutSource> source_;
  std::unique_ptr<DataOutWriter> writer_;
  std::atomic<bool> failed_ = false;
};
