// One table per library, keyed by the object: its class and its id. The run time's
// registry turns an id into an address; the address counts only when it is in this table
// with the expected class.
#include "dvapp/live_objects.h"

#include <map>
#include <mutex>

#include "Dvrun/machine/object_registry.h"
#include "Qvtappl/app/base_app.h"

namespace dvapp {
namespace {

struct Entry {
  Kind kind;
  std::uint32_t id;
};

struct LiveTable {
  std::mutex mutex;
  std::map<const void*, Entry> byObject;  // guarded by mutex
};

LiveTable& Table() {
  static LiveTable table;
  return table;
}

}  // namespace

std::int32_t Register(Kind kind, void* object) {
  if (object == nullptr) return 0;
  LiveTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  const auto found = table.byObject.find(object);
  if (found != table.byObject.end()) {
    if (found->second.kind == kind) return static_cast<std::int32_t>(found->second.id);
    // The same address as another class: the old object is gone, its id with it.
    dvrun::UnregisterObject(found->second.id);
    table.byObject.erase(found);
  }
  const std::uint32_t id = dvrun::RegisterObject(dvrun::ObjectKind::kHostObject, object);
  if (id == 0) return 0;
  table.byObject.emplace(object, Entry{kind, id});
  return static_cast<std::int32_t>(id);
}

void* Resolve(std::int32_t id, Kind kind) {
  if (id == 0) return nullptr;
  void* object = dvrun::ObjectFromId(static_cast<std::uint32_t>(id), dvrun::ObjectKind::kHostObject);
  if (object == nullptr) return nullptr;
  LiveTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  const auto found = table.byObject.find(object);
  if (found == table.byObject.end() || found->second.kind != kind) return nullptr;
  return object;
}

void Forget(void* object) {
  if (object == nullptr) return;
  LiveTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  const auto found = table.byObject.find(object);
  if (found == table.byObject.end()) return;
  dvrun::UnregisterObject(found->second.id);
  table.byObject.erase(found);
}

std::int32_t AnnounceApplication(QVTBaseApp* app) { return Register(Kind::kApplication, app); }

std::vector<QVTBaseApp*> LiveApplications() {
  LiveTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  std::vector<QVTBaseApp*> apps;
  for (const auto& [object, entry] : table.byObject) {
    if (entry.kind == Kind::kApplication) apps.push_back(static_cast<QVTBaseApp*>(const_cast<void*>(object)));
  }
  return apps;
}

void WithdrawApplication(QVTBaseApp* app) {
  if (app == nullptr) return;
  // The masks handed out of the application end with it.
  for (std::int32_t place = QVTBaseApp::kPlaceFileParameters; place <= QVTBaseApp::kMaxPlaces; ++place) {
    if (place != 0) Forget(app->MaskAt(place));
  }
  Forget(app);
}

}  // namespace dvapp
