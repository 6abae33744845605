// The data layer's process-wide state (see the header). The flags and call-backs are set
// by the main thread before other threads use tables; the definition cache has its own
// lock, since table objects of several threads fill and read it.
#include "Qvtdb/data_layer.h"

#include <atomic>
#include <map>
#include <mutex>

#include "Qvtcom/base/library_startup.h"
#include "Qvtdb/files/file_handle.h"
#include "platform/base/environment.h"

namespace {

bool DurableFromEnvironment() {
  const auto value = platform::EnvironmentVariable("QVT_DURABLE_WRITES");
  return value && *value == "1";
}

struct DataLayer {
  int mode = 0;
  LdErrorFunction errorFunction = nullptr;
  std::atomic<RecordLockWait> recordLockWait{nullptr};
  std::atomic<TableLockWait> tableLockWait{nullptr};
  std::atomic<int> sharedBuffer{0};
  std::atomic<bool> client{false};
  std::atomic<bool> server{false};
  std::atomic<bool> separateFiles{false};
  std::atomic<bool> durable{DurableFromEnvironment()};
  platform::Semaphore transactions{1, 10000};
  std::mutex cacheMutex;
  std::map<std::string, std::shared_ptr<const QVTMemFile>> definitions;  // guarded by cacheMutex
};

// Never destroyed: other libraries' static objects may still use it while the process ends.
DataLayer& Layer() {
  static DataLayer* layer = new DataLayer;
  return *layer;
}

// Created while the library loads, as the process semaphore must exist before any table.
[[maybe_unused]] const bool layerReadyAtLoad = (Layer(), true);

}  // namespace

void ld_init(int mode, LdErrorFunction errorFunction, RecordLockWait recordLockWait,
             TableLockWait tableLockWait, int sharedBuffer, int maxHandles) {
  DataLayer& layer = Layer();
  layer.mode = mode;
  layer.errorFunction = errorFunction;
  layer.recordLockWait = recordLockWait;
  layer.tableLockWait = tableLockWait;
  layer.sharedBuffer = layer.server ? sharedBuffer : 0;
  FileHandle::SetMaxHandles(maxHandles);
}

void SetQVTDBClientFlag() { Layer().client = true; }
void ClearQVTDBClientFlag() { Layer().client = false; }
void SetQVTDBServerFlag() { Layer().server = true; }
void SetSeparateServerFiles(bool on) { Layer().separateFiles = on; }

void ClearDBMap() {
  DataLayer& layer = Layer();
  std::map<std::string, std::shared_ptr<const QVTMemFile>> dropped;
  std::lock_guard<std::mutex> guard(layer.cacheMutex);
  dropped.swap(layer.definitions);
}

namespace qvtdb {

RecordLockWait RecordLockWaitCallback() { return Layer().recordLockWait; }
TableLockWait TableLockWaitCallback() { return Layer().tableLockWait; }
int SharedBufferFlag() { return Layer().sharedBuffer; }
bool IsTableServerClient() { return Layer().client; }
bool IsTableServerProcess() { return Layer().server; }
bool SeparateServerFiles() { return Layer().server && Layer().separateFiles; }
// Windows copied the count at every entry of the library (each thread start); reading it
// when it is needed gives the same value without a copy to keep.
std::int32_t InstanceCount() { return GetInstanceCount(); }
platform::Semaphore& TransactionSemaphore() { return Layer().transactions; }
bool DurableWrites() { return Layer().durable; }
void SetDurableWrites(bool on) { Layer().durable = on; }

std::shared_ptr<const QVTMemFile> FindCachedDefinition(const std::string& name) {
  DataLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.cacheMutex);
  auto it = layer.definitions.find(name);
  return it == layer.definitions.end() ? nullptr : it->second;
}

std::shared_ptr<const QVTMemFile> CacheDefinition(const std::string& name,
                                                  std::unique_ptr<QVTMemFile> definition) {
  DataLayer& layer = Layer();
  std::shared_ptr<const QVTMemFile> entry(std::move(definition));
  std::lock_guard<std::mutex> guard(layer.cacheMutex);
  layer.definitions[name] = entry;
  return entry;
}

int CachedDefinitionCount() {
  DataLayer& layer = Layer();
  std::lock_guard<std::mutex> guard(layer.cacheMutex);
  return static_cast<int>(layer.definitions.size());
}

}  // namespace qvtdb
