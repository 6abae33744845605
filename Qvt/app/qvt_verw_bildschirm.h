// QVTVerwBildschirm: the record maintenance that serves a screen report. The report run
// moves through its selection and hands the maintenance each record to show (code 113
// with the record link); the user looks at it, may change and save it, and steps forward
// (151) or back (155) through the run from the maintenance's keys. There is no key entry
// by key path: the maintenance always shows the record the run handed it.
//
// The run is reached through ScreenRunLink, which the program's screen-report adapter
// fills (Qvt/app/screen/), since the report runs lie above this library. The maintenance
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

// Codes between the screen maintenance and its run.
namespace screencode {
inline constexpr int kGoToRecord = 4;
inline constexpr int kShowRecord = 113;
inline constexpr int kClose = 117;
inline constexpr int kNext = 151;
inline constexpr int kPrevious = 155;
inline constexpr int kChosen = 163;
}  // namespace screencode

class QVT_APP_API QVTVerwBildschirm : public QVTVerw {
 public:
  explicit QVTVerwBildschirm(const AppRecord& job);
  QVTVerwBildschirm();

  // The run that will drive this maintenance, held from the window's opening so that a
  // maintenance closed before the run started still tells it 117.
  void AttachScreenRun(std::shared_ptr<ScreenRunLink> run);
  // GUI thread, from the run: the run drives this maintenance from now on; key entry
  // shows the records it hands over.
  void StartScreenReport(std::shared_ptr<ScreenRunLink> run, void* shellApp);
  virtual void StartScreenEntry();

  void Close() override;
  void StartKeyEntry() override;
  void ShowRecordState() override;
  int FkeyInit(int page) override;
  int OnKeyEntryCommand(int command) override;
  int OnRecordCommand(int command) override;
  // Store in entry, the record entry's save for this maintenance: the shown record written,
  // the run goes on from it (or from its copy); nonzero when saved.
  int SaveRecord();
  intptr_t Call(int code, void* first, void* second) override;

  bool HasScreenRun() const;
  bool BrowsesBackward() const { return browseBackward_ != 0; }
  std::int64_t HandedLink() const { return handedLink_.load(); }

 protected:
  ~QVTVerwBildschirm() override;

 private:
  // What a save did with the record shown.
  enum class SaveResult { kFailed, kSaved, kDuplicated };
  // The table side of a save: the checks, the copy of a record whose key changed, the
  // write. position takes the written record's link.
  SaveResult WriteShownRecord(std::int64_t& position);
  // Tells the run code; 117 also forgets it (whoever says 117, both sides let go).
  void TellRun(int code, void* argument = nullptr);
  // Forgets the run without telling it (it told this maintenance 117).
  std::shared_ptr<ScreenRunLink> ForgetRun();
  // 146: the info list over the run's table; the run goes on from the record chosen.
  void BrowseKey();
  // Sends the window the command (4098) so that it comes back as a key command.
  void PostCommand(int command);
  // Hands the run a record to go on from (code 4); the link is the run's copy.
  void ContinueFrom(std::int64_t link);

  mutable std::mutex runMutex_;
  std::shared_ptr<ScreenRunLink> screenRun_;  // guarded by runMutex_
  std::int32_t browseBackward_ = 0;
  std::atomic<std::int64_t> handedLink_ = 0;  // the record the run handed over last
};
