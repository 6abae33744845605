// AppFiles: the file set of an open application: the masks at their places (1 to 30 from
// the set text, place 1 the main mask; -3 the file parameters "DP", -2 the document
// parameters "PA", -1 the system fields "__", which the application puts there itself),
// the masks by file role, how the masks chain by references, finding masks and fields by
// name and symbol, and the global field numbers that count the fields of all masks of the
// set one after the other. The application owns it (QVTBaseApp::Files()).
//
// Set text (the main mask's tables text): one entry per line, "name[,alias][:role]".
// The first line names the main mask; "FREI", "LEER" and empty lines keep a place empty.
//
// Used by the application's thread, as the application is; the mask cache it takes its
// masks from locks itself.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class DBFieldBase;
class DField;
class QVTBaseApp;
class QVTMask;

// File roles of the masks of a set; the second line file holds the highest role.
enum datei_id : std::int32_t {
  kRoleMain = 1,
  kRolePositions = 2,
  kRoleSecondLines = 31,
  kRoleCount = kRoleSecondLines
};

class QVTAPPL_API AppFiles {
 public:
  static constexpr std::int32_t kMaxPlaces = 30;
  static constexpr std::int32_t kPlaceFileParameters = -3;
  static constexpr std::int32_t kPlaceDocumentParameters = -2;
  static constexpr std::int32_t kPlaceSystemFields = -1;

  // Chain kinds of a mask of the set: the position mask, chained by a reference that
  // covers a key of the mask whole or in part, or by key 1 made of references to the
  // main or position mask.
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

  explicit AppFiles(QVTBaseApp& app) : app_(app) {}
  AppFiles(const AppFiles&) = delete;
  AppFiles& operator=(const AppFiles&) = delete;

  // ---- the set ----
  // Takes the masks of the set of that name from the mask cache into places 1 to the
  // place count (line buffers for the position masks unless in the design) and answers
  // the main mask. Throws QVTError ("Invalid Filetype", more than 30 places, and the
  // masks' errors). The set must be closed.
  QVTMask* Open(const CString& name, bool design);
  // Releases the locks and gives every mask of places 1 to 30 back to the cache.
  void Close();
  void UnlockAll();
  void SetFileIdent(QVTMask* mask, std::int32_t role);
  // Puts a mask the application makes itself at one of the places -3 to -1.
  void SetOwnMask(std::int32_t place, QVTMask* mask);

  // ---- the file table ----
  QVTMask* MaskAt(std::int32_t place) const;
  QVTMask* RoleMask(std::int32_t role) const;
  // The place of a mask of places 1 to 30, 0 when none.
  std::int32_t PlaceOf(const QVTMask* mask) const;
  const CString& PlaceName(std::int32_t place) const;
  const CString& Alias(std::int32_t place) const;
  std::int32_t GlobalOffset(std::int32_t place) const;
  std::int32_t PlaceCount() const { return placeCount_; }
  const CString& SetName() const { return setName_; }

  // ---- chains ----
  int AnalyseChaines();
  std::int32_t BuildChaine(QVTMask* from, QVTMask* to, DField* field, DField* target);
  int InitChainesUseflags();
  // The chain state of a mask of the set; null for a mask of no place 1 to 30.
  ChainInfo* Chain(const QVTMask* mask);
  bool IsChained() const { return chained_ != 0; }

  // ---- look-ups ----
  QVTMask* FindFile(const char* name);
  DField* FindAppSymbol(const char* name, std::int32_t recordType, std::int32_t* place, std::int32_t* fieldIndex);
  DBFieldBase* FindSymbol(const char* name, std::int32_t recordType, std::int32_t* place, std::int32_t* fieldIndex);
  const char* FindVarType(const char* name);
  DField* FieldLink(const char* name, std::int32_t* place, std::int32_t* fieldIndex);
  // The mask a previous-generation reference index of a field of mask stands for.
  QVTMask* ParseVerweis(std::int32_t index, const QVTMask* mask);

  // ---- global field numbers ----
  QVTMask* GetFieldsFile(std::int32_t n);
  // The global number of a field of the set; the place count + 1 for another field.
  std::int32_t GetFieldsNumber(const DField* field);
  DField* GetKp(std::int32_t n);
  DField* Allowed(std::int32_t n);
  int CheckExtField(std::int32_t n, int flag);
  int GetExFileList(std::vector<QVTMask*>& out);

 private:
  void OpenEntry(const CString& entry, std::int32_t place, bool design);
  QVTMask*& Slot(std::int32_t place);

  QVTBaseApp& app_;
  std::int32_t chained_ = 0;
  std::int32_t placeCount_ = 0;
  std::array<QVTMask*, kMaxPlaces + 4> masks_{};  // places -3 to 30
  std::array<CString, kMaxPlaces + 1> placeNames_;
  std::array<CString, kMaxPlaces + 1> aliases_;
  std::array<std::int32_t, kMaxPlaces + 1> offsets_{};
  std::array<ChainInfo, kMaxPlaces + 1> chains_;
  std::array<QVTMask*, kRoleCount + 1> roles_{};
  CString setName_;
};
