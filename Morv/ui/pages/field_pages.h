// The sheet of an application field: "Datenfeld" (symbol, type, length, type name),
// "Anwendung" (label, reference, flag letters, bounds, formula, condition) and the
// comment page. The field is touched only on OK, after every page accepted its values.
#pragma once

#include <memory>

#include "Morv/ui/pages/data_pages.h"
#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/print_prop_sheet.h"

class DField;

namespace morvpages {

class CDBFieldProps : public ItemPage {
 public:
  explicit CDBFieldProps(DField& field);
  QString Check() const override;
  void Store() override;

 protected:
  // The type is selected by its name again whenever the page comes up, so a type the
  // list renamed meanwhile still shows.
  void showEvent(QShowEvent* event) override;

 private:
  DField& field_;
  QLineEdit* symbol_;
  TypeCombo type_;
  QLineEdit* length_;
  QLineEdit* typeName_;
};

class CDFieldProps : public ItemPage {
 public:
  explicit CDFieldProps(DField& field);
  void Store() override;

 private:
  DField& field_;
  CString formulaSkeleton_;
  QLineEdit* label_;
  QLineEdit* reference_;
  QLineEdit* flags_;
  QLineEdit* minimum_;
  QLineEdit* maximum_;
  ScriptText* formula_;
  QLineEdit* condition_;
};

// A comment page over any text: "Kommentar" with its frame "Kommentare".
class TextCommentPage : public ItemPage {
 public:
  TextCommentPage(const CString& text, std::function<void(const CString&)> store);
  void Store() override;

 private:
  ScriptText* comment_;
  std::function<void(const CString&)> store_;
};

// "Eigenschaften für <symbol>" with the three pages.
std::unique_ptr<CPrintPropSheet> BuildFieldSheet(DField& field, QWidget* parent = nullptr);

}  // namespace morvpages
