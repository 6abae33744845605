// QVTReportFib: the accounting transfer run (sub-job 27). Each record the run accepts by
// its output rule's condition is offered to the rule (QVTFib) with the events it stands
// for; the rule writes its booking lines into the booking text file. When the run has
// finished, the file is closed and the accounting converter is started with it and the
// job's configuration (converter_launch.h), not waited for. An aborted run closes the file
// and starts nothing; the file stays in the temporary folder.
//
// Threads: as its base; the setters before the progress window is made.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "Qvt/reports/fib/export.h"
#include "Qvt/reports/loop_control.h"
#include "Qvtappl/app/app_record.h"

class QVTFib;

// The events a record stands for, as the rule's groups' masks name them.
inline constexpr int kFibEventPosition = 2;
inline constexpr int kFibEventTextLine = 4;
inline constexpr int kFibEventNewRecord = 32;
inline constexpr int kFibEventFreePosition = 64;
inline constexpr int kFibEventWithoutPosition = 256;
// A group with any of these works on position records.
inline constexpr int kFibPositionEvents = kFibEventPosition | kFibEventTextLine | kFibEventFreePosition;

class REPORT_FIB_API QVTReportFib : public QVTLoopControlWnd {
 public:
  QVTReportFib();

  // The job: its program entry names the output rule, its form entry the configuration.
  void SetJob(const AppRecord& job) { job_ = job; }
  // The client firm (default: the program's current one).
  void SetClientFirm(std::string id) { clientFirm_ = std::move(id); }
  // The converter's program file (default: "zorb" beside this program).
  void SetConverterProgram(std::string program) { converter_ = std::move(program); }

  // Loads the rule and opens the booking file (an error is shown and the run will not
  // start), switches the position masks on for groups that want them, then the base.
  int CreateProgressWindow(void* placeOver) override;
  // A run whose rule did not load aborts here.
  void OnLoopStart() override;
  // 1 when the rule's condition holds, else 0.
  int AcceptRecord() override;
  void OnRecord() override;
  void OnAborted() override;
  void OnFinished() override;

  QVTFib* Rule() const { return rule_.get(); }
  // The booking file's name once it was opened (empty before).
  const std::string& BookingFileName() const { return bookingName_; }
  // The events of the current record (loop thread).
  int EventBits();

 protected:
  ~QVTReportFib() override;

 private:
  void SwitchOnPositions();
  // Closes the booking file; false (shown) when it could not be written.
  bool CloseBookingFile();
  void StartConverterForBookings();
  std::string ClientFirm() const;

  AppRecord job_;
  std::optional<std::string> clientFirm_;
  std::string converter_;
  std::unique_ptr<QVTFib> rule_;
  std::string bookingName_;
  std::atomic<bool> ready_ = false;
};
