// The terminal stand-ins of the Service program's windows. Progress goes to the standard
// output: the window's texts when it opens, each new percentage, and the counters as
// they stand when it closes (every counter change of a long run would flood the
// terminal).
#include "service_host/terminal_seams.h"

#include <iostream>

#include "dvcommon/host_codes.h"
#include "maintenance/serv_state.h"
#include "platform/text/codepage.h"

namespace service {
namespace {

// The run time's call with a script program's printed text.

std::string TerminalText(const std::string& text1252) {
  return platform::ToUtf8(platform::CodePage::k1252, text1252);
}

}  // namespace

int TerminalMessageBoxes::Show(const std::string& text, int style, CallMeBack* /*owner*/) {
  // What the run printed so far stands before the message.
  std::cout.flush();
  std::cerr << "service: " << TerminalText(text) << "\n";
  if ((style & 0x0F) != kMbYesNo) {
    std::cerr.flush();
    return kIdOk;
  }
  if (!person_at_input_) {
    std::cerr << "[j/n] n (keine Eingabe)" << std::endl;
    unanswered_ = true;
    return kIdNo;
  }
  std::cerr << "[j/n] " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    std::cerr << "n" << std::endl;
    return kIdNo;
  }
  return !answer.empty() && (answer[0] == 'j' || answer[0] == 'J') ? kIdYes : kIdNo;
}

void TerminalProgress::Open(const qvtserv::ProgressLayout& layout,
                            const std::vector<std::string>& texts, bool /*cancelAllowed*/,
                            std::atomic<bool>* /*cancel*/) {
  layout_ = &layout;
  values_.assign(layout.counters.size(), 0);
  std::cout << layout.caption << "\n";
  for (std::size_t i = 0; i < texts.size() && i < layout.texts.size(); ++i)
    std::cout << "  " << layout.texts[i].label << " " << TerminalText(texts[i]) << "\n";
  std::cout.flush();
}

void TerminalProgress::ShowCounter(int control, int value) {
  if (layout_ == nullptr) return;
  for (std::size_t i = 0; i < layout_->counters.size(); ++i)
    if (layout_->counters[i].control == control) values_[i] = value;
}

void TerminalProgress::ShowPercent(int percent) { std::cout << "  " << percent << "%\n" << std::flush; }

void TerminalProgress::Close() {
  if (layout_ == nullptr) return;
  for (std::size_t i = 0; i < values_.size(); ++i)
    std::cout << "  " << layout_->counters[i].label << ": " << values_[i] << "\n";
  std::cout.flush();
  layout_ = nullptr;
}

intptr_t TerminalMainWindow::Call(int code, void* first, void* /*second*/) {
  if (code == hostcode::kOutput && first != nullptr) std::cout << TerminalText(static_cast<const char*>(first)) << std::flush;
  return 0;
}

}  // namespace service
