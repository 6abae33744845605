// The row sheets of the rule windows. Booking and output rules: "Gruppe" (booking or
// output group), one "Bedingungen" page per trigger the document's trigger table knows,
// "Feld" and "Makros"/"Makro" for data rows, the comment page last. Update rules:
// "Allgemein" for every row, "Makro" for data rows, the comment page last. Formulas that
// open empty show the row's symbol followed by "=" and are stored empty when left so.
#pragma once

#include <array>
#include <memory>

#include "Morv/ui/pages/data_pages.h"
#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtappl/rules/bu_items.h"
#include "Qvtappl/rules/up_items.h"

class QAbstractButton;

namespace morvpages {

// The check boxes of some bits of a flag word.
struct FlagBoxes {
  void Add(QCheckBox* box, std::int32_t bit) { boxes.push_back({box, bit}); }
  // flags with the bits of mask cleared and the checked ones set.
  std::int32_t Apply(std::int32_t flags, std::int32_t mask) const;
  std::vector<std::pair<QCheckBox*, std::int32_t>> boxes;
};

class CBUGroupPage : public ItemPage {
 public:
  explicit CBUGroupPage(CBUGroup& group);
  void Store() override;

 private:
  CBUGroup& group_;
  QLineEdit* symbol_;
  QLineEdit* table_;
  QLineEdit* keys_;
  QLineEdit* condition_;
  FlagBoxes flags_;
};

class CPSGroupPage : public ItemPage {
 public:
  explicit CPSGroupPage(CBUGroup& group);
  void Store() override;

 private:
  CBUGroup& group_;
  QLineEdit* symbol_;
  QLineEdit* table_;
  QLineEdit* condition_;
  FlagBoxes flags_;
};

// The page of one trigger slot: its condition flag and text.
class CBUGroupPage2 : public ItemPage {
 public:
  CBUGroupPage2(CBUGroup& group, int slot, const CString& triggerName);
  void Store() override;

 private:
  CBUGroup& group_;
  int slot_;
  QCheckBox* on_;
  ScriptText* code_;
};

// "Feld" of booking data (with the Storno bits) and output data (with the field id).
class RuleDataPage : public ItemPage {
 public:
  QString Check() const override;
  void Store() override;
  // The field chooser's answer: code 4361 takes the field's length, type and symbol.
  void OnFieldChosen(int code, const DField* field);

 protected:
  // tables: the application's tables "Ändern" offers.
  RuleDataPage(const QString& objectName, CBUValueItem& item, std::vector<morvui::FieldTable> tables);

 private:
  CBUValueItem& item_;
  std::vector<morvui::FieldTable> tables_;
  QLineEdit* symbol_;
  QLineEdit* reference_;
  TypeCombo type_;
  QLineEdit* length_;
  QLineEdit* typeName_;
  QLineEdit* condition_;
  FlagBoxes reversal_;       // booking rows
  QLineEdit* fieldId_ = nullptr;  // output rows
};

class CBUDataPage : public RuleDataPage {
 public:
  CBUDataPage(CBUData& item, std::vector<morvui::FieldTable> tables)
      : RuleDataPage(QStringLiteral("CBUDataPage"), item, std::move(tables)) {}
};

class CPSDataPage : public RuleDataPage {
 public:
  CPSDataPage(CPSData& item, std::vector<morvui::FieldTable> tables)
      : RuleDataPage(QStringLiteral("CPSDataPage"), item, std::move(tables)) {}
};

// "Makros": the formula and the reversal formula. With Auto-Storno the reversal opens
// rebuilt from the formula, so it never shows a stale one.
class CBUDataPage2 : public ItemPage {
 public:
  explicit CBUDataPage2(CBUData& item);
  void Store() override;

 private:
  CBUData& item_;
  CString skeleton_;
  ScriptText* formula_;
  ScriptText* reversal_;
};

// "Makro" of output data and update data: the row's code text.
class RuleCodePage : public ItemPage {
 public:
  RuleCodePage(const QString& objectName, const QString& caption, const CString& symbol, const CString& code,
               std::function<void(const CString&)> store);
  void Store() override;

 private:
  CString skeleton_;
  ScriptText* code_;
  std::function<void(const CString&)> store_;
};

class CUPItemPage : public ItemPage {
 public:
  explicit CUPItemPage(CUPItem& item);
  QString Check() const override;
  void Store() override;

 private:
  CUPItem& item_;
  QLineEdit* symbol_;
  QLineEdit* description_;
  QLineEdit* accessLevel_;
  QLineEdit* programGroup_;
  QLineEdit* condition_;
};

// The caption of a trigger slot's page (strings 1180 to 1188).
QString TriggerPageCaption(int slot);

// "Eigenschaften für <symbol>" of a booking or output rule row; tables feed the data
// page's field chooser.
std::unique_ptr<CPrintPropSheet> BuildRuleRowSheet(const QVTBUDoc& doc, CBUItem& item,
                                                   std::vector<morvui::FieldTable> tables = {},
                                                   QWidget* parent = nullptr);
// "Eigenschaften für <symbol>" of an update rule row.
std::unique_ptr<CPrintPropSheet> BuildUpdateRowSheet(CUPItem& item, QWidget* parent = nullptr);

}  // namespace morvpages
