// One table per library, keyed by the object: its class and its id. The run time's
// registry turns an id into an address; the address counts only when it is in this table
// with the expected class.
#include "dvapp/live_objects.h"

#include <map>
#include <mutex>

#include "Dvrun/host/host_objects.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/running_apps.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/mask_lines.h"
#include "Qvtappl/mask/qvt_mask.h"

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

// The line buffers handed out for mask, its own and the script's.
std::vector<QVTBigBuf*> LineBuffersOf(const QVTMask* mask) {
  LiveTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  std::vector<QVTBigBuf*> found;
  for (const auto& [object, entry] : table.byObject) {
    if (entry.kind != Kind::kLineBuffer) continue;
    auto* lines = static_cast<QVTBigBuf*>(const_cast<void*>(object));
    if (&lines->Mask() == mask) found.push_back(lines);
  }
  return found;
}

// Hears of the applications of the program from loading to unloading, so a script's
// application argument names a live application without the host announcing it.
class HostApplications final : public RunningAppListener {
 public:
  HostApplications() { SetRunningAppListener(this); }
  ~HostApplications() override { SetRunningAppListener(nullptr); }
  HostApplications(const HostApplications&) = delete;
  HostApplications& operator=(const HostApplications&) = delete;
  void Started(QVTBaseApp& app) override { AnnounceApplication(&app); }
  void Ended(QVTBaseApp& app) override { WithdrawApplication(&app); }
  void MasksClosing(QVTBaseApp& app) override { ForgetMasksOf(app); }
};

const HostApplications kHostApplications;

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

void ReleaseLineBuffer(QVTBigBuf* lines) {
  if (lines == nullptr) return;
  QVTMask& mask = lines->Mask();
  if (mask.Lines().Current() == lines) mask.Lines().SetCurrent(nullptr);
  Forget(lines);
  delete lines;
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
  ForgetMasksOf(*app);
  Forget(app);
}

void ForgetMasksOf(QVTBaseApp& application) {
  QVTBaseApp* app = &application;
  // The masks handed out of the application end with it, and the line buffers of them.
  for (std::int32_t place = AppFiles::kPlaceFileParameters; place <= AppFiles::kMaxPlaces; ++place) {
    QVTMask* mask = place != 0 ? app->Files().MaskAt(place) : nullptr;
    if (mask == nullptr) continue;
    for (QVTBigBuf* lines : LineBuffersOf(mask)) {
      if (mask->Lines().Owns(lines)) {
        Forget(lines);
      } else {
        ReleaseLineBuffer(lines);
      }
    }
    Forget(mask);
  }
}

}  // namespace dvapp
