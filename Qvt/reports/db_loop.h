// QVTDBLoop: the loop of every record run over a running application's main mask. It
// reads in the order of one key path within a key range built from the selections, or in
// the order of a sort index file (lines "MM,LLLLLLLLLLL,PPPPPPPPPPP,sort key"); with write
// mode 2 every position record of a document is a record of the run. It tests each record
// against the run's acceptance, the selections and the date filter, deletes on command,
// and serves the requests other threads queue for the application, on the loop thread.
//
// Threads: Prepare on the creator's thread before the loop starts; PostRequest and
// SetGotoLink from any thread; everything else on the loop thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/reports/export.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtcom/base/sstring.h"

class FileHandle;
class QVTDBKey;
class QVTMask;
class QVTMaskKey;
class ThreadRequestTarget;
struct ReportParams;

// Key objects are at most this long; a longer key is cut at a field boundary.
inline constexpr std::int32_t kMaxLoopKey = 128;
// The fields of the main mask that take their values again after each record read: those
// fetched from a referenced record (baseapp::kFlagExternalNet | kFlagExternalRead).
inline constexpr std::int32_t kCopyFlagsOfRun = 0x80 | 0x100;

class QVT_REPORTS_API QVTDBLoop : public CQVTLoop {
 public:
  QVTDBLoop();

  void SetParams(ReportParams* params) { params_ = params; }
  // The receiver of the queued requests (the running application).
  void SetRequestTarget(ThreadRequestTarget* target) { requestTarget_ = target; }

  // Chooses mask, key path and order, builds the key range and the filters. Returns 1.
  int Prepare(QVTBaseApp* app);
  // For callers that choose the mask themselves: clears its filters. Returns 0.
  int SetSource(QVTBaseApp* app, QVTMask* mask, int keyPath);
  // The key range from two mask keys (high: none for to the end). Returns 0.
  int KeyRangeFromKeys(const QVTMaskKey* low, const QVTMaskKey* high);
  // The same from key texts (high null: to the end), each cut to the key's length.
  int KeyRangeFromText(const char* low, const char* high);

  // Queues a request for the application (code 4197) to be served on the loop thread
  // with the record at link current. A zero link is ignored.
  void PostRequest(std::int64_t link, int request, int parameter, std::intptr_t data);
  // Queues typed work as PostRequest queues a request: run on the loop thread with the
  // record at link read, through the request target's RunWorkerJob; dropped unrun when
  // the record is gone, there is no target or the loop ends first.
  void PostRecordWork(std::int64_t link, std::function<void()> work);
  int ResetNew() override {
    newRecord_ = false;
    return 1;
  }
  bool IsNewRecord() const { return newRecord_; }
  void SetGotoLink(std::int64_t link) override;
  void ClearPositionLink() override {
    positionLine_ = 0;
    nextLinkedLine_ = 0;
  }
  // A link of a line of the current document: Next stays on the document and reads that
  // line. A link the document does not hold is none.
  void SetPositionLink(std::int64_t link) override;
  // The position line of the record being walked with write mode 2 (0: none). Loop thread.
  int PositionLine() const { return positionLine_; }

  QVTMask* Mask() const { return mask_; }
  int KeyPath() const { return keyPath_; }
  int SortField() const { return sortField_; }
  const std::string& SortIndexName() const { return sortName_; }

  // The bytes of a mask key that fit a key object: all of them when they fit, else the
  // key's leading fields that fit whole.
  static std::int32_t BoundedKeyLength(const QVTMaskKey& key);

 protected:
  ~QVTDBLoop() override;

  void Cleanup() override;
  LoopState ReadFirst() override;
  LoopState ReadGoto() override;
  LoopState ReadNext() override;
  LoopState DeleteAndReadNext() override;
  LoopState ReadPrevious() override;
  int TestRecord() override;
  void ReportReadKey() override;
  void ReportFoundKey() override;
  void OnWaitTick() override { ServeRequests(); }

  // Reads the linked (position) records of the current main record: 0 read, 1 failed,
  // 2 the main record does not fit the run (no position record with write mode 2).
  virtual int ReadLinked();
  // ReadLinked for a run over the main mask, before the working record is made.
  int ReadLinkedOfMain();
  // The records that the other chained masks of the set hold for the main record: by
  // the reference's complete key, the first record of a partial key, or key 1 made of
  // references. 0 all read, else as ReadLinked.
  int ReadLinkedMasks();
  virtual int DateFilter();

 private:
  struct Request {
    std::int64_t link;
    int request;
    int parameter;
    std::intptr_t data;
    std::function<void()> work;  // typed work instead of the numbered request
  };
  // A mask of the set that a main record's read also reads by its chain.
  struct ChainedMask {
    QVTMask* mask;
    const AppFiles::ChainInfo* chain;
  };
  void FindChainedMasks();
  void ServeRequests();
  void DropRequest(const Request& request);
  bool ReadLinkedRecord(QVTMask& mask, const AppFiles::ChainInfo& chain);
  void BuildLowKey();
  void BuildHighKey();
  // 0 when the read succeeded and the record lies within the high key, -1 otherwise.
  int CheckUpperBound(int readResult);
  void TrackRecord(int readResult);
  // -1 at the end, 0 the same main record again, 1 failure, else the read's result.
  int ReadSortLine();
  bool WalksPositions() const;
  bool SortsOnPositions(int sortField) const;
  int ReadSortedPosition();
  LoopState AfterMainRead();
  int SelectionsHold();

  ReportParams* params_ = nullptr;
  QVTBaseApp* app_ = nullptr;
  ThreadRequestTarget* requestTarget_ = nullptr;
  QVTMask* mask_ = nullptr;
  QVTMask* positions_ = nullptr;
  int keyPath_ = 1;
  QVTDBKey* lowKey_ = nullptr;
  QVTDBKey* highKey_ = nullptr;
  std::string sortName_;
  std::unique_ptr<FileHandle> sortFile_;
  int sortField_ = 0;
  // The sort field lies in the position mask or a mask after it: each sort line names
  // its position record, which is read by that link instead of walking the lines.
  bool sortOnPositions_ = false;
  std::int64_t sortPositionLink_ = 0;  // the position link of the sort line read last
  std::string sortLine_;
  SString readKey_;  // the display key of the record read last
  bool keyMade_ = false;  // readKey_ belongs to the current record
  std::int64_t lastLink_ = 0;
  bool newRecord_ = true;
  // Walking the position lines of the current document: the line read (0: not walking)
  // and how many there are.
  int positionLine_ = 0;
  int positionCount_ = 0;
  int nextLinkedLine_ = 0;  // the line Next reads on the same document (0: none)
  // The masks of places 2 on with a chain, but the position mask; found at the first
  // read rather than with every record (a chain is looked up by a walk over the places).
  std::vector<ChainedMask> chainedMasks_;
  bool chainedMasksFound_ = false;
  std::mutex requestMutex_;  // guards requests_ and requestedLink_
  std::deque<Request> requests_;
  // Whether requests_ may hold a request: the loop looks at every record without the lock.
  std::atomic<bool> requestsQueued_ = false;
  std::int64_t requestedLink_ = 0;
};
