// The document sheets of the grid documents. Applications: "Allgemein" (title, short and
// table name of at most two characters, main key, tables and special fields), the hook and
// global pages, "Tabelle" (file type, block sizes, file mode, flags, key text with its
// "Zufügen" list) and the registration page. Booking rules: "Allgemein", hooks, globals;
// output rules: "Schnittstelle" and the same pages plus registration; update rules their
// "Allgemein" with the query settings and the same three pages.
#pragma once

#include <QString>
#include <memory>

#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtappl/rules/up_doc.h"

class QComboBox;
class QPushButton;

namespace morvpages {

// The class library's message for a text longer than `limit` characters.
QString LengthMessage(int limit);

class CDBPropPage : public ItemPage {
 public:
  explicit CDBPropPage(QVTDBDoc& doc);
  QString Check() const override;
  void Store() override;

 private:
  QVTDBDoc& doc_;
  QLineEdit* title_;
  QLineEdit* shortName_;
  QLineEdit* tableName_;
  QLineEdit* mainKeys_;
  ScriptText* tables_;
  ScriptText* specialFields_;
};

class CDBDPropPage : public ItemPage {
 public:
  explicit CDBDPropPage(QVTDBDoc& doc);
  void Store() override;
  // The symbols "Zufügen" offers: the current record type's fields from the second on,
  // without those that take no room in the table.
  std::vector<CString> KeySymbols();
  // "Zufügen": the chosen symbol and a line break appended to the key text.
  void AddKeySymbol();

 private:
  QVTDBDoc& doc_;
  QComboBox* fileType_;
  QComboBox* blockSize_;
  QComboBox* indexBlock_;
  QComboBox* fileMode_;
  QCheckBox* encrypted_;
  QCheckBox* chaining_;
  QCheckBox* previousGeneration_;
  ScriptText* keys_;
};

class CBUPropPage : public ItemPage {
 public:
  explicit CBUPropPage(QVTBUDoc& doc);
  void Store() override;

 private:
  QVTBUDoc& doc_;
  QLineEdit* shortName_;
  QLineEdit* title_;
};

// "Schnittstelle" of output rules and "Allgemein" of update rules: the query settings.
// Only the output rule couples the two query boxes (checking one clears the other).
template <class Doc>
class QueryPropPage : public ItemPage {
 public:
  QueryPropPage(Doc& doc, bool output);
  void Store() override;

 private:
  Doc& doc_;
  QCheckBox* onDate_;
  QLineEdit* dateField_;
  QCheckBox* onMonth_;
  QLineEdit* monthField_;
  ScriptText* selections_;
  ScriptText* condition_;
  QLineEdit* search_;
  QLineEdit* sortField_;
  QLineEdit* title_;
  QLineEdit* shortName_;
  QLineEdit* configuration_ = nullptr;
};

using CPSPropPage = QueryPropPage<QVTBUDoc>;
using CUPPropPage = QueryPropPage<QVTUPDoc>;

// "Eigenschaften für <title>" of each document kind.
std::unique_ptr<CPrintPropSheet> BuildApplicationDocumentSheet(QVTDBDoc& doc, const QString& title,
                                                               QWidget* parent = nullptr);
std::unique_ptr<CPrintPropSheet> BuildRuleDocumentSheet(QVTBUDoc& doc, const QString& title,
                                                        QWidget* parent = nullptr);
std::unique_ptr<CPrintPropSheet> BuildUpdateDocumentSheet(QVTUPDoc& doc, const QString& title,
                                                          QWidget* parent = nullptr);

}  // namespace morvpages
