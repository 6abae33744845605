// AppScreenMask: the screen mask of a running application and the application-list entry
// it was opened for: the mask document (the ".ms" file, a QVTPrintDoc it owns), the mask
// file's name in the form folder, the entry and the name the entry displays. It loads the
// mask by its absolute path in the form folder: the process's current folder is never
// changed, so a worker opening a mask cannot redirect another thread's files.
//
// Threads: loaded and set while the application is made (GUI thread); read afterwards.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvt/app/export.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/tools/tools_string.h"

class QVTPrintDoc;

class QVT_APP_API AppScreenMask final {
 public:
  // Without an entry and without a mask (dynamic creation).
  AppScreenMask();
  // For the entry: its mask file name (MaskFileName) and display name; no mask yet.
  explicit AppScreenMask(const AppRecord& job);
  ~AppScreenMask();
  AppScreenMask(const AppScreenMask&) = delete;
  AppScreenMask& operator=(const AppScreenMask&) = delete;

  // Loads the entry's mask from the form folder. Throws QVTError "Fehler beim Laden des
  // Formulars <mask file>" (the name the entry gave, also when it was refused as a path).
  void Load();
  // Takes the screen mask: the entry's loaded from its file, or one made without a file.
  void Set(std::unique_ptr<QVTPrintDoc> mask);

  QVTPrintDoc* Document() const { return mask_.get(); }
  const CString& File() const { return file_; }
  const CString& DisplayName() const { return displayName_; }
  const AppRecord* Job() const { return job_.get(); }
  // The short name of the mask document: the front of its booking rules' names.
  CString ShortName() const;
  // Runs the mask's script hook id: its answer, -1 without a mask.
  int RunHook(std::int32_t id);

 private:
  std::unique_ptr<QVTPrintDoc> mask_;
  std::unique_ptr<AppRecord> job_;
  CString file_;
  CString displayName_;
};
