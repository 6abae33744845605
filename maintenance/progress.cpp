// The progress windows' layouts and the rules of what is sent to the sink.
#include "maintenance/progress.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "platform/base/hook_registry.h"

namespace qvtserv {
namespace {

// Boils an operation's running counts down to the few calls a window needs. A Progress takes its
// fixed layout by kind, picks up the installed sink in Start, and compares each new value with the
// one it sent last. Start has to come before Initialise for the opening values to reach the sink,
// and Initialise before Update, because it sizes the list Update compares against.
constexpr int kTableText = 1018;
constexpr int kFileText = 1019;
constexpr int kRecords = 1014;
constexpr int kNewRecords = 1015;
constexpr int kChangedRecords = 1016;
constexpr int kPositionRecords = 1017;

// The labels as the window templates spell them ("Postionssätze" included).
const ProgressLayout kProgressLayoutsUtf8[] = {
    {132, "Rivo - Einlesen",
     {{kTableText, "Arbeitsdatei     :"}, {kFileText, "Eingabedatei   :"}},
     {{kRecords, "Sätze gesamt"}, {kNewRecords, "Sätze Neuanlagen"},
      {kChangedRecords, "Sätze Änderungen"}, {kPositionRecords, "Postionssätze"}}},
    {137, "Rivo Ausgabe",
     {{kTableText, "Arbeitsdatei     :"}, {kFileText, "Ausgabedatei"}},
     {{kRecords, "Sätze gesamt"}, {kPositionRecords, "Postionssätze"}}},
    {141, "Index - Reorganisation", {{kTableText, "Arbeitsdatei     :"}},
     {{kRecords, "Sätze gesamt"}}},
    {142, "Dateiimport",
     {{kTableText, "Arbeitsdatei     :"}, {kFileText, "Eingabedatei   :"}},
     {{kRecords, "Sätze gesamt"}, {kNewRecords, "Sätze Neuanlagen"},
      {kChangedRecords, "Sätze Änderungen"}}},
};

struct ProgressSinkHook {
  using Value = ProgressSink*;
  static constexpr char kName[] = "qvtserv.progress_sink";
};

}  // namespace

// The kind's numeric value is the row index, so the table's rows must keep the order of
// ProgressKind: kIndex is 2 and gives template 141.
const ProgressLayout& LayoutOf(ProgressKind kind) {
  return kProgressLayoutsUtf8[static_cast<int>(kind)];
}

ProgressSink::~ProgressSink() = default;

ProgressSink* SetProgressSink(ProgressSink* sink) {
  return platform::ProgramHooks().Install<ProgressSinkHook>(sink);
}

Progress::Progress(ProgressKind kind) : layout_(LayoutOf(kind)) {}

Progress::~Progress() { Close(); }

void Progress::Start(const std::vector<std::string>& texts, std::atomic<bool>* cancel,
                     bool cancelAllowed) {
  assert(texts.size() == layout_.texts.size());
  // Fetched once per window: a sink installed later does not take over a window already open.
  sink_ = platform::ProgramHooks().Get<ProgressSinkHook>();
  if (sink_ != nullptr) sink_->Open(layout_, texts, cancelAllowed, cancel);
}

void Progress::Initialise(const std::vector<int>& counters, double total) {
  assert(counters.size() == layout_.counters.size());
  // No count is -1, so the Update below sends every counter, zeros included.
  shown_.assign(counters.size(), -1);
  lastPercent_ = 0;
  Update(counters, 0);
  total_ = total;
}

void Progress::Update(const std::vector<int>& counters, double position) {
  assert(counters.size() == shown_.size());
  if (sink_ == nullptr) return;
  for (std::size_t i = 0; i < counters.size(); ++i) {
    if (counters[i] == shown_[i]) continue;
    shown_[i] = counters[i];
    sink_->ShowCounter(layout_.counters[i].control, counters[i]);
  }
  if (!(total_ > 0)) return;  // no total: the bar stays empty
  // With a total of 2000, position 1999 gives 99.95 and is cut to 99; position 10 gives 0 and
  // sends nothing.
  const double percent = std::floor(position / total_ * 100.0);
  if (!(percent > 0 && percent < 100)) return;
  const int whole = static_cast<int>(percent);
  if (whole == lastPercent_) return;
  lastPercent_ = whole;
  sink_->ShowPercent(whole);
}

void Progress::Close() {
  if (sink_ == nullptr) return;
  // Cleared before the call, so the destructor after an explicit Close finds null and does not
  // close the window twice.
  ProgressSink* sink = std::exchange(sink_, nullptr);
  sink->Close();
}

}  // namespace qvtserv
