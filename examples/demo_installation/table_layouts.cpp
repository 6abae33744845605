// Layouts of "AA" and "US" and their definition files.
#include "examples/demo_installation/table_layouts.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/docs/db_doc_table.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtdb/fields/qvtkey.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"

namespace demo {
namespace {

constexpr std::int32_t kNumber = 0;
constexpr std::int32_t kText = 8;
constexpr std::int32_t kDate = 10;
// The designer's "Random" organisation: records of fixed length.
constexpr std::int32_t kOrganisationRandom = 1;

// Fills the fields of one record type in the order of columns and leaves the document switched
// back to record type 0. Columns count from 0 but the document's fields from 1, so columns[0]
// becomes Field(1).
void FillDefinitionFields(QVTDBDoc& doc, int type, const std::vector<Column>& columns) {
  const auto count = static_cast<std::int32_t>(columns.size());
  doc.AllocFields(type, count);
  // Field() takes only a field number, so the record type has to be selected before the loop.
  doc.SetRecType(type);
  for (std::int32_t i = 0; i < count; ++i) {
    const Column& column = columns[static_cast<std::size_t>(i)];
    doc.Field(i + 1).SetAll(nullptr, column.label, nullptr, nullptr, nullptr, column.length, column.type,
                            column.flags, 1, i + 1, nullptr, 0, column.symbol);
    if (column.reference != nullptr) doc.Field(i + 1).Texts().SetVerweisSymbol(column.reference);
  }
  doc.SetRecType(0);
}

// "aajob+aaapp\r\naaapp,I": the key paths by symbols, one line each, with the attribute
// letters of the key's own flags, as the designer builds the key paths from this text.
std::string KeyTextOf(const TableLayout& layout) {
  // For the application list, the fields {1, 2, 4, 3} give "aajob+aaapp+aagfl+aasubjob", and {2,
  // 4} with kKeyIgnoreCase gives "aaapp+aagfl,I" on the second line. A layout without key paths
  // gives an empty text.
  std::string text;
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    if (k > 0) text += "\r\n";
    for (std::size_t j = 0; j < layout.keys[k].fields.size(); ++j) {
      if (j > 0) text += "+";
      // Key fields count from 1, hence the - 1; each number must lie between 1 and the number of
      // columns.
      text += layout.columns[static_cast<std::size_t>(layout.keys[k].fields[j] - 1)].symbol;
    }
    // The letters are collected first so that the comma appears only when there is at least one;
    // both flags together give ",IR".
    std::string attributes;
    if ((layout.keys[k].flags & kKeyIgnoreCase) != 0) attributes += "I";
    if ((layout.keys[k].flags & kKeyDescending) != 0) attributes += "R";
    if (!attributes.empty()) text += "," + attributes;
  }
  return text;
}

}  // namespace

TableLayout CustomerLayout() {
  // The types stand here as bare codes: 0 is kNumber and 8 is kText. CustomerInfoList shows the
  // same three columns by their symbols, so a renamed symbol has to change in both places.
  return TableLayout{"KD",
                     "Kunden",
                     {{"kdnr", "Kundennummer", 6, 0}, {"kdname", "Name", 30, 8}, {"kdort", "Ort", 20, 8}},
                     {{{1}, 0}, {{2}, kKeyIgnoreCase}}};
}

