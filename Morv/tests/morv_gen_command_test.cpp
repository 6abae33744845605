// morv-gen's command line: a wrong one is refused with its reason, which the program puts
// in front of the usage on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Morv/gen/morv_gen_command.h"

namespace {

TEST(MorvGenCommandLine, AWrongCommandLineSaysWhatIsWrong) {
  struct Case {
    std::vector<std::string> words;
    std::string reason;
  };
  const Case cases[] = {
      {{"GEN.TXT"}, "QUELLE und PROGRAMM erwartet"},
      {{"A", "B", "C"}, "QUELLE und PROGRAMM erwartet"},
      {{"--title"}, "Angabe ohne Wert: --title"},
      {{"A", "B", "--register"}, "Angabe ohne Wert: --register"},
      {{"--anders", "A", "B"}, "unbekannte Angabe: --anders"},
      {{"--convert", "bilder", "A.GFL"}, "unbekannte Art: bilder"},
      {{"--convert", "masken"}, "--convert ohne DATEI"},
      {{"--convert", "masken", "KU.DBD", "--title", "X"}, "--convert nimmt kein --document, --title oder --register"},
      {{"--document", "Formular/BK.FR", "X.TXT"}, "--document nimmt keine weitere Datei: X.TXT"},
      {{"--document", "Formular/BK.FR", "--register", "R.TXT"}, "--document nimmt kein --title oder --register"},
      // A wrong word before "--help" is found first.
      {{"--anders", "--help"}, "unbekannte Angabe: --anders"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(morvgen::ParseMorvGenCommand(c.words, &reason).has_value()) << c.reason;
    EXPECT_EQ(reason, c.reason);
  }
}

}  // namespace
