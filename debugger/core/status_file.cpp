/*
 * Converts the debugger's watch names and breakpoint lines to and from one text file. Loading
 * reads the whole file and hands it to the parser, which consumes it line by line; saving writes
 * the same layout.
 */
#include "debugger/core/status_file.h"

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"
#include "debugger/core/breakpoint_text.h"
#include "debugger/core/source_position.h"

namespace dvdebug {

DebugStatus LoadStatus(const std::string& path) {
  if (FileExists(path.c_str()) == 0) return {};
  std::string text;
  if (!ReadSourceFile(path, &text)) return {};
  return ParseStatus(std::move(text));
}

DebugStatus ParseStatus(std::string text) {
  DebugStatus status;
  status.watch_names = NextToken(text);
  while (!text.empty()) {
    std::string line = NextToken(text);
    // Saving adds a line end after breakpoints that already end in one, so the blank line this
    // leaves is dropped here.
    if (line.empty()) continue;
    status.breakpoints += line;
    status.breakpoints += "\r\n";
  }
  return status;
}

bool SaveStatus(const DebugStatus& status, const std::string& path) {
  std::string text = status.watch_names + "\r\n" + status.breakpoints + "\r\n";
  try {
    FileHandle file;
    file.BSave(path.c_str(), text.data(), static_cast<int>(text.size()));
    file.Close();
    return true;
  } catch (const QVTError&) {
    return false;
  }
}

}  // namespace dvdebug
