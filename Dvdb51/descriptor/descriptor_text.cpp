// BLOAD, read_line and read_genline. A descriptor line is split at commas; a value that
// begins with a double quote runs to the next double quote, so it may hold commas.
#include "Dvdb51/descriptor/descriptor_text.h"

#include <limits>
#include <new>

#include "Dvdb51/engine/engine.h"
#include "platform/files/file.h"

namespace dvdb51 {
namespace {

// Counts as the end only as the first character of a line; further along it is ordinary content.
constexpr char kEndOfFile = '\x1A';

[[noreturn]] void ThrowText(std::string_view utf8) { report_message(engine_text(utf8)); }

}  // namespace

// Only a file that does not open gives false; later failures throw. An empty file gives true and
// empty bytes.
bool BLOAD(const std::string& path, std::size_t max_length, std::string* bytes) {
  platform::File file;
  platform::OpenOptions options;
  options.share = platform::ShareMode::kDenyNone;
  if (!file.Open(path, options).ok()) return false;
  std::int64_t size = 0;
  if (!file.Size(&size).ok()) size = 0;
  std::size_t length = static_cast<std::size_t>(size);
  // The cut comes before the buffer is sized, so a large file costs no more memory than
  // max_length.
  if (max_length != 0 && length > max_length) length = max_length;
  try {
    bytes->assign(length, '\0');
  } catch (const std::bad_alloc&) {
    report_message(engine_text("Nicht genug Speicherplatz (alloc (") + std::to_string(length) +
                   "))");
  }
  std::size_t got = 0;
  const bool read = file.ReadAt(0, bytes->data(), length, &got).ok();
  (void)file.Close();  // read-only: nothing to lose
  // A file that shrinks between the size query and the read ends here too, instead of leaving zero
  // bytes at the end.
  if (!read || got != length) report_message(engine_text("BLOAD : Lesefehler in ") + path + "\n");
  return true;
}

// With max_length 3, "ABCDE" gives "ABC" and the rest of that line is skipped, not returned next
// time. A last line without a line feed still counts as a line.
int read_line(std::string_view* text, std::size_t max_length, std::string* line) {
  line->clear();
  if (text->empty() || text->front() == kEndOfFile) return -1;
  std::size_t end = text->find('\n');
  const std::size_t next = end == std::string_view::npos ? text->size() : end + 1;
  if (end == std::string_view::npos) end = text->size();
  std::string_view content = text->substr(0, end);
  if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
  if (content.size() > max_length) content = content.substr(0, max_length);
  line->assign(content);
  text->remove_prefix(next);
  return 0;
}

// Stops at the first character that does not fit: " 12a" gives 12, and a text without digits gives
// 0.
int leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Cutting after each digit keeps value small enough that the next multiplication cannot
    // overflow, however many digits follow.
    if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
  }
  return static_cast<int>(negative ? -value : value);
}

// The line `"A,B",-5` gives two values, A,B with number 0 and -5 with number -5. An empty line
// gives one empty value, and a comma at the end adds an empty one.
void read_genline(std::string_view* text, std::vector<GenValue>* values, int n) {
  if (text->empty() || text->front() == kEndOfFile) ThrowText("EOF in read_genline ()");
  const std::size_t end = text->find('\r');
  if (end == std::string_view::npos) ThrowText("EOF in read_genline ()");
  const std::string_view line = text->substr(0, end);
  std::size_t next = end + 1;
  if (next < text->size() && (*text)[next] == '\n') ++next;
  // The text moves on before the line is split; line stays valid because it views the same
  // characters.
  text->remove_prefix(next);

  values->clear();
  std::size_t at = 0;
  for (;;) {
    GenValue value;
    std::size_t stop = 0;
    if (at < line.size() && line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) ThrowText("Syntaxerror DSC-File");
      value.text.assign(line.substr(at + 1, close - at - 1));
      // Looks for the comma only after the closing quote; anything between the two is dropped.
      stop = line.find(',', close + 1);
    } else {
      stop = line.find(',', at);
      value.text.assign(
          line.substr(at, stop == std::string_view::npos ? std::string_view::npos : stop - at));
    }
    value.number = leading_number(value.text);
    values->push_back(std::move(value));
    if (stop == std::string_view::npos) break;
    at = stop + 1;
  }
  if (static_cast<int>(values->size()) != n)
    ThrowText("Fehler Anzahl Argumente in read_genline ()");
}

}  // namespace dvdb51
