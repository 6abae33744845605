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
#include "Qvt/app/lookup_seams.h"
#include "Qvtappl/tools/tools_string.h"

class AppPages;
class CallMeBack;
class FieldControl;
class CPrintButton;
class CPrintItem;
class DBFieldBase;
class DField;
class QVTApp;
class QVTMaskKey;
class QVTVerw;
class RecordEntry;
struct AppRecord;
struct RecordState;

// What the look-ups need of the maintenance beyond its pages, its record state and its
// record entry. Another maintenance appears only as a handle the look-ups pass back.
class LookupsContext : public MaintenanceOpener {
 public:
  // ---- the maintenance's state ----
  // The main mask (place 1), null without one.
  virtual QVTMask* MainMask() const = 0;
  virtual std::int32_t GetAppMode() const = 0;
  virtual std::int32_t AppKind() const = 0;
  virtual std::int32_t FunctionNumber() const = 0;
  virtual bool IsEditMode() const = 0;
  // A numeric document parameter of the function, 0 without it.
  virtual long DocParameter(const char* symbol) const = 0;
  // The first field of the main mask's key path n; null without an open table.
  virtual DField* KeyFieldOf(std::int32_t n) = 0;
  // The main mask's key path whose first field is field, 0 when none.
  virtual std::int32_t KeyPathOfField(const DBFieldBase* field) = 0;

  // ---- the window ----
  // The field control with the focus, null without a window.
  virtual FieldControl* FocusControl() const = 0;
  // The window messages are shown over, null without one.
  virtual CallMeBack* MessageParent() const = 0;
  virtual void Refuse() = 0;
  // The key path the key entry window shows, 0 without a window or none shown.
  virtual int ShownKeyNumber() const = 0;
  // The key entry window shows key path n with the key entry's function keys.
  virtual void ShowKeyEntry(std::int32_t n) = 0;
  // Posts a key command to the window (nothing without one).
  virtual void PostKeyCommand(int command) = 0;

  // ---- the record-link stack (chosen records) ----
  virtual void ClearRecordLinks() = 0;
  virtual std::unique_ptr<std::int64_t> PopRecordLink() = 0;
  virtual void PushRecordLink(std::int64_t link) = 0;

  // ---- work of the maintenance ----
  // The button's click script (the mask document's program).
  virtual void RunClickScript(CPrintButton& button) = 0;
  // The program's info list or info box for the maintenance; false or kNoRange without
  // a runner installed is the runner's answer of nothing shown.
  virtual bool RunInfoList(const InfoListLookup& lookup) = 0;
  virtual InfoBoxRun RunInfoBox(CPrintItem& item) = 0;
  virtual void OnFieldChanged(DBFieldBase* field, bool enterKey) = 0;
  virtual void StartKeyEntry() = 0;
  virtual int OnRecordCommand(int command) = 0;
  // Queues a request of type for the maintenance's worker (run always).
  virtual void PostRequest(int type, int a, std::intptr_t data) = 0;
  // A maintenance started for this one has handed its result (ended: it): on the worker
  // the hold on it ends and lines being edited take the keyboard back.
  virtual void CalledEnded(const QVTApp* ended) = 0;
  // The lines' request of type for a record chosen in a maintenance they started.
  virtual void PostChosenLineRecord(int type, std::int64_t link) = 0;
  // A script waiting on the maintenance goes on with answer; nothing without one.
  virtual void ReleaseWaiter(int answer) = 0;
  // Other maintenances are opened through MaintenanceOpener.

 protected:
  ~LookupsContext() = default;
};

class QVT_APP_API MaintenanceLookups {
 public:
  // record: the maintenance's record state, which the look-ups switch and read into;
  // records: the record entry, which ends a read the look-ups made.
  MaintenanceLookups(LookupsContext& context, AppPages& pages, RecordState& record, RecordEntry& records);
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
  // Mode 8: the key path the window shows, then the commands of key entry.
  int OnKeyEditorCommand(int command);

  // ---- call-backs (chosen_records.cpp) ----
  // The codes the maintenance answers beyond its spine's: 4122 (a record handed over),
  // 193 and 195 (a maintenance the lines started has ended). None: the code goes on to
  // the application.
  std::optional<intptr_t> Call(int code, void* first, void* second);
  // The user clicked into field: during key entry and in the key editor, the key entry
  // of the key path whose key field it is is shown.
  void OnFieldClicked(DBFieldBase& field);
  // The window's function tab of kind (1 to 3) and function: the maintenance restarts
  // there on the worker, unless it shows that function already.
  void OnFunctionTab(int kind, int function);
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
  // Whether the key field (numeric) shows a number the function's counter ("pabelegnr")
  // has not given yet.
  bool ShowsNextNumber(const DField& key) const;

  LookupsContext& context_;
  AppPages& pages_;
  RecordState& record_;
  RecordEntry& records_;
  // The key of the last look-up of a field; the field's key parts point into it.
  std::unique_ptr<QVTMaskKey> lookupKey_;
};
