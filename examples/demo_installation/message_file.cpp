/*
 * Turns a sparse table of German message texts into a file with one line per number, from 1 up to
 * the highest number in the table. A line's position is its message number, so gaps get a
 * placeholder instead of being left out. The texts go out byte for byte and keep their printf
 * placeholders.
 */
#include "examples/demo_installation/message_file.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace demo {
namespace {

// Number -> format text (1252 bytes; a printf format filled with the caller's arguments).
// All are shown as modal messages (kind 0).
const std::map<int, const char*>& Messages() {
  // A hex escape takes in each hex digit that follows it, so some texts are split into two
  // literals: without the split after \xDF, the e of "er" would be read as part of the code.
  static const std::map<int, const char*> messages = {
      {7, "Der Datensatz (Position %d/%d) in %s ist nicht mehr vorhanden."},
      {11, "Das Feld %d ist hier nicht erlaubt."},
      {12, "Die Eingabe ist nicht zul\xE4ssig. %s"},
      {13, "Die Auswertung hat keinen Sortierindex."},
      {14, "Es wurden keine Datens\xE4tze gefunden."},
      {15, "Die untere Grenze ist gr\xF6\xDF" "er als die obere."},
      {16, "Bitte Feldnummer und Bereich durch einen Doppelpunkt trennen."},
      {18, "F\xFCr diese \xC4nderung fehlt der Wert."},
      {19, "Diese \xC4nderung ist nur bei einem Zahlenfeld m\xF6glich."},
      {23, "Nicht gefunden: %s"},
      {24, "Der Beleg %s ist nicht vorhanden."},
      {25, "Ein Beleg kann nur hinter der letzten Position geladen werden."},
      {26, "Zu viele Positionen: der Positionsspeicher ist voll."},
      {33, "Es sind h\xF6" "chstens 39 \xC4nderungen m\xF6glich."},
      {34, "Es sind h\xF6" "chstens 10 Selektionen m\xF6glich."},
      {54, "Der Beleg geh\xF6rt zu einer anderen Belegart."},
      {57, "Der Schl\xFCssel %s ist bereits vergeben."},
      {58, "Freie Positionen sind gesperrt: %s"},
      {61, "Bitte zuerst den Nummernkreis eingeben."},
      {62, "Der Nummernkreis %s ist nicht vorhanden."},
      {63, "Der Beleg ist bereits gebucht (%s)."},
      {67, "Der Bezug darf hier nicht gewechselt werden (%s)."},
  };
  return messages;
}

}  // namespace

void WriteMessageFile(const std::string& folder) {
  const std::filesystem::path path = std::filesystem::path(folder) / "QVTERRS";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The map is ordered by key, so its last entry has the highest number, now 67.
  const int last = Messages().rbegin()->first;
  for (int number = 1; number <= last; ++number) {
    const auto found = Messages().find(number);
    // Number 7 gives its text from the table, number 8 has none and gives "Meldung 8". Texts are
    // not escaped, so a line break inside one would shift the numbers after it.
    out << "0,\"";
    if (found != Messages().end()) {
      out << found->second;
    } else {
      out << "Meldung " << number;
    }
    out << "\"\r\n";
  }
  if (!out.good()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace demo
