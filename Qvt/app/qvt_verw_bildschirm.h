// QVTVerwBildschirm: the record maintenance that serves a screen report. The report run
// moves through its selection and hands the maintenance each record to show (code 113
// with the record link); the user looks at it, may change and save it, and steps forward
// (151) or back (155) through the run from the maintenance's keys. There is no key entry
// by key path: the maintenance always shows the record the run handed it.
//
// The run is reached through ScreenRunLink, which the program's screen-report adapter
// fills (Qvt/reports/screen/), since the report runs lie above this library. The maintenance
// owns its link: once the run was told 117 (or told the maintenance 117) the link goes.
//
// Threads: Call (113, 117 from the run's loop thread; 163 from a list) only keeps values,
// posts window messages and tells the run codes; the record work runs on the worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Qvt/app/export.h"
#include "Qvt/app/qvt_verw.h"

// The screen report run as its maintenance sees it: the run's own call-back under its
// lock. Codes: 4 with a record link (go on from that record; the run copies it), 117 the
// maintenance closed (the run finishes), 151 next record, 155 previous record.
class QVT_APP_API ScreenRunLink {
 public:
  virtual ~ScreenRunLink();
  virtual std::intptr_t Tell(int code, void* argument) = 0;
};

// Codes between the screen maintenance and its run: 4 with a record link, and the shell's
// commands (shellcmd) 113 show the record, 117 closed, 151, 155 and 163 chosen.
namespace screencode {
inline constexpr int kGoToRecord = 4;
}  // namespace screencode

// The run as its maintenance holds it: the link to tell it codes, the record it handed
// over last and the way the user steps through it.
class QVT_APP_API ScreenRun {
 public:
  void Attach(std::shared_ptr<ScreenRunLink> run);
  bool IsAttached() const;
  // Tells the run code; 117 also forgets it (whoever says 117, both sides let go).
  void Tell(int code, void* argument = nullptr);
  // Forgets the run without telling it (it told this maintenance 117).
  std::shared_ptr<ScreenRunLink> Forget();
  // Hands the run a record to go on from (code 4); the link is the run's copy.
  void ContinueFrom(std::int64_t link);

  // The record the run handed over last (from the run's loop thread).
  std::int64_t HandedLink() const { return handedLink_.load(); }
  void SetHandedLink(std::int64_t link) { handedLink_ = link; }
  // The user stepped back (155) last: a save goes on backward.
  bool BrowsesBackward() const { return browseBackward_; }
  void SetBrowsesBackward(bool backward) { browseBackward_ = backward; }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<ScreenRunLink> run_;  // guarded by mutex_
  bool browseBackward_ = false;
  std::atomic<std::int64_t> handedLink_ = 0;
};

// The screen report's own part of its maintenance: the run it holds, the start over the
// run and the save of the record shown. It asks the maintenance through the record entry's
// context, and posts commands to the mask window through the line window's.
class QVT_APP_API ScreenReportRecords {
 public:
  ScreenReportRecords(RecordEntryContext& context, LineWindowContext& window, RecordState& record,
                      MaintenanceDocuments& documents)
      : context_(context), window_(window), record_(record), documents_(documents) {}
  ScreenReportRecords(const ScreenReportRecords&) = delete;
  ScreenReportRecords& operator=(const ScreenReportRecords&) = delete;

  // The run that drives the maintenance, held from the window's opening so that a
  // maintenance closed before the run started still tells it 117.
  ScreenRun& Run() { return run_; }
  // GUI thread, from the run: the run drives the maintenance from now on; key entry
  // shows the records it hands over.
  void Start(std::shared_ptr<ScreenRunLink> run, void* shellApp);
  // Store in entry, the record entry's save for this maintenance: the shown record written,
  // the run goes on from it (or from its copy); nonzero when saved.
  int SaveRecord();
  // Sends the window the command (4098) so that it comes back as a key command.
  void PostCommand(int command);

 private:
  // What a save did with the record shown.
  enum class SaveResult { kFailed, kSaved, kDuplicated };
  // The table side of a save: the checks, the copy of a record whose key changed, the
  // write. position takes the written record's link.
  SaveResult WriteShownRecord(std::int64_t& position);

  RecordEntryContext& context_;
  LineWindowContext& window_;
  RecordState& record_;
  MaintenanceDocuments& documents_;
  ScreenRun run_;
};

class QVT_APP_API QVTVerwBildschirm : public QVTVerw {
 public:
  explicit QVTVerwBildschirm(const AppRecord& job);
  QVTVerwBildschirm();

  // The run, the start over it and the save of the record shown.
  ScreenReportRecords& Screen() { return screen_; }

  void Close() override;
  intptr_t Call(int code, void* first, void* second) override;

 protected:
  ~QVTVerwBildschirm() override;

 private:
  ScreenReportRecords screen_{contexts_.records, contexts_.lineWindow, record_, documents_};
};
