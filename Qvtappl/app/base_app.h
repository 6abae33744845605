// QVTBaseApp: one open application of the run time. It holds the file set that the main
// mask's definition names (places 1 to 30, place 1 the main mask), the three masks it
// adds itself (place -3 the file parameters "DP", place -2 the document parameters "PA",
// place -1 the system fields "__"), the symbol lookup over all of them, the fields bound
// by job code, the analysis of how the masks of the set chain by references, and the
// record operations of documents: position lines, parameters, document numbers and
// totals (base_app_*.cpp). Scripts reach it through DvApp (dvapp/), which answers them
// through the application's own script face or an adapter over its parts.
//
// The run time calls Create (level, false), then OpenApp (name, false); the designer
// calls both with design true, which suppresses line buffers, job fields, document
// initialisation, parameter reads and error dialogs. An application is used by one
// thread at a time; the mask cache it takes its masks from locks itself.
//
// Set text (the main mask's tables text): one entry per line, "name[,alias][:role]".
// The first line names the main mask; "FREI", "LEER" and empty lines keep a place empty.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtappl/mask/app_parms.h"
#include "Qvtappl/app/app_parameters.h"
#include "Qvtappl/app/app_positions.h"
#include "Qvtappl/app/rivo_input.h"
#include "Qvtappl/export.h"
#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/base/sstring.h"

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

// File roles of the masks of a set; the second line file holds the highest role.
enum datei_id : std::int32_t {
  kRoleMain = 1,
  kRolePositions = 2,
  kRoleSecondLines = 31,
  kRoleCount = kRoleSecondLines
};

class QVTAPPL_API QVTBaseApp : public MaskApplication {
 public:
  static constexpr std::int32_t kMaxPlaces = 30;
  static constexpr std::int32_t kPlaceFileParameters = -3;
  static constexpr std::int32_t kPlaceDocumentParameters = -2;
  static constexpr std::int32_t kPlaceSystemFields = -1;
  static constexpr std::int32_t kSystemFieldCount = 33;  // fields 1 to 33; 0 is "__zero"
  // Application modes.
  static constexpr std::int32_t kModePlain = 1;
  static constexpr std::int32_t kModeDocument = 2;

  using ClearHook = void (*)(QVTBaseApp& app);
  using BindHook = void (*)(QVTBaseApp& app, DField* field, std::int32_t code);

  QVTBaseApp();
  ~QVTBaseApp() override;
  QVTBaseApp(const QVTBaseApp&) = delete;
  QVTBaseApp& operator=(const QVTBaseApp&) = delete;

  // ---- construction and set ----
  // Builds the system fields and the two parameter masks. Errors are thrown in the
  // design and fatal otherwise. Answers 1.
  virtual int Create(int level, bool design);
  virtual int FkeyInit(int) { return 0; }
  virtual int OnFInfoRecord(unsigned, long) { return 0; }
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
  void UnlockAll();
  void SetFileIdent(QVTMask* mask, std::int32_t role);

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

  // ---- chains ----
  // Chain kinds of a mask of the set.
  enum ChainKind : std::int32_t { kUnchained = 0, kPositionMask = 1, kChainComplete = 2, kChainPartial = 3,
                                  kChainByKey1 = 4 };
  struct ChainInfo {
    std::int32_t kind = kUnchained;
    std::int32_t keyNumber = 0;
    DField* linkField = nullptr;
    DField* chainKeyField = nullptr;
    QVTMask* linkedMask = nullptr;
    std::int32_t changed = 0;
    std::int32_t inUse = 0;
  };
  int AnalyseChaines();
  std::int32_t BuildChaine(QVTMask* from, QVTMask* to, DField* field, DField* target);
  int InitChainesUseflags();
  // The chain state of a mask of the set; null for a mask of no place 1 to 30.
  ChainInfo* Chain(const QVTMask* mask);
  bool IsChained() const { return chained_ != 0; }

  // ---- lookup ----
  QVTMask* FindFile(const char* name);
  DField* FindAppSymbol(const char* name, std::int32_t recordType, std::int32_t* place, std::int32_t* fieldIndex);
  DBFieldBase* FindSymbol(const char* name, std::int32_t recordType, std::int32_t* place, std::int32_t* fieldIndex);
  const char* FindVarType(const char* name);
  DField* FieldLink(const char* name, std::int32_t* place, std::int32_t* fieldIndex);
  QVTMask* ParseVerweis(std::int32_t index, const QVTMask* mask);

