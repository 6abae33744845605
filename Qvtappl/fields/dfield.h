// DField: one field of a record layout as design documents and masks know it. It adds
// to the engine's DBField layout data (flags, row Vp, column Hp, label) and a list of
// typed extensions (field_extension.h): formula, plausibility range, preset, group,
// reference, job code, compiled calculation entry, bound data item, ifdef, comment.
//
// Ownership: a field owns its extension nodes and its label; it does not own its value
// buffer (masks and records do; copies share it), nor the mask, entry or item that
// extensions point at.
// Threads: the extension lists of all fields are guarded by the one field-storage lock
// (field_lock.h), taken by every extension accessor and by storing and loading; every
// accessor hands out copies, never references into a list. Label, flags, positions and
// the value are not guarded: a field's value is used by one thread at a time.
//
// Stored form (after the DBField part; text mode frames it with "DField" and
// "End DField"): flags, Vp, Hp, the label, 1 when a stored-kind extension exists, else 0,
// then each stored-kind extension from the front of the list as a stored object with its
// header. Loading puts every node at the front, so the list comes back reversed.
#pragma once

#include <atomic>
#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/fields/field_extension.h"
#include "Qvtappl/fields/field_text_copy.h"
#include "Qvtappl/fields/field_texts.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtdb/fields/dbfield.h"

// Flag bits of a field. The designer shows bit n as letter n of kFieldFlagLetters.
inline constexpr char kFieldFlagLetters[] = "SNODKCHPABGRYEX T";
inline constexpr std::uint32_t kFieldFlagNotEditable = 0x2;      // N
inline constexpr std::uint32_t kFieldFlagIndexOffset = 0x4;      // O: see GetVerweis
inline constexpr std::uint32_t kFieldFlagHidden = 0x40;          // H
inline constexpr std::uint32_t kFieldFlagCheckHidden = 0x80;     // P: check even when hidden
inline constexpr std::uint32_t kFieldFlagCheckHiddenToo = 0x100;  // A: the same
inline constexpr std::uint32_t kFieldFlagRestricted = 0x800;     // R

class CSearchDoc;

// Who assigns one field's definition to another: only the designer may.
enum class FieldAssignMode { kRuntime, kDesigner };

// The error text of an assignment outside the designer.
inline constexpr char kFieldAssignError[] = "Verwendung *DField = *DField !!";

// The short parameters of a field (ShortParms).
struct dt {
  std::int32_t length = 0;
  std::int32_t type = 0;
  std::int32_t hp = 0;
  std::int32_t vp = 0;
  FieldMask* mask = nullptr;
  std::int32_t fieldIndex = 0;
  std::int32_t decimals = 0;  // the type code below 5, else 0
  std::int32_t numeric = 0;   // 1 for type codes below 5
};

// Refreshes a data item from the value of the field it shows. The print item library
// installs it once at start; until then a bound item is not refreshed.
using BoundItemRefresh = void (*)(CPrintItem* item);
// Installs refresh (null: none) and answers the one it replaces.
QVTAPPL_API BoundItemRefresh SetBoundItemRefresh(BoundItemRefresh refresh);
// Runs the installed refresh on the item; null or no refresh installed: nothing.
QVTAPPL_API void RefreshBoundItem(CPrintItem* item);

class QVTAPPL_API DField : public DBField {
 public:
  QVT_STORED_CLASS(DField)

  DField();
  // A field with all descriptor data; see SetAll.
  DField(char* data, const char* label, const char* calc, CalcEntry entry, const char* pl,
         std::int32_t length, std::int32_t type, std::uint32_t flags, std::int32_t hp,
         std::int32_t vp, FieldMask* mask, std::int32_t fieldIndex, const char* symbol);
  // A new field with the source's value buffer (shared), label, formula, entry,
  // plausibility text, length, type, flags, Hp, Vp, referenced mask and field index and
  // symbol. Not copied: the definition type, preset, group, reference symbol, ifdef,
  // comment, job code and bound item.
  DField(const DField& source);
  // Assignment between fields says who assigns: use AssignFrom.
  DField& operator=(const DField&) = delete;
  ~DField() override;

