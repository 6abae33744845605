// The pages of the document sheet: "Formular" (forms and info lists) or
// "Bildschirmmaske" (masks), "Makros" (hooks), "Globale Variable", "Registrierung",
// "Gruppen" and, for masks with a positions group, "Positionen".
#pragma once

#include "Morv/ui/pages/group_pages.h"
#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Qvtappl/forms/print_doc.h"

namespace morvpages {

// Check boxes of the four default data format bits ("Datenfeldvorgaben").
struct FormatBoxes {
  FormatBoxes(QWidget* parent, std::int32_t format);
  std::int32_t Apply(std::int32_t format) const;
  std::vector<QCheckBox*> boxes;
};

class CFormProperties : public ItemPage {
 public:
  explicit CFormProperties(QVTPrintDoc& doc);
  void Store() override;

 private:
  QVTPrintDoc& doc_;
  QLineEdit* title_;
  QLineEdit* template_;
  QCheckBox* onDate_;
  QLineEdit* dateField_;
  QCheckBox* onMonth_;
  QLineEdit* monthField_;
  ScriptText* selections_;
  ScriptText* condition_;
  QLineEdit* search_;
  QLineEdit* sortField_;
  FormatBoxes format_;
  QCheckBox* assignApp_;
  QCheckBox* autoSort_;
  QCheckBox* noOutput_;
  QCheckBox* traceLog_;
};

class CMaskProperties : public ItemPage {
 public:
  explicit CMaskProperties(QVTPrintDoc& doc);
  QString Check() const override;
  void Store() override;

 private:
  QVTPrintDoc& doc_;
  QLineEdit* title_;
  QLineEdit* helpId_;
  QLineEdit* htmlHelpId_;
  FormatBoxes format_;
  QCheckBox* assignApp_;
};

// A page of one multi-line document text.
class DocumentTextPage : public ItemPage {
 public:
  DocumentTextPage(const QString& objectName, const QString& caption, const QString& frame, const CString& text,
                   std::function<void(const CString&)> store);
  void Store() override;
  bool Changed() const;

 private:
  ScriptText* text_;
  CString original_;
  std::function<void(const CString&)> store_;
};

struct DocumentSheetContext {
  bool mask = false;
  // The sheet's caption after "Eigenschaften für ".
  QString documentTitle;
  OpenObjectSheet openObject;
};

std::unique_ptr<CPrintPropSheet> BuildDocumentSheet(QVTPrintDoc& doc, const DocumentSheetContext& context,
                                                    QWidget* parent = nullptr);

}  // namespace morvpages
