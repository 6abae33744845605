// The record entry of the maintenance: reading by key and browsing in key entry, free
// entry of a record not found, the change under the record's lock (mode 2), saving and
// deleting, and the two modes a script starts (3, a change; 6, an entry). Documents
// (kind 2) and line items take their own ways at the points the maintenance's document
// operations name. The maintenance owns one and calls it from its mode machine.
//
// Threads: every operation runs on the maintenance's worker.
#pragma once

#include <cstdint>

#include "Qvt/app/export.h"

class DBFieldBase;
class MaintenancePresets;
class QVTVerw;
struct RecordState;

class QVT_APP_API RecordEntry {
 public:
  // record: the maintenance's record state, which the entry reads, locks and saves;
  // presets: the preset values a new record starts with.
  RecordEntry(QVTVerw& verw, RecordState& record, MaintenancePresets& presets)
      : verw_(verw), record_(record), presets_(presets) {}
  RecordEntry(const RecordEntry&) = delete;
  RecordEntry& operator=(const RecordEntry&) = delete;

  // ---- reading (record_reads.cpp) ----
  // Reads the record of the key in the key fields of the key path entered; the same key
  // read again reads the same record (the search key carries its link), also among
  // duplicates.
  void ReadByKey();
  // Browse from the record shown; the warning beep without one.
  void ReadNext();
  void ReadPrevious();
  // The end of every read; origin 1 by key, 0 browsing, 2 info list.
  void AfterRead(int result, int origin);
  // A store may have changed the record shown in key entry (of a plain or other-function
  // application, the key fields still its key): it is read again by its link and, when
  // it changed, shown anew as after a read by key.
  void ReadShownAgain();

  // ---- change and entry (record_edits.cpp) ----
  // Changes the record shown under its lock, or starts entry of a new one.
  void StartEdit(int command);
  // Mode 2 shows page with the entry keys; the focus goes to field, else to the page's
  // first editable field.
  void EnterEditMode(DBFieldBase* field, int page);
  // The commands of mode 2: the field commands, Escape after the question, store (the
  // maintenance's SaveRecord), print.
  int OnEditCommand(int command);
  // Deletes the record shown under its lock after hook 2 or the question.
  void DeleteRecord();

  // ---- saving (record_saves.cpp) ----
  // Saves the record of a plain application; nonzero when saved and read again. A
  // refused or failed save leaves the mode as it was.
  int Save();

  // ---- the modes of scripts (script_entry_modes.cpp) ----
  // Mode 3, the change of one record for a script, and mode 6, the entry of one new
  // record: store hands the record to the caller, Escape ends without one.
  int OnChangeCommand(int command);
  int OnScriptEntryCommand(int command);

 private:
  void RecordFound();
  void RecordNotFound(int origin);
  // A new record (record state 1) whose first key field is numeric (type code 0) and 0
  // takes its key from the main mask's number counter ("dpbelegnr") when that is
  // positive; it shows "AUTOMATISCH" until it is saved.
  bool AutoKeyApplies();
  void LoadPresetsAndAutoKey();
  void StartDataEntry();
  // The copy rules of the record read, and the lines of a stored record with positions
  // read into the line buffer (once), so that saving writes them back whole.
  void LoadRecordLines();
  // The order number of a saved record ("paauftragnr"): false (message shown) when the
  // save must stop.
  bool FillOrderNumber();

  QVTVerw& verw_;
  RecordState& record_;
  MaintenancePresets& presets_;
};
