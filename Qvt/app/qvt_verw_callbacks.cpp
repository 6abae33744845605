// The call-backs through which info lists, other maintenances, the window's function tabs
// and the field controls report to the record maintenance, in the caller's thread: they
// only store, switch the key entry shown and post requests; the work runs on the worker.
#include <memory>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/worker/qvt_thread.h"

namespace {

inline constexpr int kCallRecordHandedOver = 4122;  // first: a new 64-bit link, freed here
// The function tabs: kind 1, 2 or 3 (code minus 4136); first: the function number.
inline constexpr int kCallFirstFunctionTab = 4137;
inline constexpr int kCallLastFunctionTab = 4139;

}  // namespace

std::int32_t QVTVerw::KeyPathOfField(const DBFieldBase* field) {
  if (field == nullptr) return 0;
  for (std::int32_t n = 1;; ++n) {
    const DField* key = KeyFieldOf(n);
    if (key == nullptr) return 0;
    if (static_cast<const DBFieldBase*>(key) == field) return n;
  }
}

std::optional<intptr_t> QVTVerw::LookupCall(int code, void* first, void* /*second*/) {
  if (code == kCallRecordHandedOver) {
    std::unique_ptr<std::int64_t> link(static_cast<std::int64_t*>(first));
    if (link != nullptr) PushRecordLink(*link);
    return 1;
  }
  if (code >= kCallFirstFunctionTab && code <= kCallLastFunctionTab) {
    const int kind = code - (kCallFirstFunctionTab - 1);
    const auto function = static_cast<int>(reinterpret_cast<std::intptr_t>(first));
    // The tab already shown restarts nothing.
    if (kind != AppKind() || function != FunctionNumber())
      PostRequest(kRequestRunAlways, verwreq::kRestart, kind, function);
    return 1;
  }
  if (code == fieldcode::kClicked) {
    const std::int32_t mode = GetAppMode();
    if (mode == verwmode::kKeyEntry || mode == verwmode::kKeyEditor) {
      const std::int32_t n = KeyPathOfField(static_cast<DBFieldBase*>(first));
      if (n > 0 && n != keyNumber_) {
        keyNumber_ = n;
        if (MaintenanceWindow* window = Window()) window->ShowKeyEntry(n, keys_.Commands());
      }
    }
    return std::nullopt;  // QVTApp goes on with the click
  }
  return std::nullopt;
}
