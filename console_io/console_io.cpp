// A line request is answered at once: the line is read while the request is made (the
// run-time thread waits for the terminal meanwhile, as a console program's input does),
// then the script's task fetches it. At the end of standard input every further line is
// empty and the stream reports its end. Single keys (INKEY) are not taken from the line
// input: the runner answers that no key is waiting.
#include "console_io/console_io.h"

#include <cstdio>

#include "Qvtcom/base/sstring.h"
#include "dvcommon/host_codes.h"
#include "platform/text/codepage.h"

namespace consoleio {

namespace {

constexpr intptr_t kConsoleNoKey = -1;

// One line of standard input without its line end (UTF-8 as typed); false at the end.
bool ConsoleReadLine(std::string* line) {
  line->clear();
  char chunk[512];
  bool any = false;
  while (std::fgets(chunk, sizeof chunk, stdin) != nullptr) {
    any = true;
    line->append(chunk);
    if (!line->empty() && line->back() == '\n') break;
  }
  while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
  return any;
}

}  // namespace

intptr_t ConsoleIo::Call(int code, void* first, void*) {
  switch (code) {
    case hostcode::kOutput: {
      std::string utf8 = platform::ToUtf8(platform::CodePage::k1252, static_cast<const char*>(first));
      std::fwrite(utf8.data(), 1, utf8.size(), stdout);
      std::fflush(stdout);
      return 0;
    }
    case hostcode::kReadKey:
      return kConsoleNoKey;
    case hostcode::kInput: {
      std::string typed;
      at_end_ = !ConsoleReadLine(&typed);
      line_ = platform::FromUtf8(platform::CodePage::k1252, typed);
      static_cast<CallMeBack*>(first)->Call(hostcode::kAnswered, nullptr, nullptr);
      return 0;
    }
    case hostcode::kFetchLine:
      static_cast<SString*>(first)->Assign(line_.data(), static_cast<int>(line_.size()));
      return 0;
    case hostcode::kAtEnd:
      return at_end_ || std::feof(stdin) ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace consoleio