  // ---- global field numbers ----
  QVTMask* GetFieldsFile(std::int32_t n);
  // The global number of a field of the set; the place count + 1 for another field.
  std::int32_t GetFieldsNumber(const DField* field);
  DField* GetKp(std::int32_t n);
  DField* Allowed(std::int32_t n);
  int CheckExtField(std::int32_t n, int flag);
  int GetExFileList(std::vector<QVTMask*>& out);

  // ---- records of documents: position lines, copies, totals (app_positions.h) ----
  AppPositions& Positions() { return positions_; }

  // ---- parameters and document numbers (app_parameters.h) ----
  AppParameters& Parameters() { return parameters_; }
  const AppParameters& Parameters() const { return parameters_; }

  // ---- accessors ----
  void SetBaseWindow(CallMeBack* window) { baseWindow_ = window; }
  CallMeBack* BaseWindow() const { return baseWindow_; }
  void SetCurrentFP(QVTMask* mask) { current_ = mask; }
  QVTMask* CurrentFP() const { return current_; }
  const CString& GetBaseShortName() const { return shortName_; }
  void SetBaseShortName(const char* name);
  QVTMask* MaskAt(std::int32_t place) const;
  QVTMask* RoleMask(std::int32_t role) const;
  const CString& PlaceName(std::int32_t place) const;
  const CString& Alias(std::int32_t place) const;
  std::int32_t GlobalOffset(std::int32_t place) const;
  std::int32_t PlaceCount() const { return placeCount_; }
  const CString& SetName() const { return setName_; }
  std::int32_t Mode() const { return mode_; }
  void SetMode(std::int32_t mode) { mode_ = mode; }
  DField* JobField(std::int32_t code) const;
  DField* SystemField(std::int32_t index) const;
  void SetHooks(ClearHook clear, BindHook bind) { clearHook_ = clear; bindHook_ = bind; }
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
  QVTMask* ParseVerweis(std::int32_t index, const QVTMask& asking) override { return ParseVerweis(index, &asking); }
  std::int32_t UserLevel() const override { return level_; }
  bool IsMainMask(const QVTMask& mask) const override { return &mask == MaskAt(1); }
  void SetMainMaskValues(std::int32_t first, std::int32_t second) override;
  // The two document options the main mask's definition gives a document application:
  // its documents are closed without line items, and they are bound to no record of the
  // reference mask.
  bool NoLinesOption() const { return mainValues_[0] != 0; }
  bool NoReferenceOption() const { return mainValues_[1] != 0; }
  CallMeBack* CallBack() override { return baseWindow_; }

 private:
  friend class AppParameters;  // puts its masks at their places

  void CreateSystemFields();
  void OpenFileEntry(const CString& entry, std::int32_t place, bool design);
  void InitializeDocuments();
  void BindJobSymbols();
  void BindJobField(DField* field, std::int32_t code);
  void ClearJobFields();
  // The place of a mask of places 1 to 30, 0 when none.
  std::int32_t PlaceOf(const QVTMask* mask) const;
  QVTMask*& Slot(std::int32_t place);

  std::int32_t valid_ = 0;
  CString shortName_;
  std::int32_t mode_ = kModePlain;
  std::int32_t level_ = 0;
  CallMeBack* baseWindow_ = nullptr;
  std::int32_t mainValues_[2] = {0, 0};
  QVTMask* current_ = nullptr;
  std::int32_t chained_ = 0;
  std::int32_t placeCount_ = 0;
  std::array<QVTMask*, kMaxPlaces + 4> masks_{};  // places -3 to 30
  std::array<CString, kMaxPlaces + 1> placeNames_;
  std::array<CString, kMaxPlaces + 1> aliases_;
  std::array<std::int32_t, kMaxPlaces + 1> offsets_{};
  std::array<ChainInfo, kMaxPlaces + 1> chains_;
  std::array<QVTMask*, kRoleCount + 1> roles_{};
  ClearHook clearHook_ = nullptr;
  BindHook bindHook_ = nullptr;
  std::vector<DField*> jobFields_;  // by the index of the code in the known codes
  std::array<DField*, kSystemFieldCount + 1> systemFields_{};
  std::unique_ptr<char[]> systemBuffer_;
  CString setName_;
  std::atomic<DField*> currentEditField_ = nullptr;
  QVTBaseApp* calledApp_ = nullptr;
  QVTBaseApp* caller_ = nullptr;  // the application whose called application this is
  AppParameters parameters_{*this};
  AppRivoInput rivo_{*this};
  AppPositions positions_{*this};
};