TableLayout FormParameterLayout() {
  // "R\xFC" is split before "ckseite" because the c would count as another hex digit of the
  // escape; "Papierl\xE4nge" needs no split, as n is no hex digit.
  return TableLayout{
      "FO",
      "Formularparameter",
      {
          {"foname", "Formular", 40, kText},
          {"fodatei", "Datei", 40, kText},
          {"foorand", "Rand oben", 4, kNumber},
          {"fourand", "Rand unten", 4, kNumber},
          {"folrand", "Rand links", 4, kNumber},
          {"forrand", "Rand rechts", 4, kNumber},
          {"foorient", "Ausrichtung", 1, kNumber},
          {"folaenge", "Papierl\xE4nge", 5, kNumber},
          {"fobreite", "Papierbreite", 5, kNumber},
          {"foprinter", "Drucker", 40, kText},
          {"fotyp", "Papierart", 3, kNumber},
          {"fobackw", "R\xFC" "ckseite", 1, kNumber},
          {"fokopf", "Kopf", 40, kText},
          {"fokopfor", "Kopf Rand oben", 4, kNumber},
          {"fokopfur", "Kopf Rand unten", 4, kNumber},
          {"fokopflr", "Kopf Rand links", 4, kNumber},
          {"fokopfrr", "Kopf Rand rechts", 4, kNumber},
          {"fotyptext", "Papierart Text", 30, kText},
          {"foorienttext", "Ausrichtung Text", 30, kText},
          {"foeinzug", "Einzug", 3, kNumber},
          {"foeinzugtext", "Einzug Text", 30, kText},
          {"foquality", "Qualit\xE4t", 3, kNumber},
          {"foqualitytext", "Qualit\xE4t Text", 30, kText},
          {"foppdefault", "Vorschau Vorgabe", 1, kNumber},
          {"foppon", "Vorschau ein", 1, kNumber},
          {"foppoff", "Vorschau aus", 1, kNumber},
      },
      {{{1}, 0}},
  };
}

TableLayout ApplicationListLayout() {
  // The key paths name columns by position, in key order: {1, 2, 4, 3} puts the program (column 4)
  // before the sub-job (column 3). Inserting a column in the middle shifts these numbers, so the
  // key paths must then be adapted.
  return TableLayout{
      "AA",
      "Anwendungsliste",
      {
          {"aajob", "Job", 3, kNumber},
          {"aaapp", "Anwendung", 8, kText},
          {"aasubjob", "Unterjob", 3, kNumber},
          {"aagfl", "Programm", 60, kText},
          {"aaname", "Name", 40, kText},
          {"aaform", "Formular", 200, kText},
          {"aagruppe", "Gruppe", 2, kNumber},
          {"aalevel", "Level", 1, kNumber},
          {"aakomment", "Kommentar", 60, kText},
          {"aaaender", "Ge\xE4ndert", 10, kDate},
          {"aauser", "Benutzer", 3, kText},
          {"aashortcutid", "Kurzwahl", 4, kNumber},
      },
      {{{1, 2, 4, 3}, 0}, {{2, 4}, kKeyIgnoreCase}},
  };
}

// The width sets only the length of the second column; the key path and the other columns do not
// depend on it.
TableLayout UserTableLayout(std::int32_t passwordWidth) {
  return TableLayout{
      "US",
      "Benutzer",
      {
          {"usid", "Kennung", 8, kText},
          {"uspasswort", "Kennwort", passwordWidth, kText},
          {"usname", "Name", 20, kText},
          {"uslevel", "Level", 10, kText},
          {"ususernr", "Nummer", 3, kNumber},
          {"uspreview", "Vorschau", 1, kNumber},
          {"usconfirmexit", "Ende best\xE4tigen", 1, kNumber},
          {"usstatusbar", "Statuszeile", 1, kNumber},
          {"ustoolbar", "Werkzeugleiste", 1, kNumber},
          {"usshowhits", "Treffer zeigen", 1, kNumber},
          {"usviewnavi", "Navigation", 1, kNumber},
          {"usnavifix", "Navigation fest", 1, kNumber},
          {"ussavesettings", "Einstellungen sichern", 1, kNumber},
          {"usconfirmspooldelete", "Spool l\xF6schen best\xE4tigen", 1, kNumber},
          {"uszeichen", "Zeichen", 15, kText},
          {"ussachbearb", "Sachbearbeiter", 25, kText},
          {"usdurchwahl", "Durchwahl", 5, kText},
          {"usmailident", "Mail", 40, kText},
          {"usabteilung", "Abteilung", 15, kText},
          {"ushomedir", "Ordner", 40, kText},
      },
      {{{1}, 0}},
  };
}

