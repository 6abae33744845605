// What the record maintenance reaches beyond its own state through: the tables of its
// file set, the application list, the maintenances it starts and its documents' reversal.
// Its parts ask their context and the context asks these seams. The maintenance's own
// seams answer each from the part or the file set that does the work; a test puts its own
// in place (QVTVerw::ReplaceSeams) to run the maintenance without tables, a main frame or
// other maintenances, or to see what the parts asked.
//
// Threads: those of the part that asks (the maintenance's worker; the look-ups'
// call-backs ask the key path on the caller's thread).
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/export.h"
#include "Qvt/app/maintenance/records/record_state.h"
#include "Qvtappl/tools/tools_string.h"

class AppFiles;
class CalledMaintenances;
class DBFieldBase;
class MaintenanceDocuments;
class MaintenanceLines;
class QVTMask;
class QVTVerw;
class RecordEntryContext;
struct AppRecord;

class QVT_APP_API VerwSeams {
 public:
  VerwSeams() = default;
  virtual ~VerwSeams();
  VerwSeams(const VerwSeams&) = delete;
  VerwSeams& operator=(const VerwSeams&) = delete;

  // ---- the documents ----
  // The reversal of the stored document before it changes: 117 when cancelled, 0 when it
  // failed (the change must stop), else the store's answer (163).
  virtual int StornoDocument();
  // The mask of the document's reference record (the one the reference key field refers
  // to); null when there is none.
  virtual QVTMask* ReferenceMask();
  // ---- the maintenances it starts ----
  // The key editor of application started as the sub-maintenance.
  virtual int StartKeyEditorFor(const CString& application, bool wait);
  // The application list entry of name; false when there is none.
  virtual bool FindAppEntry(const CString& name, AppRecord& entry);
  // ---- the lines ----
  // Request 7: the lines of a text inserted as text lines.
  virtual void InsertTextLines(const CString& text);
  // ---- the main mask and its record ----
  // The key path of the main mask whose first field is field, 0 when none (a click into
  // a key field during key entry switches to it).
  virtual std::int32_t KeyPathOfField(const DBFieldBase* field);
  // The main mask's kind and rights.
  virtual MainMaskRights MainRights() const;
  // The link of the record shown (read or written), which a caller that asked for a
  // record gets; none without one.
  virtual std::unique_ptr<std::int64_t> ShownRecordLink() const;
  // Clears the record buffers of the file set and releases their locks (the maintenance's
  // Reset).
  virtual void ResetRecords();

 private:
  // The maintenance binds its seams to its parts when it takes them.
  friend class QVTVerw;
  struct Parts {
    RecordEntryContext* context = nullptr;
    const AppFiles* files = nullptr;
    RecordState* record = nullptr;
    MaintenanceDocuments* documents = nullptr;
    CalledMaintenances* called = nullptr;
    MaintenanceLines* lines = nullptr;
  };
  explicit VerwSeams(const Parts& parts) : parts_(parts) {}
  Parts parts_;
};