  // Sets the value buffer, label, length, type, flags, Hp and Vp directly, the formula
  // (SetCalc), entry (SetCalcFX), plausibility text (SetPl), the reference
  // (SetVerweisExtension with mask index 0) and the symbol. A null or empty formula or
  // plausibility text and a null entry or mask add nothing and leave existing ones.
  // Throws QVTError for a negative length.
  void SetAll(char* data, const char* label, const char* calc, CalcEntry entry, const char* pl,
              std::int32_t length, std::int32_t type, std::uint32_t flags, std::int32_t hp,
              std::int32_t vp, FieldMask* mask, std::int32_t fieldIndex,
              const char* symbol);
  // The designer's assignment: clears the extensions, takes what the copy constructor
  // takes, then also the reference symbol, definition type, formula, group and ifdef (not
  // preset, comment or job code). Throws QVTError kFieldAssignError, leaving the field
  // unchanged, for kRuntime. A field assigned to itself stays unchanged.
  void AssignFrom(const DField& source, FieldAssignMode mode);

  // Stored form in the file comment. Loading throws QVTError "Invalid Object Type" when
  // an extension object is not a field extension (the nodes read so far stay).
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1
  std::int32_t SizeOf() const override;

  // Flags.
  std::uint32_t GetFlags() const { return flags_; }
  bool Is(std::uint32_t mask) const { return (flags_ & mask) != 0; }
  void SetFlag(std::uint32_t mask) { flags_ |= mask; }
  void ResetFlag(std::uint32_t mask) { flags_ &= ~mask; }
  bool IsEdit() const { return !Is(kFieldFlagNotEditable); }
  bool IsVisible() const { return !Is(kFieldFlagHidden); }
  bool IsRestricted() const { return Is(kFieldFlagRestricted); }
  // A field of length 0 is a title row.
  bool IsTitle() const { return GetLa() == 0; }
  bool IsData() const { return GetLa() != 0; }

  // Label and layout.
  const CString& GetBezeichnung() const { return bezeichnung_; }
  const CString& SetBezeichnung(const char* label);
  const CString& SetBezeichnung(const CString& label) { return SetBezeichnung(label.c_str()); }
  std::int32_t LenBezeichnung() const { return static_cast<std::int32_t>(bezeichnung_.size()); }
  std::int32_t GetVp() const { return vp_; }
  std::int32_t GetHp() const { return hp_; }
  void SetOs(char* data) { SetData(data); }
  void ShortParms(dt& parms) const;

  // Text extensions by kind. SetStringExtension: a null text changes nothing; an empty text
  // empties an existing node (which stays) and creates none; another text creates the
  // node at the front when missing. Answers the text set, empty when nothing was set.
  CString SetStringExtension(const char* text, std::int32_t kind);
  // The node's text, empty without a node of that kind.
  CString GetStringExtension(std::int32_t kind) const;
  bool StringExtensionExists(std::int32_t kind) const;

  // The text extensions by name: formula, plausibility range, preset, group, reference
  // symbol, ifdef and comment (field_texts.h).
  FieldTexts Texts() { return FieldTexts(*this); }
  FieldTextsView Texts() const { return FieldTextsView(*this); }

  // A non-zero code is stored (node created when missing); 0 changes nothing. Answers
  // the code given.
  std::int32_t SetJobExtension(std::int32_t job);
  std::int32_t SetJob(std::int32_t job) { return SetJobExtension(job); }
  // The code, 0 without a node.
  std::int32_t GetJobExtension() const;
  std::int32_t GetJob() const { return GetJobExtension(); }

  // Null changes nothing; otherwise the node is created when missing.
  void SetCalcFX(CalcEntry entry);
  CalcEntry GetCalcFX() const;
  CPrintItem* SetPrintDataExtension(CPrintItem* item) override;
  CPrintItem* GetPrintDataExtension() override;
  // Unbinds the item; the node stays.
  void ClearPrintDataExtension() override;

  // With a mask: creates the reference node when missing and sets all three; null
  // changes nothing. Answers the mask.
  FieldMask* SetVerweisExtension(FieldMask* mask, std::int32_t maskIndex,
                                      std::int32_t fieldIndex);
  // The referenced mask (null without a reference) and, when asked, its indexes.
  FieldMask* GetVerweisExtension(std::int32_t* maskIndex = nullptr,
                                      std::int32_t* fieldIndex = nullptr) const;
  FieldMask* GetFp() const { return GetVerweisExtension(); }
  std::int32_t GetFe() const;

  // The field this field refers to, or null: null without a referenced mask, with field
  // index 0 or when the mask's table is not open. With flag O the index grows by the
  // integer value of preceding (the field before this one in its record-type array)
  // minus 1; with flag O and no preceding field there is no answer. The index must lie
  // within the mask's fields.
  DField* GetVerweis(const DField* preceding = nullptr) const;
  // The field at the stored index of the referenced mask, without the open-table check
  // and the offset; null without a reference or outside the mask's fields.
  DField* GetVw() const;

