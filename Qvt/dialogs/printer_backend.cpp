#include "Qvt/dialogs/printer_backend.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/base/hook_registry.h"
#include "platform/print/cups_calls.h"
#include "platform/text/codepage.h"

PrinterBackend::~PrinterBackend() = default;

namespace {

struct ReasonBit {
  std::string_view keyword;
  std::uint32_t bit;
};

// Print system state reasons (RFC 8011 "printer-state-reasons") and their status bits.
constexpr std::array<ReasonBit, 16> kReasonBits{{
    {"paused", kPrinterPaused},
    {"moving-to-paused", kPrinterPaused},
    {"media-jam", kPrinterPaperJam},
    {"media-empty", kPrinterPaperOut},
    {"media-needed", kPrinterManualFeed},
    {"input-tray-missing", kPrinterPaperProblem},
    {"offline", kPrinterOffline},
    {"shutdown", kPrinterOffline},
    {"connecting-to-device", kPrinterOffline},
    {"output-area-full", kPrinterOutputBinFull},
    {"toner-empty", kPrinterTonerEmpty},
    {"marker-supply-empty", kPrinterTonerEmpty},
    {"door-open", kPrinterUserIntervention},
    {"cover-open", kPrinterUserIntervention},
    {"interlock-open", kPrinterUserIntervention},
    {"spool-area-full", kPrinterOutOfMemory},
}};

constexpr int kCupsStateStopped = 5;

std::uint32_t ReasonStatus(std::string_view reason) {
  if (reason.empty() || reason == "none") return 0;
  if (reason == "offline-report") return kPrinterOffline;
  if (reason.ends_with("-warning") || reason.ends_with("-report")) return 0;
  if (reason.ends_with("-error")) reason.remove_suffix(6);
  for (const ReasonBit& entry : kReasonBits) {
    if (entry.keyword == reason) return entry.bit;
  }
  return kPrinterError;
}

std::string From1252Edge(const char* utf8) {
  return utf8 == nullptr ? std::string() : platform::FromUtf8(platform::CodePage::k1252, utf8);
}

class CupsPrinters final : public PrinterBackend {
 public:
  std::vector<PrinterDevice> Printers() override {
    cups_dest_t* dests = nullptr;
    const int count = platform::Cups().GetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<PrinterDevice> printers;
    for (int i = 0; i < count; ++i) {
      const cups_dest_t& dest = dests[i];
      if (dest.instance != nullptr) continue;  // an instance is the same printer again
      PrinterDevice device;
      device.name = From1252Edge(dest.name);
      const char* uri = platform::Cups().GetOption("device-uri", dest.num_options, dest.options);
      const char* info = platform::Cups().GetOption("printer-info", dest.num_options, dest.options);
      device.place = From1252Edge(uri != nullptr ? WithoutCredentials(uri).c_str() : info);
      const char* state = platform::Cups().GetOption("printer-state", dest.num_options, dest.options);
      const char* reasons = platform::Cups().GetOption("printer-state-reasons", dest.num_options, dest.options);
      device.status = StatusFromPrintSystem(state != nullptr ? std::atoi(state) : 0,
                                            reasons != nullptr ? reasons : "");
      printers.push_back(std::move(device));
    }
    platform::Cups().FreeDests(count, dests);
    return printers;
  }

  std::string DefaultPrinter() override {
    cups_dest_t* dests = nullptr;
    const int count = platform::Cups().GetDests2(CUPS_HTTP_DEFAULT, &dests);
    const cups_dest_t* dest = platform::Cups().GetDest(nullptr, nullptr, count, dests);
    std::string name = dest != nullptr ? From1252Edge(dest->name) : std::string();
    platform::Cups().FreeDests(count, dests);
    return name;
  }
};

// Null: the print system's own printers.
struct PrinterBackendHook {
  using Value = PrinterBackend*;
  static constexpr char kName[] = "qvt.printer_backend";
};

}  // namespace

std::uint32_t StatusFromPrintSystem(int state, std::string_view reasons) {
  std::uint32_t status = state == kCupsStateStopped ? kPrinterPaused : 0;
  while (!reasons.empty()) {
    const std::size_t comma = reasons.find(',');
    std::string_view reason = reasons.substr(0, comma);
    while (!reason.empty() && reason.front() == ' ') reason.remove_prefix(1);
    while (!reason.empty() && reason.back() == ' ') reason.remove_suffix(1);
    status |= ReasonStatus(reason);
    if (comma == std::string_view::npos) break;
    reasons.remove_prefix(comma + 1);
  }
  return status;
}

std::string WithoutCredentials(std::string_view uri) {
  const std::size_t scheme = uri.find("://");
  if (scheme == std::string_view::npos) return std::string(uri);
  const std::size_t start = scheme + 3;
  // A user and password end at the last "@" before the query, whatever folder-like parts
  // a backend puts before them ("smb://user:pass@group/server/queue").
  const std::size_t at = uri.substr(0, uri.find('?')).rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(uri);
  return std::string(uri.substr(0, start)) + std::string(uri.substr(at + 1));
}

PrinterBackend& SystemPrinters() {
  static CupsPrinters cups;
  PrinterBackend* installed = platform::ProgramHooks().Get<PrinterBackendHook>();
  return installed != nullptr ? *installed : cups;
}

PrinterBackend* SetPrinterBackend(PrinterBackend* backend) {
  return platform::ProgramHooks().Install<PrinterBackendHook>(backend);
}
