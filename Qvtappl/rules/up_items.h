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
#include "Qvtappl/rules/rule_item.h"
#include "Qvtappl/tools/tools_string.h"

namespace dvrun {
class MacMacro;
}

// Kind, symbol, flags, condition and further text are every rule item's (rule_item.h).
class QVTAPPL_API CUPItem : public CRuleItem {
 public:
  QVT_STORED_CLASS(CUPItem)

  CUPItem() = default;
  ~CUPItem() override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  virtual const char* StandardSymbol() const;  // "upitem"
  virtual const char* ItemName() const;        // "UPItem"
  virtual void Calculate(dvrun::MacMacro*) {}
  virtual const CString& GetName() const { return name_; }
  virtual void SetName(const CString& name) { name_ = name; }
  // Symbol, condition and name.
  bool SearchData(const CSearchDoc& search) const override;

  std::int32_t GetAccessLevel() const { return accessLevel_; }
  void SetAccessLevel(std::int32_t level) { accessLevel_ = level; }
  std::int32_t GetProgramGroup() const { return programGroup_; }
  void SetProgramGroup(std::int32_t group) { programGroup_ = group; }
  std::int32_t GetFurtherNumber() const { return furtherNumber_; }
  void SetFurtherNumber(std::int32_t n) { furtherNumber_ = n; }

 protected:
  explicit CUPItem(std::int32_t objId) : CRuleItem(objId) {}

 private:
  CString name_;
  std::int32_t furtherNumber_ = 0;
  std::int32_t accessLevel_ = 0;
  std::int32_t programGroup_ = 0;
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