  // Runs the compiled entry on the mask's script program when the field has an entry and
  // a mask is given, then refreshes the bound item. Answers 0 in every case.
  int Calculate(FieldMask* mask);

  // The designer's global search over the field: the texts the search's flags select,
  // tried in this order, and the first hit ends it: symbol (kSearchSymbols), formula
  // (kSearchFormulas), label (kSearchTexts), reference symbol (kSearchReferences), ifdef
  // (kSearchConditions). True on a hit.
  bool SearchData(const CSearchDoc& search) const;

  // Deletes every extension node. Destruct does the same, as the destructor's first step.
  void ClearExtension();
  void Destruct() { ClearExtension(); }

  // Values: the DBFieldBase operations, then UpdateControl.
  char* Copy(const char* text) override;
  // Another field's value: a short text between two fields apart inline, without calls
  // (a document's lines copy one on every line), everything else as Copy(other.GetData()).
  char* Copy(const DField& other) {
    char* const to = GetData();
    const char* const from = other.GetData();
    const auto length = static_cast<std::size_t>(GetLa());
    // A field's buffer holds its length and the terminator: the other's holds this many.
    if (to != nullptr && from != nullptr && length < kShortTextCopy && other.GetLa() >= GetLa() &&
        GetType() != kFieldBinary && fieldcopy::Apart(to, from, length)) {
      fieldcopy::CopyShortText(to, from, length);
      if (HasBoundItem()) UpdateControl();
      return to;
    }
    return CopyFromField(other);
  }
  void Assign(const char* text) override;
  void Assign(const DBFieldBase& source) override;
  DField& operator=(const char* text);
  DField& operator=(const CString& text) { return *this = text.c_str(); }
  DField& operator=(const SString& text);
  // Refreshes the bound data item, when there is one.
  void UpdateControl() override;
  // True while a data item is bound, so that a copy loop can skip UpdateControl's call.
  bool HasBoundItem() const { return itemBound_.load(std::memory_order_relaxed); }

  // Numeric values (field_values.cpp): formatted into the value with the field length as
  // width and the type code as decimals, then UpdateControl. Copy answers the value as
  // printed. Throws QVTError when the field has no buffer.
  DField& operator=(double value);
  DField& operator=(int value);
  double Copy(double value);

  bool IsEmpty() const;       // no buffer, or only blanks
  bool IsNull() const;        // the value read as a number is 0
  bool IsTypedEmpty() const;  // numbers and dates: 0; others: IsEmpty
  bool IsText() const;        // the text-line marker (is_text)
  int IsFree() const;         // the free-article test (is_free)
  // Yes/no fields (type 5): "Ja  " when the value read as an integer is not 0, else
  // "Nein"; other types: the value itself (null without a buffer).
  const char* GetText() const;
  // Removes trailing blanks from the value in place; answers it.
  char* RTrim();

  using DBFieldBase::TypeCompare;
  // Two value texts compared as this field's type: numbers and yes/no as decimal
  // numbers, dates as "%d.%m.%Y" dates, others byte by byte.
  result_compare TypeCompare(const char* first, const char* second) const;
  // The plausibility check against the bounds (empty bounds are no bounds): 0 passes,
  // -1 fails. Hidden fields pass unless flag P or A is set. A date field's valid date is
  // written back in its normal form.
  int PlCheck(const char* minimum, const char* maximum);
  // The same against the stored plausibility text "min\max".
  int PlCheck();

 private:
  // Texts shorter than this go through Copy(const DField&)'s inline copy.
  static constexpr std::size_t kShortTextCopy = 16;
  // Copy(const DField&) for the rest.
  char* CopyFromField(const DField& other);

  FieldExtension* FindExtension(std::int32_t kind) const;
  // Puts a new node at the front of the list; answers it.
  // REQUIRES: the field-storage lock is held.
  template <typename T>
  T* AddExtension(T* node) {
    node->next_ = extensions_;
    extensions_ = node;
    return node;
  }
  bool PlCheckSkips() const;

  std::uint32_t flags_ = 0;
  std::int32_t vp_ = 0;
  std::int32_t hp_ = 0;
  FieldExtension* extensions_ = nullptr;  // guarded by FieldStorageLock()
  // False while no data item is bound, so that UpdateControl, run at every change of the
  // value, need not take the lock and search the extensions to find none. Set under the
  // lock; read without it by the value's thread.
  std::atomic<bool> itemBound_{false};
  CString bezeichnung_;
};
