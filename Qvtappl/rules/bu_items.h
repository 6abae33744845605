// The items of booking rules (".bu") and output rules (".ps"): groups (CBUGroup, for output
// rules CPSGroup) and, after each group, the items that belong to it (booking data items
// CBUData, output data items CPSData, labels CBULabel). The rule document (bu_doc.h) owns
// them; Initialize binds them to an open application and the booking and output runs
// drive the group operations.
//
// Stored layout (each class writes its base part first; text mode frames each class block
// with its name line and "End " plus the name; "0" is a reserved integer written as 0 and
// ignored on reading):
//   CBUItem   ObjID, symbol, condition, flags, further text, 0
//   CBUGroup  target tables, group code, keys, group flags, slot count 9, nine pairs of
//             trigger code and trigger on, keys as edited, 0 three times
//   CPSGroup  0 four times
//   CBUData   reference, formula, reversal formula, length, type code, item flags,
//             definition type, 0 four times
//   CPSData   reference, formula, length, type code, further number, output number,
//             definition type, 0 four times
//   CBULabel  label text, 0
// A group reads the stored slot count of pairs (bounded by the bytes left) and keeps the
// first nine; an empty keys-as-edited text takes the keys text. A data item loaded for
// the run time (print_load_mode.h) gets a value buffer of its stored length; a length
// outside 0 to 32767 is refused.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Qvtappl/export.h"
#include "Qvtappl/rules/rule_item.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtdb/fields/dbfield.h"

namespace dvrun {
class MacMacro;
}
class DField;
class QVTMask;
class CBUData;

// Results of the run operations.
enum BUReturn : int {
  kBUDone = 0,
  kBUNoTargetMask = 2,
  kBUNoTargetField = 4,
  kBUNotCopiedBack = 16,
  kBUNoWriteMask = 64,
  kBUNoDeleteMask = 128,
};

// Kind, symbol, flags, condition and further text are every rule item's (rule_item.h).
class QVTAPPL_API CBUItem : public CRuleItem {
 public:
  QVT_STORED_CLASS(CBUItem)

  // ObjIDs of the output rules' item kinds, beside the shared ones.
  static constexpr std::int32_t kOutputData = 4;
  static constexpr std::int32_t kOutputGroup = 5;

  CBUItem() = default;
  ~CBUItem() override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  virtual const char* StandardSymbol() const;  // "buitem"
  // The reference of data items; one shared empty text here.
  virtual const CString& GetVerweis() const;
  virtual void SetVerweis(const CString&) {}
  virtual const char* ItemName() const;  // "BUItem"
  virtual int CopyData() { return kBUDone; }
  virtual int CopyDataBack() { return kBUDone; }
  virtual int Calculate(dvrun::MacMacro*, bool /*reversal*/) { return kBUDone; }
  virtual void Format() {}

 protected:
  explicit CBUItem(std::int32_t objId) : CRuleItem(objId) {}
};

class QVTAPPL_API CBUGroup : public CBUItem {
 public:
  QVT_STORED_CLASS(CBUGroup)

  static constexpr int kSlots = 9;
  static constexpr int kMaxKeyItems = 10;
  // Trigger slots.
  static constexpr int kSlotGeneral = 0;
  static constexpr int kSlotRead = 1;
  static constexpr int kSlotCopy = 2;
  static constexpr int kSlotCalculate = 3;
  static constexpr int kSlotCopyBack = 4;
  static constexpr int kSlotOutput = 5;
  static constexpr int kSlotWrite = 6;
  static constexpr int kSlotDelete = 7;
  static constexpr int kSlotRecursion = 8;
  // Group flag bit 7: "Position bearb.".
  static constexpr std::int32_t kFlagEditPositions = 0x80;

  // A booking group: slots 0, 3 and 4 on.
  CBUGroup();
  ~CBUGroup() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "bugroup"
  const char* ItemName() const override;        // "Gruppe"
  int CopyData() override;
  int CopyDataBack() override;
  int Calculate(dvrun::MacMacro* program, bool reversal) override;
  bool SearchData(const CSearchDoc& search) const override;

  // The group when its symbol is name, else the first item of its list with that symbol.
  virtual CBUItem* FindSymbol(const CString& name);
  // Reads the target record: with record number 0 by the key its key items build, else
  // at that record number. 2 without a target mask, else 0; the read's own result is
  // kept (LastReadResult).
  virtual int Read(dvrun::MacMacro* program, std::int64_t recordNumber);
  virtual int ReadSub(std::int64_t recordNumber);
  virtual int Write();
  virtual int Delete();
  virtual int Release();

