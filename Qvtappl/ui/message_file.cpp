// Reading "QVTERRS" through the engine's line input (lines end in carriage return and line
// feed) and parsing one line.
#include "Qvtappl/ui/message_file.h"

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/base/environment.h"

MessageLine ParseMessageLine(std::string_view line) {
  MessageLine result;
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
  long long kind = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    if (kind < 1000000000) kind = kind * 10 + (line[i] - '0');
    ++i;
  }
  result.kind = static_cast<int>(negative ? -kind : kind);
  std::size_t comma = line.find(',');
  // The format runs from behind the opening quote up to the line's last character.
  std::size_t from = comma == std::string_view::npos ? 1 : comma + 2;
  if (line.size() > from) result.format = std::string(line.substr(from, line.size() - 1 - from));
  return result;
}

MessageLookup ReadNumberedMessage(const std::string& path, int n) {
  MessageLookup lookup;
  if (n < 1) return lookup;
  FileHandle file;
  if (file.Open(path.c_str(), FileHandle::kShareDenyNone, 4096, 1) != FileHandle::kOpened)
    return lookup;
  file.SetCRLF();
  SString line;
  try {
    for (int i = 0; i < n; ++i) {
      file.Get(line);
      lookup.message.kind = ParseMessageLine(line.View()).kind;
    }
  } catch (const QVTError&) {  // the end of the file before line n
    file.Close();
    return lookup;
  }
  file.Close();
  lookup.found = true;
  lookup.message = ParseMessageLine(line.View());
  return lookup;
}

std::string MessageFilePath() {
  SString main_path;
  GetQVTMainPath(&main_path);
  std::string folder(main_path.View());
  if (folder.empty()) folder = platform::ProgramFolder() + "/";
  return folder + "QVTERRS";
}
