// AppFieldChange: what follows when the user changed a field of a running application, or
// passed over it as changed: its calculation, the external fetch of the fields after it
// and the copy of the referenced record's values, each by the field's designer flags.
//
// Threads: the thread that works the fields (the application's worker or the GUI thread
// while the worker waits).
#pragma once

#include <memory>

#include "Qvt/app/export.h"

class DBFieldBase;
class DField;
class FieldMask;
class QVTBaseApp;

class QVT_APP_API AppFieldChange {
 public:
  // What a change needs of the file set.
  class Files {
   public:
    virtual ~Files() = default;
    // The file whose fields are worked (its field table orders the fields).
    virtual FieldMask* CurrentFile() const = 0;
    virtual bool IsMainFile(const FieldMask* mask) const = 0;
    // The file holds a record read (a copy from it may take its values).
    virtual bool HoldsRecord(FieldMask* mask) const = 0;
    virtual void FetchExternal(FieldMask* current, DField& field) = 0;
  };

  // Over the application's file set.
  explicit AppFieldChange(QVTBaseApp& app);
  // Over files the caller keeps.
  explicit AppFieldChange(Files& files);
  ~AppFieldChange();
  AppFieldChange(const AppFieldChange&) = delete;
  AppFieldChange& operator=(const AppFieldChange&) = delete;

  // Calculation, external fetch and reference copy after field changed; enterKey: the
  // change was ended by Enter.
  void OnFieldChanged(DBFieldBase* field, bool enterKey);

 private:
  // The reference copy for one field.
  void CopyReference(DField& field, const DField* preceding, FieldMask* target, bool enterKey, bool fetched);

  std::unique_ptr<Files> own_;  // the application's, when made over it
  Files& files_;
};
