// The path strings and their script-callable getters and setters. A setter builds the new
// path from the given text and the current main path (see qvt_paths.h) and ends it in a
// backslash with VerifyPath. Every string that enters or leaves the store is a deep copy,
// so no buffer is ever shared between the store and a caller's thread.
#include "Qvtdb/qvt_paths.h"

#include <array>
#include <atomic>
#include <mutex>

#include "Qvtdb/files/file_functions.h"

namespace {

constexpr std::size_t kPathCount = 7;

struct PathStore {
  std::mutex mutex;
  std::array<SString, kPathCount> paths;  // guarded by mutex, indexed by InstallPath
};

// Never destroyed: tables of other libraries' static objects may still ask for paths while
// the process ends.
PathStore& Paths() {
  static PathStore* store = new PathStore;
  return *store;
}

std::atomic<std::uint32_t> pathListGeneration{0};

SString DeepCopy(const SString& s) { return SString(s.GetData(), s.Len()); }

std::size_t Slot(qvtdb::InstallPath which) { return static_cast<std::size_t>(which); }

SString Get(qvtdb::InstallPath which) {
  PathStore& store = Paths();
  std::lock_guard<std::mutex> guard(store.mutex);
  return DeepCopy(store.paths[Slot(which)]);
}

// REQUIRES: store.mutex held.
void PutLocked(PathStore& store, qvtdb::InstallPath which, const SString& path) {
  store.paths[Slot(which)] = DeepCopy(path);
}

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

// The path itself and its twin relative to the table server's root, built from one text
// under one lock, so a concurrent setter never mixes the two.
void SetPair(qvtdb::InstallPath which, qvtdb::InstallPath relWhich, const SString& text,
             bool clientFirmRule) {
  PathStore& store = Paths();
  std::lock_guard<std::mutex> guard(store.mutex);
  const SString main = store.paths[Slot(qvtdb::InstallPath::kMain)];
  const SString relMain = store.paths[Slot(qvtdb::InstallPath::kRelMain)];
  PutLocked(store, which, BuildPath(main, text, clientFirmRule));
  PutLocked(store, relWhich, BuildPath(relMain, text, clientFirmRule));
}

int CopyOut(qvtdb::InstallPath which, SString* to) {
  if (to != nullptr) *to = Get(which);
  return 0;
}

}  // namespace

SString QVTMainPath() { return Get(qvtdb::InstallPath::kMain); }
SString QVTDataPath() { return Get(qvtdb::InstallPath::kData); }
SString QVTFormPath() { return Get(qvtdb::InstallPath::kForm); }
SString QVTTempPath() { return Get(qvtdb::InstallPath::kTemp); }
SString QVTRelMainPath() { return Get(qvtdb::InstallPath::kRelMain); }
SString QVTRelDataPath() { return Get(qvtdb::InstallPath::kRelData); }
SString QVTRelFormPath() { return Get(qvtdb::InstallPath::kRelForm); }

int SetQVTDataPath(DVStrArg path) {
  const SString p = SString::Adopt(path);
  SetPair(qvtdb::InstallPath::kData, qvtdb::InstallPath::kRelData, p, true);
  pathListGeneration.fetch_add(1);
  return 0;
}

int SetQVTFormPath(DVStrArg path) {
  const SString p = SString::Adopt(path);
  SetPair(qvtdb::InstallPath::kForm, qvtdb::InstallPath::kRelForm, p, false);
  return 0;
}

int SetQVTMainPath(DVStrArg path) {
  const SString p = SString::Adopt(path);
  PathStore& store = Paths();
  std::lock_guard<std::mutex> guard(store.mutex);
  const SString main = store.paths[Slot(qvtdb::InstallPath::kMain)];
  PutLocked(store, qvtdb::InstallPath::kMain, BuildPath(main, p, false));
  return 0;
}

int GetQVTDataPath(SString* path) { return CopyOut(qvtdb::InstallPath::kData, path); }
int GetQVTFormPath(SString* path) { return CopyOut(qvtdb::InstallPath::kForm, path); }
int GetQVTMainPath(SString* path) { return CopyOut(qvtdb::InstallPath::kMain, path); }
int GetQVTTempPath(SString* path) { return CopyOut(qvtdb::InstallPath::kTemp, path); }

namespace qvtdb {

void SetInstallPath(InstallPath which, const SString& path) {
  PathStore& store = Paths();
  std::lock_guard<std::mutex> guard(store.mutex);
  PutLocked(store, which, path);
  if (which == InstallPath::kData) pathListGeneration.fetch_add(1);
}

std::uint32_t PathListGeneration() { return pathListGeneration.load(); }

}  // namespace qvtdb