// Fills a designer document from the layout, has its table object built, serialises it into memory
// and writes that image in one go. The fields are filled before the table is built, since the key
// text refers to them by symbol. The output file is opened last, so an error in an earlier step
// leaves an existing definition file untouched.
void WriteTableDefinition(const TableLayout& layout, const std::string& formFolder) {
  QVTDBDoc doc;
  doc.SetDesignerDocument(true);
  std::string shortName = layout.shortName;
  // The cast matters because tolower is undefined for negative char values other than EOF. "AA"
  // becomes "aa" inside the document, while the file name below keeps the upper case of the
  // layout.
  for (char& c : shortName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  doc.SetShortName(shortName.c_str());
  doc.SetTableName(shortName);
  doc.SetTitle(layout.title);
  // The texts as typed into the designer's pages, and as its generation keeps them.
  const CString tables = layout.tablesText.empty() ? CString(shortName) : CString(layout.tablesText);
  // A layout without a set text uses its own short name, so the application list gets "aa" here.
  doc.Setup().SetTablesTextEdited(tables);
  doc.Setup().SetTablesText(EffectiveTableList(tables));
  doc.Setup().SetSpecialTextEdited(layout.specialText);
  doc.Setup().SetSpecialText(layout.specialText);
  const CString keyText = KeyTextOf(layout);
  doc.Setup().SetKeyTextEdited(keyText);
  const auto keyCount = static_cast<std::int32_t>(layout.keys.size());
  // With ownKeys 0 every key path counts as the table's own, two of two for the customers. A table
  // without key paths still passes 1, from max(0, 1).
  doc.Setup().SetKeys(keyCount, layout.ownKeys > 0 ? layout.ownKeys : std::max(keyCount, 1), keyText);
  // Records of fixed length ("Random"), found by their keys or, without keys, by position.
  doc.Setup().SetFileSettings(0, 0, kOrganisationRandom, 0, 0, layout.chained ? 1 : 0);
  doc.Setup().SetAppSettings(0, layout.noReference ? 1 : 0);
  // The record type count is raised before type 1 is filled. FillDefinitionFields then switches
  // back to type 0, which the main columns use.
  if (!layout.textColumns.empty()) {
    doc.SetRecTypeCount(1);
    FillDefinitionFields(doc, 1, layout.textColumns);
  }
  FillDefinitionFields(doc, 0, layout.columns);
  // The table object as the designer builds it on every save.
  BuildDefinitionTable(doc, keyText, [&layout](const CString& finding) {
    // A finding becomes an exception that names the table, so a definition with findings is not
    // written.
    throw QVTError((std::string(layout.shortName) + ".DB: " + finding).c_str());
  });
  // A count of 0 leaves the one the document has by now; another value replaces it, which is why
  // this follows the table build.
  if (layout.fileCount != 0) doc.Setup().SetFileCount(layout.fileCount);
  if (!layout.extendedName.empty()) {
    // Changes the names in the built table object itself, so it has to come after
    // BuildDefinitionTable.
    TableDefinition& definition = doc.GetTable()->Definition();
    definition.SetNames(SString(doc.GetTitle().c_str()), SString(shortName.c_str()), SString(layout.extendedName.c_str()));
  }
  doc.Compilation().SetCompiled(true);
  QVTMemFile image;
  {
    // The inner scope destroys the store before the image's data and size are read below.
    persistent_QVTMemFile store(image);
    doc.serialize(store, persistent::storing);
  }
  const std::string path = formFolder + "/" + layout.shortName + ".DB";
  // The image is raw bytes, so binary mode is needed to keep line-end bytes from being translated
  // on Windows.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  if (!out.good()) throw std::runtime_error("cannot write " + path);
}

}  // namespace demo
