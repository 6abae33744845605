// Printer ports: files written at once, CUPS queues fed one raw job at the close.
#include "accounting_converter/printer_port.h"

#include "accounting_converter/text_rules.h"
#include "accounting_converter/writer.h"
#include "platform/base/environment.h"
#include "platform/files/file.h"
#include "platform/print/cups_calls.h"

namespace zorb {
namespace {

// Brings names to one form for comparison. Trailing spaces go before the single colon, so "lpt1: "
// becomes "LPT1", while the space in "LPT1 :" stays and prevents a match.
std::string PortKey(std::string_view name) {
  std::string key = Upper1252(name);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  if (!key.empty() && key.back() == ':') key.pop_back();
  return key;
}

// Sends the text to the queue as one raw job; empty on success, else the reason.
std::string SendRawJob(const std::string& queue, const std::string& text) {
  // CUPS reports a failed creation as job number 0. The job has no content until the document is
  // started, written and finished below.
  const int job = platform::Cups().CreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), "Begleitzettel", 0, nullptr);
  if (job == 0) return platform::Cups().LastErrorString();
  // The raw format keeps CUPS from filtering the text, and the final 1 marks this as the job's
  // last document.
  if (platform::Cups().StartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, "Begleitzettel", CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    return platform::Cups().LastErrorString();
  }
  if (platform::Cups().WriteRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) != HTTP_STATUS_CONTINUE) {
    (void)platform::Cups().FinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
    return platform::Cups().LastErrorString();
  }
  if (platform::Cups().FinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) != IPP_STATUS_OK) return platform::Cups().LastErrorString();
  return {};
}

}  // namespace

bool IsPrinterPortName(std::string_view name) {
  const std::string key = PortKey(name);
  if (key == "PRN") return true;
  // The length test comes first, so key[3] exists; it also rules out "LPT10", and the digit range
  // rules out "LPT0".
  return key.size() == 4 && key.starts_with("LPT") && key[3] >= '1' && key[3] <= '9';
}

// The first usable entry for the port wins. Both names pass through PortKey, but the target is
// taken exactly as written, spaces included.
bool PrinterPortTarget(std::string_view setting, std::string_view port, std::string* target) {
  const std::string wanted = PortKey(port);
  std::size_t start = 0;
  // A start equal to the size still gives one empty entry, which is skipped; the next start lies
  // past the end and stops the loop.
  while (start <= setting.size()) {
    std::size_t end = setting.find(';', start);
    if (end == std::string_view::npos) end = setting.size();
    const std::string_view entry = setting.substr(start, end - start);
    // Advanced before the checks, so that a skipped entry cannot be read again forever.
    start = end + 1;
    const std::size_t equals = entry.find('=');
    // Entries without "=" or with nothing after it are skipped. A returned target therefore has at
    // least one character, which Open relies on when it reads target[0].
    if (equals == std::string_view::npos || equals + 1 >= entry.size()) continue;
    if (PortKey(entry.substr(0, equals)) == wanted) {
      *target = std::string(entry.substr(equals + 1));
      return true;
    }
  }
  return false;
}

struct PrinterPort::State {
  platform::File file;
  std::int64_t at = 0;
  std::string queue;  // set: the text goes to this CUPS queue at the close
  std::string job_text;
};

PrinterPort::PrinterPort() = default;
// Defined here because deleting the state needs the complete State type. Destruction sends
// nothing: queue text is lost unless Close was called.
PrinterPort::~PrinterPort() = default;

bool PrinterPort::Open(const std::string& name, std::string* problem) {
  auto state = std::make_unique<State>();
  std::string native;
  if (IsPrinterPortName(name)) {
    const std::string setting = platform::EnvironmentVariable("QVT_PRINTER_PORTS").value_or("");
    std::string target;
    if (!PrinterPortTarget(setting, name, &target)) {
      *problem = name + " ist in QVT_PRINTER_PORTS keinem Drucker zugeordnet";
      return false;
    }
    if (target[0] != '/') {
      // The queue is not contacted yet, so a wrong queue name shows up only as an error from
      // Close.
      state->queue = target;
      state_ = std::move(state);
      return true;
    }
    native = target;
  } else {
    native = NativeOf(name);
  }
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  options.truncate = true;
  const platform::FileStatus status = state->file.Open(native, options);
  if (!status.ok()) {
    *problem = name + ": " + status.text();
    return false;
  }
  // Only a successful open reaches this point, and Write needs the state that it stores.
  state_ = std::move(state);
  return true;
}

bool PrinterPort::Write(std::string_view bytes) {
  // Queue text is only gathered here, so this branch reports success before anything is sent.
  if (!state_->queue.empty()) {
    state_->job_text.append(bytes);
    return true;
  }
  if (!state_->file.WriteAt(state_->at, bytes.data(), bytes.size()).ok()) return false;
  state_->at += static_cast<std::int64_t>(bytes.size());
  return true;
}

bool PrinterPort::Close(std::string* problem) {
  if (!state_) return true;
  // Taking the state out first makes a second Close do nothing and return true, even after a
  // failed one.
  std::unique_ptr<State> state = std::move(state_);
  if (!state->queue.empty()) {
    *problem = SendRawJob(state->queue, state->job_text);
    if (!problem->empty()) *problem = state->queue + ": " + *problem;
    return problem->empty();
  }
  const platform::FileStatus status = state->file.Close();
  if (!status.ok()) *problem = status.text();
  return status.ok();
}

}  // namespace zorb