  // ---- binding (set by the document's Initialize) ----
  std::vector<CBUItem*>& ItemList() { return items_; }
  const std::vector<CBUItem*>& ItemList() const { return items_; }
  QVTMask* TargetMask() const { return target_; }
  QVTMask* SubMask() const { return sub_; }
  void SetMasks(QVTMask* target, QVTMask* sub) {
    target_ = target;
    sub_ = sub;
  }
  std::uint32_t TriggerEntry(int slot) const { return entries_[static_cast<std::size_t>(slot)]; }
  void SetTriggerEntry(int slot, std::uint32_t entry) { entries_[static_cast<std::size_t>(slot)] = entry; }
  std::int32_t KeyItemCount() const { return keyItemCount_; }
  CBUData* KeyItem(int i) const { return keyItems_[static_cast<std::size_t>(i)]; }
  // Empties the key items and adds one; false (nothing added) when ten are kept.
  void ClearKeyItems() { keyItemCount_ = 0; }
  bool AddKeyItem(CBUData* item);
  // Forgets everything Initialize bound.
  void Unbind();
  void Activate(bool on) { active_ = on ? 1 : 0; }
  bool IsActive() const { return active_ != 0; }
  std::int32_t LastReadResult() const { return lastRead_; }
  std::int64_t LastRecordLink() const { return lastLink_; }

  // ---- stored values ----
  const CString& GetTargetTables() const { return targetTables_; }
  void SetTargetTables(const CString& text) { targetTables_ = text; }
  const CString& GetTriggerCode(int slot) const { return code_[static_cast<std::size_t>(slot)]; }
  void SetTriggerCode(int slot, const CString& code) { code_[static_cast<std::size_t>(slot)] = code; }
  bool IsTriggerOn(int slot) const { return on_[static_cast<std::size_t>(slot)] != 0; }
  void SetTriggerOn(int slot, bool on) { on_[static_cast<std::size_t>(slot)] = on ? 1 : 0; }
  const CString& GetGroupCode() const { return groupCode_; }
  void SetGroupCode(const CString& code) { groupCode_ = code; }
  const CString& GetKeys() const { return keys_; }
  void SetKeys(const CString& keys) { keys_ = keys; }
  const CString& GetEditedKeys() const { return editedKeys_; }
  void SetEditedKeys(const CString& keys) { editedKeys_ = keys; }
  std::int32_t GetGroupFlags() const { return groupFlags_; }
  void SetGroupFlags(std::int32_t flags) { groupFlags_ = flags; }

 protected:
  explicit CBUGroup(std::int32_t objId);

 private:
  // The key of the target table built from the key items; false when it does not fit.
  bool BuildKey(dvrun::MacMacro* program, std::vector<char>& key);

  std::vector<CBUItem*> items_;
  std::uint8_t active_ = 0;
  CString targetTables_;
  std::array<CString, kSlots> code_;
  std::array<std::int32_t, kSlots> on_{};
  CString groupCode_;
  CString keys_;
  CString editedKeys_;
  std::array<std::uint32_t, kSlots> entries_{};
  std::int32_t groupFlags_ = 0;
  QVTMask* target_ = nullptr;
  QVTMask* sub_ = nullptr;
  std::int32_t keyItemCount_ = 0;
  std::array<CBUData*, kMaxKeyItems> keyItems_{};
  std::int32_t lastRead_ = 0;
  std::int64_t lastLink_ = 0;
};

class QVTAPPL_API CPSGroup : public CBUGroup {
 public:
  QVT_STORED_CLASS(CPSGroup)

  // An output group: slots 0, 2, 3 and 5 on.
  CPSGroup();
  void serialize(persistent_store& store, direction dir) override;
  // Output of every output data item of the list, in order.
  void Output(std::FILE* file);
};

// What booking and output data items share: the embedded value, the reference to an
// application field, the formula and its compiled entry, the bound target field.
class QVTAPPL_API CBUValueItem : public CBUItem {
 public:
  ~CBUValueItem() override;
  const CString& GetVerweis() const override { return reference_; }
  const CString& GetCalc() const override { return formula_; }
  void SetCalc(const CString& text) override { formula_ = text; }
  void SetVerweis(const CString& text) override { reference_ = text; }
  // Copies the target field's value into the embedded value; 4 without target field.
  int CopyData() override;

