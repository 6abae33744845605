/*
 * Holds the demo's German help texts in a constant table and writes each entry as a complete HTML
 * file into the subfolder "Hilfe". An entry supplies only the file name, the title and the inner
 * HTML; the writer puts the same head and closing tags around each body. A further page therefore
 * needs just another table row, with no change to the writing loop.
 */
#include "examples/demo_installation/help_pages.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace demo {
namespace {

struct HelpPage {
  const char* file;
  // Goes into the title element without escaping, so a title with & or < has to be written with
  // HTML entities.
  const char* title;
  const char* body;  // UTF-8 HTML
};

// The topics: HID_CONTENTS (the program), HID_BASEABRUF (a mask's key entry),
// HID_POSABRUF (its lines).
constexpr HelpPage kPagesUtf8[] = {
    {"QVT.htm", "Hilfe zur Demo",
     "<h2 id=\"HID_CONTENTS\">Die Demo-Installation</h2>\n"
     "<p>Die Anwendungen der Demo öffnen Sie mit <b>Anwendung, Öffnen</b> (Strg+O) oder im "
     "Navigationsfenster:</p>\n"
     "<ul><li><b>Kunden</b>: Kundennummer, Name und Ort; <b>Listen, Kundenliste</b> zeigt alle Kunden.</li>\n"
     "<li><b>Artikel</b>: Artikelnummer, Bezeichnung, Preis, Steuerschlüssel und Bestand.</li>\n"
     "<li><b>Belege</b>: Rechnungen schreiben (Reiter <b>1-Rechnung</b>).</li></ul>\n"
     "<p>Die Funktionstasten stehen in der Leiste am unteren Rand jedes Fensters; F1 zeigt die Hilfe "
     "zu dem Fenster, in dem Sie arbeiten.</p>\n"},
    {"kd.htm", "Kunden",
     "<h2 id=\"HID_BASEABRUF\">Kunden</h2>\n"
     "<p>Geben Sie eine Kundennummer ein und lesen Sie den Kunden mit Enter; mit <b>INFO</b> "
     "suchen Sie einen Kunden nach Nummer oder Name. <b>SPEIC</b> speichert Name und Ort.</p>\n"},
    {"ar.htm", "Artikel",
     "<h2 id=\"HID_BASEABRUF\">Artikel</h2>\n"
     "<p>Ein Artikel hat eine Nummer, eine Bezeichnung, einen Preis, einen Steuerschlüssel "
     "und einen Bestand, den jede gespeicherte Rechnung mindert.</p>\n"},
    {"bk.htm", "Belege",
     "<h2 id=\"HID_BASEABRUF\">Belege</h2>\n"
     "<p>Im Reiter <b>1-Rechnung</b> beginnt F2 eine neue Rechnung mit der nächsten Nummer. "
     "Tragen Sie den Kunden und seine Anschrift ein, mit <b>POS.</b> folgen die Positionen, "
     "<b>OK</b> speichert, druckt und bucht die Rechnung.</p>\n"
     "<h2 id=\"HID_POSABRUF\">Positionen</h2>\n"
     "<p>Eine Position beginnt mit der Artikelnummer (F4 zeigt die Artikel); Menge und Preis "
     "ergeben den Betrag. <b>L</b> übernimmt die "
     "Positionen eines anderen Belegs, den Sie im Schlüsseleditor wählen.</p>\n"},
};

}  // namespace

void WriteHelpPages(const std::string& mainFolder) {
  const std::filesystem::path folder = std::filesystem::path(mainFolder) / "Hilfe";
  // Creates missing parent folders too and accepts a folder that already exists, so a second run
  // into the same place goes on.
  std::filesystem::create_directories(folder);
  for (const HelpPage& page : kPagesUtf8) {
    // Binary mode keeps the plain \n of the texts on Windows too; trunc replaces a page left by an
    // earlier run.
    std::ofstream out(folder / page.file, std::ios::binary | std::ios::trunc);
    out << "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>" << page.title
        << "</title></head>\n<body>\n"
        << page.body << "</body></html>\n";
    // A failed open shows here as well, since it sets the fail bit. Pages written before the
    // failing one stay in the folder.
    if (!out.good()) throw std::runtime_error("cannot write " + (folder / page.file).string());
  }
}

}  // namespace demo
