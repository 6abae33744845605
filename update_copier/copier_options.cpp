/*
 * Cuts a command line into tokens, reads the last /RL: value among the leading switches and builds
 * a new argument list from it. ReloadValueOf skips token 0, so the program name must stand first.
 */
#include "update_copier/copier_options.h"

#include "platform/text/case_map.h"

namespace qvtcp {
namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<std::string> SplitCopierCommandLine(std::string_view line) {
  std::vector<std::string> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsWhite(line[at])) ++at;
    if (at >= line.size()) break;
    std::size_t end = std::string_view::npos;
    if (line[at] == '"') {
      end = line.find('"', at + 1);
      if (end != std::string_view::npos) ++end;  // the closing quote belongs to the token
    } else {
      // Only a blank ends an unquoted token, though tabs and line ends are also skipped before
      // one.
      end = line.find(' ', at);
    }
    if (end == std::string_view::npos) end = line.size();
    tokens.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return tokens;
}

std::optional<std::string> ReloadValueOf(std::vector<std::string> tokens) {
  std::optional<std::string> reload;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    std::string& token = tokens[i];
    platform::UpperInPlace1252(token.data(), token.size());
    if (token.empty() || token[0] != '/') break;
    // The token is upper-cased by now, value included, and the last one wins: /rl:a /RL:b gives
    // "B". A bare /RL: is too short and changes nothing.
    if (token.size() >= 5 && token.compare(0, 4, "/RL:") == 0) reload = token.substr(4);
  }
  return reload;
}

std::vector<std::string> ServiceArguments(const std::optional<std::string>& reload) {
  std::vector<std::string> arguments;
  if (reload) arguments.push_back("/RL:" + *reload);
  arguments.push_back("/U2");
  return arguments;
}

}  // namespace qvtcp
