// The extensions of a field (DField, dfield.h): one singly linked list per field of
// typed nodes that carry its formula, plausibility range, reference, preset, group, job
// code, compiled calculation entry, bound data item, ifdef condition and comment. Nodes
// are created and deleted only by their field, under the field-storage lock
// (field_lock.h).
//
// Stored form (after each class's base part; text mode frames each class with a line of
// its name and a line "End " plus its name, binary mode has no name lines; integers are
// 4 bytes or a decimal line, texts as CString in tools_store.h):
//   FieldExtension    kind; 1 when another stored extension follows in the list, else 0
//   StringExtension   the text
//   VerweisExtension  mask index; field index
//   JobExtension      job code
// Kinds 8 and 10 are bindings of a running program and have no stored form.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/store/persistent.h"

class CPrintItem;
class DField;

// The kinds of extension, one numbering (9 is not used).
enum ExType : std::int32_t {
  kExCalc = 1,            // formula text (StringExtension)
  kExPl = 2,              // plausibility range "min\max" (StringExtension)
  kExVerweis = 3,         // reference to a field of another mask (VerweisExtension)
  kExPreset = 4,          // preset value text (StringExtension)
  kExGroup = 5,           // group name (StringExtension)
  kExJob = 6,             // job code (JobExtension)
  kExVerweisSymbol = 7,   // symbol of the referenced field (StringExtension)
  kExCalcFX = 8,          // compiled calculation entry (CalcFXExtension, not stored)
  kExPrintData = 10,      // bound data item (PrintDataExtension, not stored)
  kExIfDef = 11,          // ifdef condition (StringExtension)
  kExComment = 12,        // comment (StringExtension)
};

// True for the kinds that a stored field carries.
constexpr bool IsStoredExtensionKind(std::int32_t kind) {
  return (kind >= kExCalc && kind <= kExVerweisSymbol) || kind == kExIfDef || kind == kExComment;
}
// True for the kinds that StringExtension holds.
constexpr bool IsStringExtensionKind(std::int32_t kind) {
  return IsStoredExtensionKind(kind) && kind != kExVerweis && kind != kExJob;
}

// The entry of a compiled calculation function inside a document's script program; the
// field only keeps it.
using CalcEntry = const void*;

// What a field needs of a mask: for a reference, whether the mask's table is open and
// the fields of its current record type, numbered from 1; for a calculation, running an
// entry of the mask's script program. The mask implements it; a field neither owns nor
// stores the mask.
class QVTAPPL_API FieldMask {
 public:
  virtual bool IsTableOpen() const = 0;
  virtual std::int32_t FieldCount() const = 0;
  // REQUIRES: 1 <= index <= FieldCount().
  virtual DField* FieldAt(std::int32_t index) const = 0;
  // Runs the entry on the mask's script program and waits for it; false, running
  // nothing, when the mask has no script program.
  virtual bool RunCalculation(CalcEntry entry) = 0;

 protected:
  ~FieldMask() = default;
};

class QVTAPPL_API FieldExtension : public persistent {
 public:
  QVT_STORED_CLASS(FieldExtension)

  FieldExtension() = default;
  explicit FieldExtension(std::int32_t kind) : kind_(kind) {}
  FieldExtension(const FieldExtension&) = delete;
  FieldExtension& operator=(const FieldExtension&) = delete;
  ~FieldExtension() override;

  // Storing writes the kind and whether a stored extension follows this one in its
  // list; loading reads both. Throws QVTError "Invalid Extension Kind" when a loaded
  // kind does not belong to the loading class.
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  std::int32_t Kind() const { return kind_; }
  FieldExtension* Next() const { return next_; }

 protected:
  // Whether the class holds nodes of this kind; loading refuses other kinds.
  virtual bool HoldsKind(std::int32_t kind) const;

 private:
  friend class DField;

  FieldExtension* next_ = nullptr;
  std::int32_t kind_ = 0;
  bool followsOnLoad_ = false;  // the follow flag read by the last load
};

class QVTAPPL_API StringExtension : public FieldExtension {
 public:
  QVT_STORED_CLASS(StringExtension)

  StringExtension() = default;
  explicit StringExtension(std::int32_t kind) : FieldExtension(kind) {}
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  CString text;

 protected:
  bool HoldsKind(std::int32_t kind) const override;
};

class QVTAPPL_API VerweisExtension : public FieldExtension {
 public:
  QVT_STORED_CLASS(VerweisExtension)

  VerweisExtension() : FieldExtension(kExVerweis) {}
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  std::int32_t maskIndex = 0;
  std::int32_t fieldIndex = 0;
  FieldMask* mask = nullptr;  // not owned, not stored; bound again after loading

 protected:
  bool HoldsKind(std::int32_t kind) const override;
};

class QVTAPPL_API JobExtension : public FieldExtension {
 public:
  QVT_STORED_CLASS(JobExtension)

  JobExtension() : FieldExtension(kExJob) {}
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  std::int32_t job = 0;

 protected:
  bool HoldsKind(std::int32_t kind) const override;
};

// Run-time bindings: no stored form, no class factory.
class QVTAPPL_API CalcFXExtension : public FieldExtension {
 public:
  QVT_STORED_CLASS(CalcFXExtension)

  CalcFXExtension() : FieldExtension(kExCalcFX) {}
  void serialize(persistent_store& store, direction dir) override;

  CalcEntry entry = nullptr;  // not owned
};

class QVTAPPL_API PrintDataExtension : public FieldExtension {
 public:
  QVT_STORED_CLASS(PrintDataExtension)

  PrintDataExtension() : FieldExtension(kExPrintData) {}
  void serialize(persistent_store& store, direction dir) override;

  CPrintItem* item = nullptr;  // not owned
};
