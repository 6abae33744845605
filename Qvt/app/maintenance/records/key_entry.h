// Key entry (mode 1), the state a record maintenance starts in and comes back to: the
// user chooses a key path, types a key and reads the record (Enter, next, previous), and
// from the record shown goes on to change, delete, print or enter a new one; a caller that
// asked for a record gets the one shown (163) or none (Escape). The key editor (mode 8)
// starts through it as well. The function keys of key entry and of the entry pages are
// chosen here.
//
// KeyEntryFlow is the plain maintenance's flow; a maintenance that varies key entry (the
// screen report's) hands its maintenance a flow of its own derived from it.
//
// Threads: the maintenance's worker.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/export.h"

class AppPages;
class CallerLink;
class CommandKeys;
class DField;
class EntryFields;
class MaintenanceDocuments;
class MaintenanceLookups;
class MaintenanceWindow;
class QVTMask;
class RecordEntry;
struct InfoListLookup;
struct MainMaskRights;
struct RecordState;

// What key entry needs of its maintenance.
class KeyEntryContext {
 public:
  virtual MaintenanceWindow* Window() const = 0;
  virtual QVTMask* MaskAt(std::int32_t place) const = 0;
  // The main mask's kind and rights.
  virtual MainMaskRights MainRights() const = 0;
  virtual std::int32_t AppKind() const = 0;
  virtual std::int32_t GetAppMode() const = 0;
  virtual void SetAppMode(std::int32_t mode) = 0;
  // The mask of the document's reference record, null without one.
  virtual QVTMask* ReferenceMask() = 0;
  // The warning beep of a refused command.
  virtual void Refuse() = 0;
  virtual void FlushControlRefresh() = 0;
  // Starts the current function again from key entry.
  virtual void RestartFunction() = 0;
  // The record links chosen for the maintenance, and the info list over a key.
  virtual void ClearRecordLinks() = 0;
  virtual std::unique_ptr<std::int64_t> PopRecordLink() = 0;
  virtual bool RunInfoList(const InfoListLookup& lookup) = 0;

 protected:
  ~KeyEntryContext() = default;
};

// The parts of the maintenance key entry works with.
struct KeyEntryParts {
  AppPages& pages;
  RecordState& record;
  CommandKeys& keys;
  EntryFields& fields;
  RecordEntry& records;
  MaintenanceLookups& lookups;
  MaintenanceDocuments& documents;
  CallerLink& caller;
};

class QVT_APP_API KeyEntryFlow {
 public:
  KeyEntryFlow(KeyEntryContext& context, const KeyEntryParts& parts);
  virtual ~KeyEntryFlow();
  KeyEntryFlow(const KeyEntryFlow&) = delete;
  KeyEntryFlow& operator=(const KeyEntryFlow&) = delete;

  // Into key entry (or, in the key editor, its key list anew).
  virtual void Start();
  // The status text, the function keys and the key fields of the record state.
  virtual void ShowRecordState();
  // The function-key list of key entry (page 0 or 1), or the window's page keys.
  virtual int FkeyInit(int page);
  // The keys of a start into entry or change: the first page's keys and the store key
  // when the user may store. (What the entry modes take beyond them is the record
  // entry's.)
  void FillEntryKeys(bool mayStore);
  // A command in key entry: the key path stepped to, the key fields, then the record
  // command.
  virtual int OnCommand(int command);
  // The record commands of key entry (read, next, previous, change, delete, print, the
  // caller's OK and Escape, the look-ups).
  virtual int OnRecordCommand(int command);

  // The first field of the main mask's key path n; null without an open table.
  DField* KeyFieldOf(std::int32_t n) const;

 protected:
  KeyEntryContext& context_;
  AppPages& pages_;
  RecordState& record_;
  CommandKeys& keys_;
  EntryFields& fields_;
  RecordEntry& records_;
  MaintenanceLookups& lookups_;
  MaintenanceDocuments& documents_;
  CallerLink& caller_;

 private:
  // A focus left on a control that takes no input now goes to the key field.
  void KeepFocusOnKey();
};
