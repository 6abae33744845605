// Layouts of "DP", "PA", "BK" and "BP".
#include "examples/demo_installation/document_layouts.h"

#include <string>
#include <vector>

namespace demo {
namespace {

constexpr std::int32_t kDocNumber = 0;
constexpr std::int32_t kDocAmount = 2;  // a number with two decimals
constexpr std::int32_t kDocText = 8;
// An article's number is the key a line is keyed with.
constexpr std::int32_t kArticleKeyLength = 10;

// Field flags: a total of the position lines, a value of the first position.
constexpr std::uint32_t kTotal = 0x1;
constexpr std::uint32_t kFirstPosition = 0x200;
// The key goes on with the next field; on a text line's text, the text goes on in the
// next text field (a text of several lines).
constexpr std::uint32_t kKeyGoesOn = 0x10;
constexpr std::uint32_t kTextGoesOn = 0x10;

// The document parameters after the key, in binding order: texts, the one amount and
// numbers of three digits.
const char* const kDocumentTexts[] = {"paname", "paaender", "paform", "paforma", "pafaxform", "pafaxforma",
                                      "pasammeltext", "pasortfields", "pamailform", "pamailforma"};
const char* const kDocumentNumbers[] = {
    "padruck", "paspool", "pantextanz", "pabestand", "pamindest", "paspanne", "palos", "pamiwert",
    "paliefer", "paset", "pasetdruck", "pasetload", "parest", "parestfra", "parestpos", "pafreigabe",
    "panabuloe", "paaufruf", "paautojob", "paautolevel", "panabere", "pafeld", "pakusoko", "pasekkey",
    "patermina", "paterminb", "pafertigkz", "paserienkz", "pachargenkz", "patextum", "pazwsummeaus",
    "paeinzelbeleg", "paopos", "palagerort", "paauftrpos", "pasperren", "paautobest", "pafolgeform",
    "palcfirst", "palcsecond", "paaendern", "paloeschen", "paerfassen", "pasperrkz", "pafaxkz",
    "pakonten", "papruefen", "pabelegart", "papreisdifferenz", "pafksperren", "pafasperren", "paautook",
    "paverfuegbar", "pabelegsumme", "paauftragnr", "papreiscalc", "pasperrenachfibu", "pasopreis",
    "pastatistik", "paautosort", "paarsperrkz", "paalterartikel", "paoposcheck", "paspanneb",
    "pakdwechsel", "parestbeleg", "papossuche", "patextlimit", "paleersumme"};

}  // namespace

TableLayout FileParameterLayout() {
  return TableLayout{
      "DP",
      "Dateiparameter",
      {
          {"dpdatei", "Datei", 2, kDocText},
          {"dpbelegnr", "Z\xE4hler", 10, kDocNumber},
          {"dpname", "Name", 30, kDocText},
          {"dpgruppe", "Gruppe", 2, kDocNumber},
          {"dpaendern", "Level \xC4ndern", 1, kDocNumber},
          {"dploeschen", "Level L\xF6schen", 1, kDocNumber},
          {"dperfassen", "Level Erfassen", 1, kDocNumber},
          {"dpfeld", "Schl\xFCssel", 2, kDocNumber},
          {"dpntextanz", "Textzeilen", 3, kDocNumber},
          {"dplevel", "Level", 10, kDocText},
          {"dprestrict", "Einschr\xE4nkung", 2, kDocNumber},
          {"dpcanceledit", "Abbruch", 1, kDocNumber},
      },
      {{{1}, 0}},
  };
}

TableLayout DocumentParameterLayout() {
  TableLayout layout{
      "PA",
      "Belegparameter",
      {
          {"padatei", "Datei", 2, kDocText, kKeyGoesOn},
          {"panr", "Belegfunktion", 2, kDocNumber},
          {"pabelegnr", "Belegnummer", 4, kDocNumber},
          {"paposcount", "Positionen", 10, kDocAmount},
      },
      {{{1, 2}, 0}},
  };
  for (const char* symbol : kDocumentTexts) layout.columns.push_back({symbol, symbol + 2, 40, kDocText});
  for (const char* symbol : kDocumentNumbers) layout.columns.push_back({symbol, symbol + 2, 3, kDocNumber});
  return layout;
}

TableLayout DocumentHeadLayout() {
  TableLayout layout{
      "BK",
      "Belege",
      {
          // The places the document code reads by number: the number (key 1), whether
          // a stored document is edited in its own kind (second) and the document's
          // kind, its function (fourth).
          {"bknr", "Belegnummer", 8, kDocNumber},
          {"bkbearb", "In Bearbeitung", 1, kDocNumber},
          {"bkname", "Kunde", 30, kDocText},
          {"bkart", "Belegart", 2, kDocNumber},
          {"bksumme", "Summe", 12, kDocAmount, kTotal, "bpbetrag"},
          {"bkerste", "Erste Position", 20, kDocText, kFirstPosition, "bpname"},
          // The customer's address.
          {"bkstrasse", "Stra\xDF" "e", 22, kDocText},
          {"bkort", "PLZ Ort", 16, kDocText},
          // The invoice's tax and gross amount, which its totals compute from the nets by
          // tax rate (the fields behind).
          {"bkust", "Umsatzsteuer", 12, kDocAmount},
          {"bkbrutto", "Bruttobetrag", 12, kDocAmount},
          // Net and tax of each rate: 19 % (tax key 1) and 7 % (tax key 2).
          {"bkn19", "Netto 19 %", 12, kDocAmount},
          {"bkust19", "19 % USt", 12, kDocAmount},
          {"bkn7", "Netto 7 %", 12, kDocAmount},
          {"bkust7", "7 % USt", 12, kDocAmount},
      },
      {{{1}, 0}},
  };
  // An invoice is made out to the customer's name in its head, not bound to a record of
  // a reference table.
  layout.noReference = true;
  layout.chained = true;
  // The articles are the set's mask of file identity 5, which documents need.
  layout.tablesText = "bk\r\nbp\r\nar:5";
  layout.specialText = "101,bpart\r\n102,bpmenge\r\n301,bptext\r\n177,bpnr";
  return layout;
}

TableLayout DocumentPositionLayout() {
  TableLayout layout{
      "BP",
      "Belegpositionen",
      {
          {"bpart", "Artikel", kArticleKeyLength, kDocText},
          {"bpnr", "Position", 4, kDocNumber},
          {"bpzeile", "Zeile", 4, kDocNumber},
          {"bpname", "Bezeichnung", 20, kDocText, 0, "arname"},
          {"bpbetrag", "Betrag", 10, kDocAmount},
          {"bpmenge", "Menge", 6, kDocNumber},
          {"bppreis", "Preis", 10, kDocAmount, 0, "arpreis"},
          {"bpsteuer", "Steuerschl\xFCssel", 1, kDocNumber, 0, "arsteuer"},
          // The line's tax by its tax key and its gross amount, which the line check
          // computes; no column of the line window shows them.
          {"bpust", "Umsatzsteuer", 10, kDocAmount},
          {"bpbrutto", "Bruttobetrag", 10, kDocAmount},
      },
      {},
  };
  // A text line holds a text of two lines.
  layout.textColumns = {{"bpmark", "Art", 1, kDocText},
                        {"bptext", "Text", 40, kDocText, kTextGoesOn},
                        {"bptext2", "Text 2", 40, kDocText, kTextGoesOn}};
  layout.chained = true;
  return layout;
}

TableLayout ArticleLayout() {
  return TableLayout{"AR",
                     "Artikel",
                     {{"arnr", "Artikelnummer", kArticleKeyLength, kDocText},
                      {"arname", "Bezeichnung", 30, kDocText},
                      {"arpreis", "Preis", 10, kDocAmount},
                      {"arsteuer", "Steuerschl\xFCssel", 1, kDocNumber},
                      {"arbestand", "Bestand", 8, kDocNumber}},
                     {{{1}, 0}}};
}

void WriteDocumentDefinitions(const std::string& formFolder) {
  for (const TableLayout& layout : {FileParameterLayout(), DocumentParameterLayout(), DocumentHeadLayout(),
                                    DocumentPositionLayout(), ArticleLayout()})
    WriteTableDefinition(layout, formFolder);
}

}  // namespace demo
