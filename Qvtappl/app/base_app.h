// QVTBaseApp: one open application of the run time. Its parts are members with classes of
// their own, which callers reach through it: the file set of the masks the main mask's
// definition names, with their chains, look-ups and global field numbers (Files(),
// app_files.h); the record operations of documents: position chains, copies and totals
// (Positions(), app_positions.h); the parameter records and document numbers
// (Parameters(), app_parameters.h); the system fields and the fields bound by job code
// (JobFields(), app_job_fields.h); and the Rivo input (Rivo(), rivo_input.h).
// Scripts reach it through DvApp (dvapp/), which answers them through the application's
// own script face or an adapter over its parts.
//
// The run time calls Create (level, false), then OpenApp (name, false); the designer
// calls both with design true, which suppresses line buffers, job fields, document
// initialisation, parameter reads and error dialogs. An application is used by one
// thread at a time; the mask cache it takes its masks from locks itself.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtappl/mask/app_parms.h"
#include "Qvtappl/app/app_files.h"
#include "Qvtappl/app/app_job_fields.h"
#include "Qvtappl/app/app_parameters.h"
#include "Qvtappl/app/app_positions.h"
#include "Qvtappl/app/rivo_input.h"
#include "Qvtappl/export.h"
#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/base/sstring.h"

class CallMeBack;
class DField;
class DVAppServer;
class QVTMask;

// The line-buffer geometry of position masks: lines and cache buffers (the run time
// sets the lines from "MAXCACHEPOS" while workers may read them; an atomic int has the
// exported int's size and layout).
extern "C" {
extern QVTAPPL_API std::atomic<int> maxcachepos;
extern QVTAPPL_API std::atomic<int> cacheposbuffers;
}

class QVTAPPL_API QVTBaseApp : public MaskApplication {
 public:
  // Application modes.
  static constexpr std::int32_t kModePlain = 1;
  static constexpr std::int32_t kModeDocument = 2;

  QVTBaseApp();
  ~QVTBaseApp() override;
  QVTBaseApp(const QVTBaseApp&) = delete;
  QVTBaseApp& operator=(const QVTBaseApp&) = delete;

  // ---- construction and set ----
  // Builds the system fields and the two parameter masks. Errors are thrown in the
  // design and fatal otherwise. Answers 1.
  virtual int Create(int level, bool design);
  // "<main folder>Formular\<name>". Throws QVTError for a name that is not a plain file
  // name (a separator, a drive or "..").
  virtual SString FindUserFormular(SString& name);
  // True when OpenSet answered 0; errors propagate.
  virtual bool OpenApp(const CString& name, bool design);
  // OpenFileSet with the name, its error shown unless in the design; then the main key.
  int OpenSet(const CString& name, bool design);
  // Opens the set of that name; reopening the open set only rereads the main mask's
  // file parameters. Throws QVTError ("Invalid Filetype", "JobSymbol x nicht gefunden",
  // more than 30 places, and the masks' errors). Answers 0.
  int OpenFileSet(const CString& name, bool design);
  // Releases the locks and gives every mask of places 1 to 30 back to the cache.
  int CloseAll();

  // Sets the field to value and reloads the document parameters bound to a field of that
  // symbol; 1 when one was reloaded.
  virtual int DVAppSetBelegParameter(DField* field, SString value);
  // The face that answers the operations scripts call on this application (DVAppServer),
  // for a kind of application that has one; null: DvApp answers them over the parts.
  virtual DVAppServer* ScriptServer() { return nullptr; }
  // Starts the application-list entry (job, sub-job, application, program) with the key
  // text in place of this application: 1 when it goes to the main frame, -1 when the entry
  // is unknown or this kind of application does not chain.
  virtual int ChainApplication(int, int, SString, SString, SString) { return -1; }

  // ---- Rivo input (rivo_input.h) ----
  AppRivoInput& Rivo() { return rivo_; }

  // ---- the file set: places, roles, chains, look-ups, global field numbers (app_files.h) ----
  AppFiles& Files() { return files_; }
  const AppFiles& Files() const { return files_; }

  // ---- the system fields and the fields bound by job code (app_job_fields.h) ----
  AppJobFields& JobFields() { return jobFields_; }
  const AppJobFields& JobFields() const { return jobFields_; }

  // ---- records of documents: position lines, copies, totals (app_positions.h) ----
  AppPositions& Positions() { return positions_; }

  // ---- parameters and document numbers (app_parameters.h) ----
  AppParameters& Parameters() { return parameters_; }
  const AppParameters& Parameters() const { return parameters_; }

  // ---- accessors ----
  void SetBaseWindow(CallMeBack* window) { baseWindow_ = window; }
  CallMeBack* BaseWindow() const { return baseWindow_; }
  QVTMask* CurrentFP() const { return current_; }
  const CString& GetBaseShortName() const { return shortName_; }
  std::int32_t Mode() const { return mode_; }
  void SetMode(std::int32_t mode) { mode_ = mode; }
  // The field being edited, null when none: the window sets it as a field control takes
  // the focus (GUI thread), scripts read it on the worker.
  DField* CurrentEditField() const { return currentEditField_.load(); }
  void SetCurrentEditField(DField* field) { currentEditField_.store(field); }
  // The maintenance application this one called, null when none. Either side's end
  // ends the link, so neither holds a dangling address.
  QVTBaseApp* CalledApp() const { return calledApp_; }
  void SetCalledApp(QVTBaseApp* called);
  DField* mainKeyField = nullptr;
  DField* followUpField = nullptr;

  // ---- MaskApplication ----
  DVDBServer* FindFileServer(const CString& name) override;
  AppSymbol FindSymbol(const CString& name, std::int32_t recordType) override;
  FieldMask* MaskAtPlace(std::int32_t place) override;
  std::int32_t GetFieldsNumber(const DField& field) override;
  void dp_read(QVTMask& mask) override { parameters_.dp_read(&mask); }
  void SetCopy(QVTMask& mask, std::int32_t from, std::int32_t flagMask) override {
    positions_.SetCopy(mask, from, flagMask);
  }
  QVTMask* ParseVerweis(std::int32_t index, const QVTMask& asking) override {
    return files_.ParseVerweis(index, &asking);
  }
  std::int32_t UserLevel() const override { return level_; }
  bool IsMainMask(const QVTMask& mask) const override { return &mask == files_.MaskAt(1); }
  void SetMainMaskValues(std::int32_t first, std::int32_t second) override;
  // The two document options the main mask's definition gives a document application:
  // its documents are closed without line items, and they are bound to no record of the
  // reference mask.
  bool NoLinesOption() const { return mainValues_[0] != 0; }
  bool NoReferenceOption() const { return mainValues_[1] != 0; }
  // The base window when it hosts dialogs.
  DialogHostWindow* DialogHost() override;

 private:
  void InitializeDocuments();

  std::int32_t valid_ = 0;
  CString shortName_;
  std::int32_t mode_ = kModePlain;
  std::int32_t level_ = 0;
  CallMeBack* baseWindow_ = nullptr;
  std::int32_t mainValues_[2] = {0, 0};
  QVTMask* current_ = nullptr;
  std::atomic<DField*> currentEditField_ = nullptr;
  QVTBaseApp* calledApp_ = nullptr;
  QVTBaseApp* caller_ = nullptr;  // the application whose called application this is
  AppFiles files_{*this};
  AppJobFields jobFields_{*this};
  AppParameters parameters_{*this};
  AppRivoInput rivo_{*this};
  AppPositions positions_{*this};
};
