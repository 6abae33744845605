// Configuration-line reading and the user's file-name prefix. The value tokeniser is our
// own: it behaves like one strtok call but keeps no state between calls, so threads may
// read their lines at the same time.
#include "Qvtcom/text/config_line.h"

#include <algorithm>
#include <cstring>

#include "Qvtcom/text/exported_text.h"
#include "platform/text/case_map.h"

namespace {
char empty_text[1] = {'\0'};
}  // namespace

char* const leerstring = empty_text;
char UserID[4] = {'\0', '\0', '\0', '\0'};  // written and read under ExportedTextLock

namespace {

// The text between the first quote character and the next one (which becomes a zero);
// the rest of the text when there is no closing quote.
char* Quoted(char* open) {
  char* value = open + 1;
  if (char* close = std::strchr(value, *open)) *close = '\0';
  return value;
}

// The first token of text cut at blanks, "=" and tabs; its end becomes a zero.
char* FirstToken(char* text) {
  static const char kSeparators[] = " =\t";
  text += std::strspn(text, kSeparators);
  if (*text == '\0') return nullptr;
  char* end = text + std::strcspn(text, kSeparators);
  *end = '\0';
  return text;
}

}  // namespace

char* scanconline(const char* const* keywords, char* line, int& index) {
  index = 0;
  platform::UpperInPlace1252(line, std::strlen(line));
  for (int i = 1; keywords[i - 1]; ++i) {
    const char* keyword = keywords[i - 1];
    const size_t len = std::strlen(keyword);
    if (std::strncmp(line, keyword, len) != 0) continue;
    if (line[len] != ' ' && line[len] != '=') continue;
    char* rest = line + len;
    index = i;
    if (char* quote = std::strchr(rest, '\'')) return Quoted(quote);
    if (char* quote = std::strchr(rest, '"')) return Quoted(quote);
    char* token = FirstToken(rest);
    return token ? token : leerstring;
  }
  return leerstring;
}

char* hkpad(char* text) {
  if (*text == '"') ++text;
  if (char* close = std::strchr(text, '"')) *close = '\0';
  return text;
}

char* UserPatch(char* name) {
  const std::string user = ExportedTextOf(UserID);
  if (!user.empty() && std::strncmp(name, "QVT", 3) == 0)
    std::memcpy(name, user.data(), std::min<std::size_t>(user.size(), 3));
  return name;
}
