// The mail exports over the machine's sendmail-compatible program. Mail is there when
// section "Mail" of the profile file "win.ini" has "MAPI" = 1 and the program named by
// its value "Sendmail" (default /usr/sbin/sendmail) can be run; that is decided at the
// first call and kept for the life of the process. A session is only a number: there is
// no mail profile to log on to, so profile name and password have no use.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "dialup_mail/command_run.h"
#include "dialup_mail/export.h"
#include "dialup_mail/library_state.h"
#include "dialup_mail/mime_message.h"
#include "platform/files/native_name.h"
#include "platform/files/native_path.h"
#include "platform/files/profile.h"

namespace dvras {
namespace {

struct MailState {
  bool decided = false;
  std::string program;  // empty: no mail
  std::chrono::milliseconds time_limit{60000};
  std::set<int> sessions;
  int next_session = 1;
};

MailState& Mail() {
  static MailState state;
  return state;
}

// REQUIRES: StateMutex() held.
const std::string& MailProgram() {
  MailState& state = Mail();
  if (!state.decided) {
    state.decided = true;
    platform::Profile profile("win");
    std::string program = profile.GetString("Mail", "Sendmail", "/usr/sbin/sendmail");
    if (profile.GetInt("Mail", "MAPI", 0) == 1 && platform::IsRunnableFile(program)) {
      state.program = program;
    }
    int seconds = profile.GetInt("Mail", "Zeitlimit", 60);
    if (seconds > 0 && seconds <= 3600) state.time_limit = std::chrono::seconds(seconds);
  }
  return state.program;
}

int OpenSession() {
  std::lock_guard lock(StateMutex());
  if (MailProgram().empty()) return 0;
  MailState& state = Mail();
  int session = state.next_session;
  state.next_session = session == INT32_MAX ? 1 : session + 1;
  state.sessions.insert(session);
  return session;
}

void CloseSession(int session) {
  std::lock_guard lock(StateMutex());
  Mail().sessions.erase(session);
}

// The parts of a ";"-separated list: "a;;b" has an empty part in the middle, a final
// ";" adds none.
std::vector<std::string> ListParts(const std::string& list) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string TrimAddressBlanks(const std::string& text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// An address goes into a header and onto sendmail's command line: it may not bring a
// line break (a header of its own) or characters that end or split an address.
bool IsSafeAddress(const std::string& address) {
  return !HasControlCharacter(address) && address.find_first_of(" <>,\"()") == std::string::npos;
}

// The prefix and the part, without a mail-system prefix "SMTP:" (any letter case).
std::string MailAddress(const std::string& prefix, const std::string& part) {
  std::string address = prefix + TrimAddressBlanks(part);
  if (address.size() >= 5 && (address[0] | 0x20) == 's' && (address[1] | 0x20) == 'm' &&
      (address[2] | 0x20) == 't' && (address[3] | 0x20) == 'p' && address[4] == ':') {
    address.erase(0, 5);
  }
  return address;
}

// Adds the list's addresses to `header` (when given) and to the envelope. False for
// an address that is not safe.
bool AddRecipients(const std::string& prefix, const std::string& list, std::vector<std::string>* header,
                   std::vector<std::string>* envelope) {
  for (const std::string& part : ListParts(list)) {
    std::string address = MailAddress(prefix, part);
    if (!IsSafeAddress(address)) return false;
    if (address.empty()) continue;
    if (header != nullptr) header->push_back(address);
    envelope->push_back(address);
  }
  return true;
}

// The file's bytes, or nullopt when it cannot be read; `path` is a system path.
std::optional<MailAttachment> ReadAttachment(const std::string& path) {
  std::string native;
  if (path.empty() || !platform::NativePath(path, &native).ok()) return std::nullopt;
  std::ifstream in(native, std::ios::binary);
  if (!in) return std::nullopt;
  MailAttachment attachment;
  attachment.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  size_t slash = path.find_last_of("\\/");
  attachment.file_name = slash == std::string::npos ? path : path.substr(slash + 1);
  return attachment;
}

struct MailRequest {
  std::string prefix, sender_name, sender_address, to, copies, blind_copies, subject, text, attachments;
};

// 1 when the mail program took the message; 0 for a message refused here or there.
int SendOneMail(const MailRequest& request) {
  MailMessage message;
  message.sender_name = request.sender_name;
  message.sender_address = request.sender_address;
  message.subject = request.subject;
  message.text = request.text;
  if (HasControlCharacter(request.subject) || HasControlCharacter(request.sender_name) ||
      !IsSafeAddress(request.sender_address)) {
    return 0;
  }
  std::vector<std::string> envelope;
  if (!AddRecipients(request.prefix, request.to, &message.to, &envelope) ||
      !AddRecipients(request.prefix, request.copies, &message.copies, &envelope) ||
      !AddRecipients(request.prefix, request.blind_copies, nullptr, &envelope) || envelope.empty()) {
    return 0;
  }
  for (const std::string& path : ListParts(request.attachments)) {
    std::optional<MailAttachment> attachment = ReadAttachment(path);
    if (!attachment) return 0;
    message.attachments.push_back(std::move(*attachment));
  }
  std::string program;
  std::chrono::milliseconds limit;
  {
    std::lock_guard lock(StateMutex());
    program = MailProgram();
    limit = Mail().time_limit;
  }
  std::vector<std::string> argv{program, "-oi"};
  if (!message.sender_address.empty()) {
    argv.push_back("-f");
    argv.push_back(message.sender_address);
  }
  argv.push_back("--");
  argv.insert(argv.end(), envelope.begin(), envelope.end());
  return RunArguments(argv, BuildMimeMessage(message), limit).Succeeded() ? 1 : 0;
}

bool IsOpenSession(int session) {
  std::lock_guard lock(StateMutex());
  return Mail().sessions.count(session) != 0;
}

}  // namespace
}  // namespace dvras

using namespace dvras;

DVRAS_API int DVMailInitSession(DVStrArg profile_name, DVStrArg password) {
  SString::Adopt(profile_name);
  SString::Adopt(password);
  return OpenSession();
}

DVRAS_API int DVMailEndSession(int session) {
  if (session != 0) CloseSession(session);
  return 0;
}

DVRAS_API int DVMailSendMail(int session, DVStrArg prefix, DVStrArg sender_name, DVStrArg sender_address,
                             DVStrArg to, DVStrArg copies, DVStrArg blind_copies, DVStrArg subject,
                             DVStrArg text, DVStrArg attachments, int /*send_flags*/) {
  // The function owns the texts it is passed: each is adopted, copied and released here.
  const auto text_of = [](DVStrArg arg) { return std::string(SString::Adopt(arg).View()); };
  MailRequest request{text_of(prefix),  text_of(sender_name),  text_of(sender_address),
                      text_of(to),      text_of(copies),       text_of(blind_copies),
                      text_of(subject), text_of(text),         text_of(attachments)};
  const bool own_session = session == 0;
  if (own_session) {
    session = OpenSession();
    if (session == 0) return 0;
  } else if (!IsOpenSession(session)) {
    return 0;
  }
  int sent = SendOneMail(request);
  if (own_session) CloseSession(session);
  return sent;
}
