// The progress windows of the maintenance operations, without any window: an operation
// drives a Progress object by its rules, and the Progress object tells the installed
// ProgressSink only what must change on screen. The Service host prints what the sink
// is told; a window layer draws it. Without a sink nothing is shown.
//
// Rules: Initialise shows every counter; Update rewrites a counter only when its value
// differs from the one shown last; the percentage (position / total x 100, cut to an
// integer) is sent only when it lies strictly between 0 and 100 and differs from the
// one sent last, so a total of 0 never sends one. "Abbruch" sets the operation's cancel
// flag, which the operation reads between records.
//
// Threads: an operation and its Progress live on the host's calling thread; a sink may
// set the cancel flag from any thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "maintenance/export.h"

namespace qvtserv {

// The four progress windows: template number, caption, text fields and counters.
enum class ProgressKind { kRivoIn, kRivoOut, kIndex, kImport };

struct ProgressField {
  int control;        // the window's control number
  const char* label;  // the label beside it, UTF-8
};

struct ProgressLayout {
  int template_number;
  const char* caption;  // UTF-8
  std::vector<ProgressField> texts;
  std::vector<ProgressField> counters;
};

QVTSERV_API const ProgressLayout& LayoutOf(ProgressKind kind);

// Told what a progress window shows. Texts are 1252.
class QVTSERV_API ProgressSink {
 public:
  virtual ~ProgressSink();
  // The window opens with its text fields filled; `cancel` is the flag "Abbruch" sets,
  // offered only when cancelAllowed.
  virtual void Open(const ProgressLayout& layout, const std::vector<std::string>& texts,
                    bool cancelAllowed, std::atomic<bool>* cancel) = 0;
  virtual void ShowCounter(int control, int value) = 0;
  // The progress bar's position, 1 to 99.
  virtual void ShowPercent(int percent) = 0;
  virtual void Close() = 0;
};

// Installs the sink (null: none) and answers the previous one. The sink stays the
// caller's and must outlive its installation.
QVTSERV_API ProgressSink* SetProgressSink(ProgressSink* sink);

// One progress window of one operation. Closed by Close or the destructor.
class QVTSERV_API Progress {
 public:
  explicit Progress(ProgressKind kind);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // REQUIRES: texts has one entry per text field of the kind.
  void Start(const std::vector<std::string>& texts, std::atomic<bool>* cancel,
             bool cancelAllowed);
  // REQUIRES: counters has one entry per counter of the kind (also for Update).
  void Initialise(const std::vector<int>& counters, double total);
  void Update(const std::vector<int>& counters, double position);
  void Close();

 private:
  const ProgressLayout& layout_;
  ProgressSink* sink_ = nullptr;  // the sink the window was opened on; null when closed
  std::vector<int> shown_;
  int lastPercent_ = 0;
  double total_ = 0;
};

}  // namespace qvtserv
