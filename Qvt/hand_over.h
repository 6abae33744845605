// The hand-over of the logged-on user to a program this one starts, through a channel no
// other account can write: the starting program makes a Unix socket pair, writes the
// hand-over into one end and closes it, and starts the program with the other end as its
// descriptor platform::kHandedDescriptor, named by the environment variable
// kHandOverVariable. The started program believes the hand-over only when that
// descriptor is a Unix socket whose peer (the process that made the pair) ran under the
// program's own account; it reads it once, bounded and with a time limit, closes it and
// removes the variable, so no program it starts in turn sees a hand-over.
//
// The hand-over carries the user id, the client firm id and name, the working date and the
// token that proves the user's logon in the handing program (logon_token.h)
// ("<name>=<value>" lines, code page 1252); rights, name and number come from the user's
// record, never from the hand-over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Qvt/export.h"
#include "platform/processes/handed_channel.h"

inline constexpr const char* kHandOverVariable = "QVT_UEBERGABE";
inline constexpr std::size_t kLongestHandOver = 4096;
// How long the started program waits for the end of the hand-over.
inline constexpr int kHandOverWaitMilliseconds = 2000;

struct HandOverValues {
  std::string userId;
  std::string mandant;
  std::string mandantName;
  std::string date;
  std::string token;
  pid_t issuer = 0;  // taken: the process that made the channel; never part of the text
  friend bool operator==(const HandOverValues&, const HandOverValues&) = default;
};

// The hand-over's text; nullopt when a value holds a line break or the text would be
// longer than kLongestHandOver.
QVT_SHELL_API std::optional<std::string> HandOverText(const HandOverValues& values);
// The values of a hand-over's text (unknown names are passed over); nullopt when it is
// longer than kLongestHandOver, a line is cut off or has no "=", or there is no user id.
QVT_SHELL_API std::optional<HandOverValues> ParseHandOver(std::string_view text);

// The reading end of a hand-over for the program to be started; closed with the object.
class QVT_SHELL_API HandOverChannel {
 public:
  HandOverChannel() = default;
  explicit HandOverChannel(int descriptor, std::string token = {})
      : descriptor_(descriptor), token_(std::move(token)) {}
  HandOverChannel(HandOverChannel&& other) noexcept;
  HandOverChannel& operator=(HandOverChannel&& other) noexcept;
  HandOverChannel(const HandOverChannel&) = delete;
  HandOverChannel& operator=(const HandOverChannel&) = delete;
  ~HandOverChannel();

  bool Valid() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }
  // The token the hand-over carries.
  const std::string& Token() const { return token_; }

 private:
  int descriptor_ = -1;
  std::string token_;
};

// The channel holding the values; not valid when no socket pair can be made, the values
// hold a line break or are longer than kLongestHandOver together.
QVT_SHELL_API HandOverChannel MakeHandOver(const HandOverValues& values);

// True when the environment offers a hand-over (it may still be refused).
QVT_SHELL_API bool HandOverOffered();
// The hand-over the environment names, when it comes through a channel made under the
// account `account`, ends within kHandOverWaitMilliseconds and is well formed with a
// user id; nullopt otherwise. The variable is removed in every case. Its issuer is the
// process that made the channel; whether its token holds is the caller's question.
QVT_SHELL_API std::optional<HandOverValues> TakeHandOver(uid_t account);