  // Takes length, type code, reference (the field's symbol) and definition type of the
  // field, and sets the symbol.
  void Init(const DField& field, const CString& symbol);

  DBFieldBase& GetValue() { return value_; }
  const DBFieldBase& GetValue() const { return value_; }
  DBFieldBase* TargetField() const { return target_; }
  void SetTargetField(DBFieldBase* field) { target_ = field; }
  std::uint32_t DataEntry() const { return dataEntry_; }
  void SetDataEntry(std::uint32_t entry) { dataEntry_ = entry; }
  const CString& GetTypeName() const { return typeName_; }
  void SetTypeName(const CString& text) { typeName_ = text; }

 protected:
  explicit CBUValueItem(std::int32_t objId);
  // Loads length and type code into the value (a buffer for the run time).
  void LoadValueShape(std::int32_t length, std::int32_t typeCode);
  // Runs an entry of the program when both are there.
  static void Run(dvrun::MacMacro* program, std::uint32_t entry);

  DBFieldBase value_;
  CString reference_;
  CString formula_;
  std::uint32_t dataEntry_ = 0;
  DBFieldBase* target_ = nullptr;
  CString typeName_;
};

class QVTAPPL_API CBUData : public CBUValueItem {
 public:
  QVT_STORED_CLASS(CBUData)

  // Item flags.
  static constexpr std::int32_t kAutoReversal = 1;    // "Auto-Storno"
  static constexpr std::int32_t kCalculateTarget = 2;  // "Ziel berechnen"
  static constexpr std::int32_t kReversal = 4;        // "Storno"

  CBUData();
  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "budata"
  const char* ItemName() const override;        // "BuchungsFeld"
  // 16 with "Ziel berechnen" or without target field; else the value goes to the target.
  int CopyDataBack() override;
  // The reversal entry in a reversal run (nothing when there is none), else the data entry.
  // Answers 0.
  int Calculate(dvrun::MacMacro* program, bool reversal) override;
  bool SearchData(const CSearchDoc& search) const override;

  bool RunsReversal() const { return (itemFlags_ & (kAutoReversal | kReversal)) != 0; }
  std::int32_t GetItemFlags() const { return itemFlags_; }
  void SetItemFlags(std::int32_t flags) { itemFlags_ = flags; }
  const CString& GetReversalFormula() const { return reversalFormula_; }
  void SetReversalFormula(const CString& text) { reversalFormula_ = text; }
  std::uint32_t ReversalEntry() const { return reversalEntry_; }
  void SetReversalEntry(std::uint32_t entry) { reversalEntry_ = entry; }

 private:
  CString reversalFormula_;
  std::uint32_t reversalEntry_ = 0;
  std::int32_t itemFlags_ = 0;
};

class QVTAPPL_API CPSData : public CBUValueItem {
 public:
  QVT_STORED_CLASS(CPSData)

  // The output number of the last field of a line.
  static constexpr std::int32_t kLineEnd = 996;

  CPSData();
  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "budata"
  const char* ItemName() const override;        // "AusgabeFeld"
  // The value goes to the target field; 16 without one.
  int CopyDataBack() override;
  int Calculate(dvrun::MacMacro* program, bool reversal) override;
  bool SearchData(const CSearchDoc& search) const override;

  // Nothing for output number 0; else "%3d%3d%3d" of output number, length and type code,
  // the value left-aligned and blank-padded to the length, and CR LF after number 996.
  void Output(std::FILE* file) const;

  std::int32_t GetOutputNumber() const { return outputNumber_; }
  void SetOutputNumber(std::int32_t n) { outputNumber_ = n; }
  std::int32_t GetFurtherNumber() const { return furtherNumber_; }
  void SetFurtherNumber(std::int32_t n) { furtherNumber_ = n; }

 private:
  std::int32_t furtherNumber_ = 0;
  std::int32_t outputNumber_ = 0;
};

class QVTAPPL_API CBULabel : public CBUItem {
 public:
  QVT_STORED_CLASS(CBULabel)

  CBULabel();
  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "bulabel"
  const char* ItemName() const override;        // "Label"
  bool SearchData(const CSearchDoc& search) const override;

  const CString& GetLabel() const { return label_; }
  void SetLabel(const CString& text) { label_ = text; }

 private:
  CString label_;
};
