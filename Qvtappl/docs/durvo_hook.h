// Script hooks of documents: the hook ids with their event names (the pairs the designer's
// event tables and the runtime's calls agree on), the event tables of the document kinds,
// and DurvoHook, one registered hook (id and script function name) as a document stores it.
//
// Stored form of a DurvoHook, written inside its document without object header: text mode
// a line "DurvoHook"; the id; the function name; two integers 0; text mode a line
// "End DurvoHook". Reading discards the two integers.
#pragma once

#include <cstdint>
#include <span>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/store/persistent.h"

// The hooks, one row each: id and event name without its "@". Ids run 1 to 71 without gap.
#define QVT_DURVO_HOOKS(X)                                                                        \
  X(1, AfterLoad) X(2, BeforeDelete) X(3, BeforeSave) X(4, OnBuildNettoDate)                      \
  X(5, OnCheckPosition) X(6, OnEnterPosition) X(7, OnPosLoadBelegCheck)                           \
  X(8, OnPosLoadBelegWrite) X(9, OnPosLoadBelegFinish) X(10, OnCheckBeleg) X(11, OnInitBeleg)     \
  X(12, OnBelegPreFixUp) X(13, OnBelegPostFixUp) X(14, OnTeilmengeBelegInit)                      \
  X(15, OnTeilmengeBelegFound) X(16, OnTeilmengeBelegSave) X(17, OnTeilmengePositionInit)         \
  X(18, OnTeilmengePositionSearch) X(19, OnTeilmengePositionFound)                                \
  X(20, OnTeilmengePositionSave) X(21, ReportInit) X(22, ReportSelection) X(23, ReportJobToDo)    \
  X(24, ReportFinish) X(25, ReportBreak) X(26, OnPosEditorPreEditField)                           \
  X(27, OnPosEditorPostEditField) X(28, OnPosEditorPreNextField) X(29, OnPosEditorNextField)      \
  X(30, OnBelegSummeInit) X(31, OnBelegSummePosition) X(32, OnBelegSummePositionOnce)             \
  X(33, OnBelegSummeFinish) X(34, OnBelegSummeSpecialLoop) X(35, OnAutoPosnoBuild)                \
  X(36, OnAutoPosnoSave) X(37, OnAutoPosnoBeleg) X(38, OnAutofaktInit) X(39, OnAutofaktSelect)    \
  X(40, OnAutofaktJobToDo) X(41, OnAutofaktMainLoop) X(42, OnVerdichten) X(43, OnSammeln)        \
  X(44, OnPosSort) X(45, OnPosSave) X(46, OnBelegSave) X(47, OnBelegNummer) X(48, OnBelegAkt)    \
  X(49, OnPosAkt) X(50, OnGetSTListe) X(51, OnLastschrift) X(52, OnPosEtikett)                    \
  X(53, OnPrintStamm) X(54, OnKstCopy) X(55, OnPosFInfo) X(56, OnPrintSpecial)                    \
  X(57, OnPosEditorRead) X(58, AfterOpen) X(59, BeforeClose) X(60, OnEtikett)                     \
  X(61, OnPosSpezial1) X(62, OnPosSpezial2) X(63, OnPosSpezial3) X(64, OnSetFunctionkeys)         \
  X(65, OnGetFormName) X(66, OnTeilmengeBelegCheck) X(67, BeforeDeletePosition)                   \
  X(68, ReportGetNextLink) X(69, OnDuplicate) X(70, OnDuplicateAuto) X(71, BeforeFormPrint)

// One row of a document kind's event table.
struct DocEvent {
  const char* name;  // the event name, e.g. "@AfterLoad"
  std::int32_t id;
};

class QVTAPPL_API DurvoHook : public persistent {
 public:
  enum HookID : std::int32_t {
    kNoHook = 0,
#define QVT_HOOK_ENUM(id, name) k##name = id,
    QVT_DURVO_HOOKS(QVT_HOOK_ENUM)
#undef QVT_HOOK_ENUM
  };
  // Hook slots of a document: ids 0 to 71 (0 is never used).
  static constexpr std::int32_t kSlotCount = 72;

  DurvoHook() = default;
  DurvoHook(std::int32_t hookId, CString functionName)
      : id(hookId), function(std::move(functionName)) {}

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  std::int32_t id = kNoHook;
  CString function;
};

// The event name of a hook id ("@AfterLoad" for 1), null for ids outside 1 to 71.
QVTAPPL_API const char* HookName(std::int32_t id);

// The event tables the designer gives each document kind; the order is the order of the
// generated declarations.
QVTAPPL_API std::span<const DocEvent> FormEventTable();        // 7 rows
QVTAPPL_API std::span<const DocEvent> MaskEventTable();        // 63 rows
QVTAPPL_API std::span<const DocEvent> DefinitionEventTable();  // 6 rows
