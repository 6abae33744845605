// The items of update rules (".up"): groups (CUPGroup), update data items (CUPData) with
// the code an update run calls for each admitted record, and labels (CUPLabel). The update
// rule document (up_doc.h) owns them.
//
// Stored layout (base part first; text mode frames each class block with its name line
// and "End " plus the name; "0" is a reserved integer written as 0 and ignored):
//   CUPItem   ObjID, symbol, name, further number, access level, program group,
//             condition, flags, further text, 0
//   CUPGroup  first text, group code, 0 four times
//   CUPData   code, 0 four times
//   CUPLabel  label text, 0
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/store/persistent.h"

namespace dvrun {
class MacMacro;
}
class CSearchDoc;

class QVTAPPL_API CUPItem : public persistent {
 public:
  QVT_STORED_CLASS(CUPItem)

  static constexpr std::int32_t kGroup = 1;
  static constexpr std::int32_t kData = 2;
  static constexpr std::int32_t kLabel = 3;
  static constexpr std::int32_t kDisabled = 512;

  CUPItem() = default;
  ~CUPItem() override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  virtual const char* StandardSymbol() const;  // "upitem"
  virtual void SetSymbol(const CString& symbol) { symbol_ = symbol; }
  // The item's code; one shared empty text here.
  virtual const CString& GetCalc() const;
  virtual void SetCalc(const CString&) {}
  virtual const char* ItemName() const;  // "UPItem"
  virtual void Calculate(dvrun::MacMacro*) {}
  virtual const CString& GetName() const { return name_; }
  virtual void SetName(const CString& name) { name_ = name; }
  virtual bool SearchData(const CSearchDoc& search) const;

  std::int32_t ObjID() const { return objId_; }
  const CString& GetSymbol() const { return symbol_; }
  bool Is(std::int32_t bits) const { return (flags_ & bits) != 0; }
  void SetFlag(std::int32_t bits) { flags_ |= bits; }
  void ResetFlag(std::int32_t bits) { flags_ &= ~bits; }
  std::int32_t GetFlags() const { return flags_; }
  const CString& GetCondition() const { return condition_; }
  void SetCondition(const CString& text) { condition_ = text; }
  std::int32_t GetAccessLevel() const { return accessLevel_; }
  void SetAccessLevel(std::int32_t level) { accessLevel_ = level; }
  std::int32_t GetProgramGroup() const { return programGroup_; }
  void SetProgramGroup(std::int32_t group) { programGroup_ = group; }
  std::int32_t GetFurtherNumber() const { return furtherNumber_; }
  void SetFurtherNumber(std::int32_t n) { furtherNumber_ = n; }
  const CString& GetFurtherText() const { return furtherText_; }
  void SetFurtherText(const CString& text) { furtherText_ = text; }

 protected:
  explicit CUPItem(std::int32_t objId) : objId_(objId) {}
  static bool SearchIn(const CSearchDoc& search, std::uint32_t flag, const CString& text);

 private:
  std::int32_t objId_ = 0;
  CString symbol_;
  CString name_;
  std::int32_t furtherNumber_ = 0;
  std::int32_t flags_ = 0;
  std::int32_t accessLevel_ = 0;
  std::int32_t programGroup_ = 0;
  CString condition_;
  CString furtherText_;
};

class QVTAPPL_API CUPGroup : public CUPItem {
 public:
  QVT_STORED_CLASS(CUPGroup)

  CUPGroup();
  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "bugroup"
  const char* ItemName() const override;        // "Gruppe"
  bool SearchData(const CSearchDoc& search) const override;
  // One shared empty text.
  virtual const CString& GetVerweis() const;

  const CString& GetFirstText() const { return firstText_; }
  void SetFirstText(const CString& text) { firstText_ = text; }
  const CString& GetGroupCode() const { return groupCode_; }
  void SetGroupCode(const CString& code) { groupCode_ = code; }

 private:
  CString firstText_;
  CString groupCode_;
};

class QVTAPPL_API CUPData : public CUPItem {
 public:
  QVT_STORED_CLASS(CUPData)

  CUPData();
  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "updata"
  const char* ItemName() const override;        // "Update"
  const CString& GetCalc() const override { return code_; }
  void SetCalc(const CString& code) override { code_ = code; }
  bool SearchData(const CSearchDoc& search) const override;
  using CUPItem::Calculate;
  // Runs the "@ONDATA" entry when there is one; the flag is not used.
  void Calculate(dvrun::MacMacro* program, int flag);

  std::uint32_t DataEntry() const { return dataEntry_; }
  void SetDataEntry(std::uint32_t entry) { dataEntry_ = entry; }

 private:
  CString code_;
  std::uint32_t dataEntry_ = 0;
};

class QVTAPPL_API CUPLabel : public CUPItem {
 public:
  QVT_STORED_CLASS(CUPLabel)

  CUPLabel();
  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "uplabel"
  const char* ItemName() const override;        // "Label"
  bool SearchData(const CSearchDoc& search) const override;

  const CString& GetLabel() const { return label_; }
  void SetLabel(const CString& text) { label_ = text; }

 private:
  CString label_;
};
