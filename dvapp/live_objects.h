// The objects a script may hand back to DvApp, each with the class it was handed out as.
// A script carries an object as an INT id of the run time's object registry; before an
// export casts the object it looks up here that the id names a live object of the class
// the export expects. A wrong kind, a released object or an id of something else answers
// null, so no export reaches a method through a wrong cast.
//
// DvApp registers what it creates (keys, info lists, maintenances, forms, Rivo readers,
// report servers) and what it hands out of an application (masks). The application
// itself comes from the host program: the host announces it with AnnounceApplication
// (the id it gets is what the script's application argument carries) and withdraws it
// before it destroys it. Line buffers the script made for the masks of a withdrawn
// application are freed with it. Thread-safe.
#pragma once

#include <cstdint>
#include <vector>

#define DVAPP_API __attribute__((visibility("default")))

class QVTBaseApp;
class QVTBigBuf;

namespace dvapp {

enum class Kind : std::int32_t {
  kApplication,
  kMask,
  kKey,
  kInfoList,
  kMaintenance,
  kForm,
  kRivoFile,
  kReportServer,
  kLineBuffer,
};

// The id of object as kind: the id it already has, or a new one. Null gives 0.
DVAPP_API std::int32_t Register(Kind kind, void* object);
// The object of id when id names a live object registered as kind, else null.
DVAPP_API void* Resolve(std::int32_t id, Kind kind);
// Forgets object and every id that names it; unknown objects are ignored.
DVAPP_API void Forget(void* object);

// Frees a line buffer the script made: unhooked from its mask when current there, forgotten.
DVAPP_API void ReleaseLineBuffer(QVTBigBuf* lines);

// The host's side: an application that scripts may work on, and its end. The library
// hears of every running application by itself (Qvtappl/app/running_apps.h); a host or
// test may announce one early, announcing twice gives the same id.
DVAPP_API std::int32_t AnnounceApplication(QVTBaseApp* app);
DVAPP_API void WithdrawApplication(QVTBaseApp* app);
// The masks handed out of app and their line buffers, as app gives its masks back.
DVAPP_API void ForgetMasksOf(QVTBaseApp& app);

// The applications announced and not withdrawn, in no particular order.
DVAPP_API std::vector<QVTBaseApp*> LiveApplications();

template <typename T>
T* ResolveAs(std::int32_t id, Kind kind) {
  return static_cast<T*>(Resolve(id, kind));
}

}  // namespace dvapp
