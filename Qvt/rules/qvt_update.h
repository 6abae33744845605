// QVTUpdate: an update rule (".up") bound to a running application for one update run.
// The run hands it the names of the update functions the user chose; the functions the
// user's level allows are selected, and each record of the run is locked, changed by the
// selected functions in order, recalculated and written.
//
// Used by the run's thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Qvt/rules/export.h"
#include "Qvtappl/rules/up_doc.h"
#include "Qvtcom/store/qvterror.h"

class QVTBaseApp;

class QVTRULES_API QVTUpdateError : public QVTError {
 public:
  explicit QVTUpdateError(const char* text, std::int32_t errorClass = 0, std::int32_t code = 0)
      : QVTError(text, errorClass, code) {}
};

class QVTRULES_API QVTUpdate : public QVTUPDoc {
 public:
  using ErrorSink = std::function<void(const CString&)>;

  // Loads the rule file (a name in the form folder) and binds it to the application.
  // Throws QVTUpdateError: "Fehler beim Laden der Änderungsvorschrift <name>", "Falsche
  // Anwendung für diese Änderungsvorschrift", or the binding's error text.
  QVTUpdate(const CString& fileName, QVTBaseApp& application);

  // One function name per line. An unknown name is reported through showError ("Funktion
  // nicht gefunden : <name>") and passed over; an update function is selected when the
  // user's level in its level group (the digit of levels at the group's index, as every
  // level check of the framework reads it; a missing or non-digit character allows
  // nothing) is at least its required level; other items are skipped silently. A name
  // listed twice runs twice. levels defaults to the logged-on user's.
  void SelectFunctions(const CString& names, const ErrorSink& showError, const std::string& levels);
  void SelectFunctions(const CString& names, const ErrorSink& showError);
  // Locks the main mask's current record (the lock loop, mode 1), runs the selection,
  // recalculates the main mask and writes the record. 0 when written, else the lock's
  // result (nothing changed).
  int ApplyToRecord();

  const std::vector<CUPData*>& Selection() const { return selection_; }
  const CString& FileName() const { return fileName_; }

 private:
  CString fileName_;
  QVTBaseApp* application_;
  std::vector<CUPData*> selection_;  // items of the rule, not owned
};
