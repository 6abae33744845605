// Hand-overs over the platform layer's handed channels (platform/processes/handed_channel.h).
#include "Qvt/hand_over.h"

#include <climits>
#include <cstdlib>
#include <utility>

#include "Qvtcom/base/c_numbers.h"
#include "platform/base/environment.h"
#include "platform/processes/handed_channel.h"

namespace {

// CR is refused as well as LF, and both directions ask here, so a value that was read never fails
// this test when it is written again.
bool HoldsLineBreak(const std::string& value) { return value.find_first_of("\r\n") != std::string::npos; }

// The descriptor the variable names: a number from 3 up.
int NamedDescriptor(const char* text) {
  bool found = false;
  const std::int64_t number = qvtcom::ParseCLong(text, &found);
  // Numbers 0 to 2 are the standard streams and can't be the channel; -1 stands for every refused
  // name.
  if (!found || number < 3 || number > INT_MAX) return -1;
  // Printing the number back allows one spelling only: "7" passes, while "07" or "+7" differs from
  // "7" and is refused.
  if (std::to_string(number) != text) return -1;  // nothing around the digits
  return static_cast<int>(number);
}

}  // namespace

std::optional<std::string> HandOverText(const HandOverValues& values) {
  const std::pair<const char*, const std::string*> lines[] = {
      {"CurrentUser", &values.userId},
      {"Mandant", &values.mandant},
      {"MandantName", &values.mandantName},
      {"UserDate", &values.date},
      {"Token", &values.token},
  };
  std::string text;
  for (const auto& [name, value] : lines) {
    // One bad value refuses the whole text, because its break would start a line of its own in
    // ParseHandOver.
    if (HoldsLineBreak(*value)) return std::nullopt;
    text += std::string(name) + "=" + *value + "\n";
  }
  // Empty values are written too, so names, "=" and line ends always take 52 bytes, which leaves
  // 4044 of the 4096 for the five values.
  if (text.size() > kLongestHandOver) return std::nullopt;
  return text;
}

std::optional<HandOverValues> ParseHandOver(std::string_view text) {
  if (text.size() > kLongestHandOver) return std::nullopt;
  HandOverValues values;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut off
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // Only the first "=" splits the line: "Mandant=a=b" gives the value "a=b".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = line.substr(0, equals);
    const std::string value(line.substr(equals + 1));
    if (HoldsLineBreak(value)) return std::nullopt;
    // A name that comes twice keeps its last value.
    if (name == "CurrentUser") values.userId = value;
    else if (name == "Mandant") values.mandant = value;
    else if (name == "MandantName") values.mandantName = value;
    else if (name == "UserDate") values.date = value;
    else if (name == "Token") values.token = value;
  }
  // This also refuses an empty text, for which the loop never runs.
  if (values.userId.empty()) return std::nullopt;
  return values;
}

// The source is left with -1, so just one object closes the descriptor.
HandOverChannel::HandOverChannel(HandOverChannel&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), token_(std::move(other.token_)) {}

HandOverChannel& HandOverChannel::operator=(HandOverChannel&& other) noexcept {
  // Without this test a self-move would close the channel the object still holds.
  if (this != &other) {
    platform::CloseChannel(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    token_ = std::move(other.token_);
  }
  return *this;
}

HandOverChannel::~HandOverChannel() { platform::CloseChannel(descriptor_); }

HandOverChannel MakeHandOver(const HandOverValues& values) {
  const std::optional<std::string> text = HandOverText(values);
  if (!text) return {};
  const int reading = platform::MakeFilledChannel(*text);
  if (reading < 0) return {};
  return HandOverChannel(reading, values.token);
}

bool HandOverOffered() { return std::getenv(kHandOverVariable) != nullptr; }

std::optional<HandOverValues> TakeHandOver(uid_t account) {
  const char* named = std::getenv(kHandOverVariable);
  if (named == nullptr) return std::nullopt;
  // The number is read before the variable is removed, since named points into the environment and
  // may not outlive the removal.
  const int descriptor = NamedDescriptor(named);
  (void)platform::SetEnvironmentVariable(kHandOverVariable, std::nullopt);
  // A descriptor that is no channel of this account is none of ours to close.
  pid_t maker = 0;
  const std::optional<std::string> text =
      platform::TakeChannel(descriptor, account, kHandOverWaitMilliseconds, kLongestHandOver, &maker);
  if (!text) return std::nullopt;
  std::optional<HandOverValues> values = ParseHandOver(*text);
  // The issuer comes from the channel, not from the text, so no line of a hand-over can set it.
  if (values) values->issuer = maker;
  return values;
}
