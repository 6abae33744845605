// The ".MAC" reader: keywords, key strings, the key table and the errors of bad files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvt/makro/makro_parser.h"

namespace {

// One macro text and the steps expected from it in order; an empty list means that the text is
// accepted but queues nothing, as with "TASTE:Strg-".
struct KeyCase {
  const char* text;
  std::vector<MakroMessage> expected;  // kind, text, modifiers, virtualKey, scanCode
};

// Builds an expected stroke: 4, 112, 59 stands for Ctrl with F1. The character and progress fields
// keep their defaults and are not compared.
MakroMessage Key(const char* text, int modifiers, int virtualKey, int scanCode) {
  MakroMessage step;
  step.kind = kMakroKeyStroke;
  step.text = text;
  step.modifiers = modifiers;
  step.virtualKey = virtualKey;
  step.scanCode = scanCode;
  return step;
}

TEST(MakroParser, KeyLinesGiveTheirSteps) {
  // Modifier bits add up: Shift-Strg is 2 + 4 = 6, and "@" becomes Strg-Alt, 4 + 1 = 5, on the Q
  // key. Inside quotes a comma or blank is a key of its own; outside, the comma separates strokes
  // and blanks around a name are dropped. Literals are split after \xFC because the following c
  // would be read as another hex digit.
  const KeyCase cases[] = {
      {"TASTE:F1", {Key("F1", 0, 112, 59)}},
      {"t:f1", {Key("f1", 0, 112, 59)}},
      {"TASTE:Strg-F1,Enter", {Key("Strg-F1", 4, 112, 59), Key("Enter", 0, 13, 28)}},
      {"TASTE:Shift-Strg-F1", {Key("Shift-Strg-F1", 6, 112, 59)}},
      {"TASTE:\"ab, c\"",
       {Key("a", 0, 'A', 30), Key("b", 0, 'B', 48), Key(",", 0, 0xBC, 51), Key(" ", 0, 0x20, 57),
        Key("c", 0, 'C', 46)}},
      {"TASTE:\\\"", {Key("Shift-\"", 2, '2', 3)}},
      {"TASTE:Strg-", {}},
      {"TASTE:Alt-F4", {Key("Alt-F4", 1, 115, 62)}},
      {"TASTE: Zur\xFC" "ck , Pos1", {Key("Zur\xFC" "ck", 0, 8, 14), Key("Pos1", 0, 36, 71)}},
      {"TASTE:Strg--", {Key("Strg--", 4, 0xBD, 53)}},
      {"TASTE:\xC4", {Key("Shift-\xC4", 2, 0xDE, 40)}},
      {"TASTE:@", {Key("Strg-Alt-@", 5, 'Q', 16)}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<MakroMessage> steps;
    ASSERT_EQ(ParseMakro(c.text, steps), "");
    // Must hold before the loop, which would otherwise read past the end of the expected steps.
    ASSERT_EQ(steps.size(), c.expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].kind, kMakroKeyStroke);
      EXPECT_EQ(steps[i].text, c.expected[i].text);
      EXPECT_EQ(steps[i].modifiers, c.expected[i].modifiers);
      EXPECT_EQ(steps[i].virtualKey, c.expected[i].virtualKey);
      EXPECT_EQ(steps[i].scanCode, c.expected[i].scanCode);
    }
  }
}

TEST(MakroParser, OtherKeywordsKeepTheirArgument) {
  std::vector<MakroMessage> steps;
  ASSERT_EQ(ParseMakro("MENUE:Datei,Speichern\r\n\r\nK:\nkommentar:Hallo Welt\n// nichts\n"
                       "E:\nAUSF\xDCHREN:Weiter\nausfuehren: Zwei\n",
                       steps),
            "");
  // Eight lines give six steps, as the blank line and the "//" line queue nothing. The carriage
  // return is cut off, but the blank before "Zwei" stays part of the argument.
  ASSERT_EQ(steps.size(), 6u);
  const std::pair<int, const char*> expected[] = {
      {kMakroMenu, "Datei,Speichern"}, {kMakroMessage, ""}, {kMakroMessage, "Hallo Welt"},
      {kMakroInput, ""}, {kMakroExec, "Weiter"}, {kMakroExec, " Zwei"}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].kind, expected[i].first) << i;
    EXPECT_EQ(steps[i].text, expected[i].second) << i;
  }
}

TEST(MakroParser, BadKeysAndLinesFailWithTheirTextAndLeaveNoSteps) {
  // Modifiers are taken off from the left, so the last message quotes only the rest, "Meta-x". In
  // the third case "a" is read before the bad character, yet it must not be left in the steps.
  const std::pair<const char*, const char*> cases[] = {
      {"Hyper-F1", "Modifizierung <Hyper> unbekannt in Hyper-F1"},
      {"F13", "Tastensynonym <F13> unbekannt"},
      {"a,\"\x81\"", "Taste <\x81> unbekannt"},
      {"Strg-Meta-x", "Modifizierung <Meta> unbekannt in Meta-x"},
  };
  for (const auto& [keys, error] : cases) {
    std::vector<MakroMessage> steps;
    EXPECT_EQ(ParseKeyString(keys, steps), error);
    EXPECT_TRUE(steps.empty()) << keys;
  }

  const std::pair<std::string, const char*> files[] = {
      {"TASTE:a\nTASTE:F13\n", "Tastensynonym <F13> unbekannt (Zeile 2)"},
      {"K:x\n\nLOS:weiter\n", "Fehlerhafte Zeile in Makro : LOS:weiter (Zeile 3)"},
      {std::string("TASTE:a\nK:\x01x\n"), "Makro ist keine Textdatei (Zeile 2)"},
      {std::string("K:a\0b", 5), "Makro ist keine Textdatei (Zeile 1)"},
      {"K:" + std::string(kMakroMaxLine, 'x'), "Zeile zu lang in Makro (Zeile 1)"},
  };
  for (const auto& [text, error] : files) {
    std::vector<MakroMessage> steps(1);  // what was queued before stays untouched
    EXPECT_EQ(ParseMakro(text, steps), error);
    // The first file holds a good stroke before the bad line; the unchanged size shows that it is
    // not added either.
    EXPECT_EQ(steps.size(), 1u);
  }
}

}  // namespace
