/*
 * Builds the dialog's instruction texts from UTF-8 literals and returns them as 1252 bytes.
 * UpdateInstructionText picks the lines for a situation; JoinLines makes them one string and
 * converts it. Nothing is kept between calls.
 */
#include "maintenance/update_texts.h"

#include <initializer_list>

#include "platform/text/codepage.h"

namespace qvtserv {
namespace {

// CR LF goes between lines, not after the last; an empty entry makes a blank line: "a", "", "b"
// becomes a CR LF CR LF b.
std::string JoinLines(std::initializer_list<const char*> linesUtf8) {
  std::string text;
  bool first = true;
  for (const char* line : linesUtf8) {
    // The flag, unlike a test for empty text, also keeps the CR LF after an empty first line.
    if (!first) text += "\r\n";
    first = false;
    text += line;
  }
  // An umlaut shrinks here from two bytes to one.
  return platform::FromUtf8(platform::CodePage::k1252, text);
}

}  // namespace

std::string UpdateInstructionText(UpdateInstruction which) {
  switch (which) {
    case UpdateInstruction::kStart:
      return JoinLines({"          Automatisches Update", "", "Legen Sie bitte den ersten Update-Datenträger",
                        "in das Quelllaufwerk.", "Klicken Sie zum Kopieren anschliessend", "bitte <Kopieren>."});
    case UpdateInstruction::kAfterDisk:
      return JoinLines({"          Automatisches Update", "", "Wenn Sie noch mehr Datenträger zu kopieren haben,",
                        "legen Sie jetzt bitte den nächsten Datenträger ein", "und bestätigen mit <Kopieren>.", "",
                        "Wenn Sie alle Datenträger kopiert haben, bestätigen", "Sie bitte mit <OK>."});
    case UpdateInstruction::kReadError:
      return JoinLines({"                 !!!  ACHTUNG  !!!", "",
                        "Beim Lesen dieses Datenträgers ist ein Fehler aufgetreten.",
                        "Bitte überprüfen Sie Ihr Quelllaufwerk und versuchen", "Sie es noch einmal.",
                        "Sollten Sie wieder keinen Erfolg haben, verständigen Sie", "bitte Q.V.T. - Software."});
    case UpdateInstruction::kOutOfOrder:
      return JoinLines({"                 !!!  ACHTUNG  !!!", "", "Die Datenträger sind nicht in der richtigen Reihenfolge",
                        "oder mehrfach kopiert worden.", "Der Kopiervorgang wird abgebrochen !",
                        "Bitte versuchen Sie es noch einmal",
                        "Klicken Sie bitte die Taste <Abbruch> zur Bestätigung"});
  }
  // Only a value outside the four enumerators gets here.
  return {};
}

}  // namespace qvtserv
