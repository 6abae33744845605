// The path strings and their script-callable getters and setters. A setter builds the new
// path from the given text and the current main path (see qvt_paths.h) and ends it in a
// backslash with VerifyPath.
#include "Qvtdb/qvt_paths.h"

#include <atomic>

#include "Qvtdb/files/file_functions.h"

SString QVTMainPath;
SString QVTDataPath;
SString QVTFormPath;
SString QVTTempPath;
SString QVTRelMainPath;
SString QVTRelDataPath;
SString QVTRelFormPath;

namespace {

std::atomic<std::uint32_t> pathListGeneration{0};

bool IsRelativeName(const SString& path) {
  return path.InString('\\') == 0 && path.InString('/') == 0 && path.InString(':') == 0;
}

// base + (client firm: "Mandant") + path, made to end in a backslash.
SString BuildPath(const SString& base, const SString& path, bool clientFirmRule) {
  SString text;
  if (IsRelativeName(path)) {
    text = base;
    if (clientFirmRule && path.Len() == 1) text += "Mandant";
  }
  text += path;
  return VerifyPath(text);
}

int CopyOut(const SString& from, SString* to) {
  if (to != nullptr) *to = from;
  return 0;
}

}  // namespace

int SetQVTDataPath(DVStrArg path) {
  const SString p = SString::Adopt(path);
  QVTDataPath = BuildPath(QVTMainPath, p, true);
  QVTRelDataPath = BuildPath(QVTRelMainPath, p, true);
  pathListGeneration.fetch_add(1);
  return 0;
}

int SetQVTFormPath(DVStrArg path) {
  const SString p = SString::Adopt(path);
  QVTFormPath = BuildPath(QVTMainPath, p, false);
  QVTRelFormPath = BuildPath(QVTRelMainPath, p, false);
  return 0;
}

int SetQVTMainPath(DVStrArg path) {
  const SString p = SString::Adopt(path);
  QVTMainPath = BuildPath(QVTMainPath, p, false);
  return 0;
}

int GetQVTDataPath(SString* path) { return CopyOut(QVTDataPath, path); }
int GetQVTFormPath(SString* path) { return CopyOut(QVTFormPath, path); }
int GetQVTMainPath(SString* path) { return CopyOut(QVTMainPath, path); }
int GetQVTTempPath(SString* path) { return CopyOut(QVTTempPath, path); }

namespace qvtdb {

std::uint32_t PathListGeneration() { return pathListGeneration.load(); }

}  // namespace qvtdb
