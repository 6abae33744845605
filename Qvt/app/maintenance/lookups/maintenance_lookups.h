// The look-ups of the maintenance: the info list or info box of a field (request 14), the
// mask button's maintenance (request 15), the info list over the key entered (146) and
// the maintenance of the key's file (150); the key editor (mode 8) that picks a record for
// a caller; and the call-backs through which lists, other maintenances and the function
// tabs hand their choice back. The maintenance owns one and calls it from its mode
// machine and its call-back.
//
// Threads: the look-ups and the key editor's commands on the maintenance's worker;
// Call and TakeChosenRecord on the caller's thread, where they only store, switch the key
// entry shown and post requests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_string.h"

class CPrintItem;
class QVTMaskKey;
class QVTVerw;
class RecordEntry;
struct RecordState;

class QVT_APP_API MaintenanceLookups {
 public:
  // record: the maintenance's record state, which the look-ups switch and read into;
  // records: the record entry, which ends a read the look-ups made.
  MaintenanceLookups(QVTVerw& verw, RecordState& record, RecordEntry& records);
  MaintenanceLookups(const MaintenanceLookups&) = delete;
  MaintenanceLookups& operator=(const MaintenanceLookups&) = delete;
  ~MaintenanceLookups();

  // ---- the look-ups of fields (field_lookups.cpp) ----
  // Request 14: the info list of the item's file (through the program's list runner), or
  // for a field with flag 4 the info box dialog; the chosen value lands in the field.
  void OnInfoBox(CPrintItem* item);
  // Request 15: the maintenance of the file of the button's linked field, started for
  // the maintenance with the field's text as key.
  void OnButton(CPrintItem* item);

  // ---- the look-ups of key entry (key_lookups.cpp) ----
  // 146: the info list over the key entered; a chosen record is read (origin 2).
  void BrowseKey();
  // 150: the maintenance of the key's file, started for this one; the key entered is
  // read there at once when that file is the key mask's table.
  void OpenKeyFileMaintenance();

  // ---- the key editor (key_editor.cpp) ----
  // Opens the key editor of the application list entry application (main frame 2223)
  // and starts it (2224) as the maintenance's sub-maintenance; with wait, waits for the
  // user's choice (its link lands on the record-link stack) and releases it. 0 when
  // there is no such entry or no key editor was made.
  int OpenKeyEditor(const CString& application, bool wait);
  // Mode 8: the key path the window shows, then the commands of key entry.
  int OnKeyEditorCommand(int command);

  // ---- call-backs (chosen_records.cpp) ----
  // The codes the maintenance answers beyond its spine's: 4122 (a record handed over),
  // 193 and 195 (a maintenance the lines started has ended), the function tabs
  // 4137-4139 and a click into a key field during key entry (2002, which the
  // application then goes on with). None: the code goes on to the application.
  std::optional<intptr_t> Call(int code, void* first, void* second);
  // Code 163, a record chosen in a maintenance or list the maintenance started, by mode:
  // key entry and the key editor read it into the key mask and read it by key; the entry
  // modes take it into the focused field; otherwise it goes onto the record-link stack
  // for a script. A record that can no longer be read is ignored silently. A waiting
  // script is released in every case.
  void TakeChosenRecord(std::unique_ptr<std::int64_t> link);

 private:
  // The record of link into the field of the focused control (its file reads it, key 1
  // written into the field), then the field's change; nothing when it cannot be read.
  void TakeSelectedRecord(std::int64_t link);
  // Starts created through the main frame (2221) for the maintenance with key given away
  // to it (and Enter posted, so it reads at once) or without a key; result is the start
  // block's first value.
  void StartHeldMaintenance(QVTVerw* created, std::unique_ptr<QVTMaskKey> key, std::intptr_t result);

  QVTVerw& verw_;
  RecordState& record_;
  RecordEntry& records_;
  // The key of the last look-up of a field; the field's key parts point into it.
  std::unique_ptr<QVTMaskKey> lookupKey_;
};
