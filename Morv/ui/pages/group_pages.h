// The pages of groups in the item sheet: "Felder" (the group's items in order, to reorder
// and delete), "Steuerung" (print control bits, order, kind, template), "Makros" (the
// group's script texts) and, in form views, "Gruppe" (group change fields and condition).
// The document sheet's "Gruppen" page lists the document's groups the same way.
#pragma once

#include <QListWidget>
#include <functional>
#include <vector>

#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"

class QRadioButton;

namespace morvpages {

// Opens the own sheet of a listed object; true when it was confirmed.
using OpenObjectSheet = std::function<bool(CPrintItem& object)>;

// A list of symbols with UP/UPEND/DOWN/DOWNEND, "&Löschen" and "Eigenschaften".
class SymbolListPage : public ItemPage {
 public:
  SymbolListPage(const QString& objectName, const QString& caption, const std::vector<CString>& symbols);
  std::vector<CString> Symbols() const;
  QListWidget* List() const { return list_; }

  void Up();
  void UpEnd();
  void Down();
  void DownEnd();
  void DeleteCaret();

 protected:
  // The object of a symbol, null when there is none.
  virtual CPrintItem* Find(const CString& symbol) = 0;
  void SetOpenObject(OpenObjectSheet open) { openObject_ = std::move(open); }

 private:
  struct Entry {
    QString text;
    bool selected;
  };
  std::vector<Entry> Entries() const;
  void Show(const std::vector<Entry>& entries);
  void OpenSelected();

  QListWidget* list_;
  QPushButton* properties_;
  OpenObjectSheet openObject_;
};

class CPrintGroupProp : public SymbolListPage {
 public:
  CPrintGroupProp(CPrintGroup& group, OpenObjectSheet open);
  QString Check() const override;
  void Store() override;

 protected:
  CPrintItem* Find(const CString& symbol) override { return group_.FindSymbol(symbol); }

 private:
  CPrintGroup& group_;
};

class CGroupPropPage : public SymbolListPage {
 public:
  CGroupPropPage(QVTPrintDoc& doc, OpenObjectSheet open);
  QString Check() const override;
  void Store() override;

 protected:
  CPrintItem* Find(const CString& symbol) override;

 private:
  QVTPrintDoc& doc_;
  std::vector<std::int32_t> heights_;  // per group in document order, when the page opened
};

class CPrintGroupProp4 : public ItemPage {
 public:
  explicit CPrintGroupProp4(CPrintGroup& group);
  QString Check() const override;
  void Store() override;

 private:
  CPrintGroup& group_;
  std::vector<std::pair<QAbstractButton*, std::uint32_t>> bits_;
  QLineEdit* order_;
  QLineEdit* kind_;
  QLineEdit* template_;
};

class CPrintGroupProp2 : public ItemPage {
 public:
  explicit CPrintGroupProp2(CPrintGroup& group);
  void Store() override;

 private:
  CPrintGroup& group_;
  ScriptText* init_;
  ScriptText* record_;
  ScriptText* end_;
  ScriptText* data_;
};

class CPrintGroupProp3 : public ItemPage {
 public:
  CPrintGroupProp3(CPrintGroup& group, std::vector<morvui::FieldTable> tables);
  void Store() override;
  // The field chooser's answer: code 4361 appends the field's symbol.
  void OnFieldChosen(int code, const DField* field);

 private:
  CPrintGroup& group_;
  std::vector<morvui::FieldTable> tables_;
  CString skeleton_;
  QListWidget* fields_;
  QRadioButton* atStart_;
  QRadioButton* atEnd_;
  QCheckBox* pageNumber_;
  QCheckBox* endInvisible_;
  ScriptText* condition_;
};

}  // namespace morvpages
