// The look-up windows of the record maintenance, which live in the report library's user
// interface above this one: the info list of a file and the info box dialog of a field.
// The program installs both; without them a look-up opens nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_string.h"

class CPrintItem;
class DField;
class QVTApp;
class QVTMask;
class QVTMaskKey;
class QVTVerw;
struct AppRecord;

// An info list over mask from key (key number keyNumber, no end key) for field, with the
// owner as its application and the owner's window as parent.
struct InfoListLookup {
  QVTMask* mask = nullptr;
  const QVTMaskKey* from = nullptr;
  std::int32_t keyNumber = 1;
  DField* field = nullptr;
};
// Runs the list modally on the GUI thread (a modal task of the main frame); the chosen
// record's link goes onto the owner's record-link stack. Answers false when the list
// could not be made (the runner shows why, or nothing).
using InfoListRunner = bool (*)(QVTApp& owner, const InfoListLookup& lookup);
// Installs runner (null: no lists); answers the one installed before.
QVT_APP_API InfoListRunner SetInfoListRunner(InfoListRunner runner);
QVT_APP_API InfoListRunner GetInfoListRunner();

// The info box dialog of an info box item: what became of it.
enum class InfoBoxRun {
  kNoRange,  // the box has no line range: nothing opened
  kRan,      // it ran; a chosen line number is on the owner's record-link stack
};
// Runs the dialog modally on the GUI thread (a modal task) for the owner and item.
using InfoBoxRunner = InfoBoxRun (*)(QVTApp& owner, CPrintItem& item);
QVT_APP_API InfoBoxRunner SetInfoBoxRunner(InfoBoxRunner runner);
QVT_APP_API InfoBoxRunner GetInfoBoxRunner();

// How a look-up or the lines open the maintenance of another table: through the main
// frame, as the called application of the maintenance that asks. Another maintenance
// appears only as a handle passed back.
class MaintenanceOpener {
 public:
  // The application list entry of name; false when there is none.
  virtual bool FindAppEntry(const CString& name, AppRecord& entry) = 0;
  virtual bool HasMainFrame() const = 0;
  // The maintenance of entry, opened through the main frame; null when none was made.
  virtual QVTVerw* OpenMaintenanceOf(const AppRecord& entry) = 0;
  // Starts created for the maintenance, held as its called application until it hands
  // its result; key given away to it, command (0: none) posted to it after the start.
  virtual void StartCalledMaintenance(QVTVerw& created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result,
                                      int command) = 0;

 protected:
  ~MaintenanceOpener() = default;
};
