// Program globals: the lookups by exact name, the arena cells scripts use in place (a
// DBFIELD cell names the global's field object), and SetGlobalVarList's lines as a table
// of cases, with the errors that stop it after the lines before were applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dvrun/machine/host_field.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/dbfield.h"

namespace {

using G = ProgramGlobals;

// Empties the globals the cases set.
void ResetGlobals() {
  // A name with nothing after the equals sign empties a field global, while the integer __HWEURO
  // is set to 0. A case that sets a further global must add it here, or its value leaks into the
  // next case.
  G::SetGlobalVarList("__temp =\n__user =\n__datum =\n__mandant =\n__HWEURO = 0\n__usernr =");
}

TEST(ProgramGlobalsTest, LookupsAreExactAndTyped) {
  // An integer global has a cell and a type but no field object, so this lookup gives null
  // although the name is known.
  EXPECT_EQ(G::FindDBField("__HWEURO"), nullptr);
  ASSERT_NE(G::FindGlobal("__HWEURO"), nullptr);
  EXPECT_STREQ(G::FindGlobalType("__HWEURO"), "INT");
  EXPECT_STREQ(G::FindGlobalType("__homedir"), "DBFIELD");
  EXPECT_EQ(G::FindGlobal("__DATUM"), nullptr);
  // One letter more than __datum is already another name; no prefix match takes place.
  EXPECT_EQ(G::FindGlobalType("__datumx"), nullptr);
  EXPECT_EQ(G::FindDBField("__temp"), &G::GetDBField(G::kTemp));
  EXPECT_EQ(&G::GetInt(G::kHwEuro), &G::FindGlobal("__HWEURO")->integer);
  EXPECT_EQ(G::GetDBField(G::kDatum).GetLa(), 10);
  EXPECT_EQ(G::GetDBField(G::kDatum).GetTy(), 10);
}

TEST(ProgramGlobalsTest, CellsLiveInTheArenaAndFieldCellsNameTheirField) {
  for (const char* name : {"__datum", "__temp", "__HWEURO", "__homedir"}) {
    SCOPED_TRACE(name);
    StackVal* cell = G::FindGlobal(name);
    ASSERT_TRUE(ArenaContains(cell, sizeof(StackVal)));
    // Goes from the cell's arena address back to the field. For __HWEURO both sides are null, so
    // the loop also proves that an integer cell is not mistaken for a field.
    DBFieldBase* field = dvrun::FieldOfProxy(ArenaAddr(cell));
    EXPECT_EQ(field, G::FindDBField(name));
  }
}

TEST(ProgramGlobalsTest, ClientFirmKeepsItsId) {
  ResetGlobals();
  G::SetGlobalVarList("__mandant = 12");
  EXPECT_EQ(G::GetText(G::kMandant), "12");
  ResetGlobals();
}

TEST(ProgramGlobalsTest, SetGlobalVarListCases) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;  // "" when none
    // Pairs of global index and the text GetText returns, so an integer is compared as "1" and a
    // formatted number with its leading blanks.
    std::vector<std::pair<int, std::string>> values;
  };
  const Case cases[] = {
      {"quoted text", "__temp = \"Hallo Welt\"", "", {{G::kTemp, "Hallo Welt"}}},
      {"opening quote only", "__temp = \"abc", "", {{G::kTemp, "abc"}}},
      {"closing quote only", "__temp = 12\"", "", {{G::kTemp, "12\""}}},
      {"integer", "__HWEURO=1", "", {{G::kHwEuro, "1"}}},
      {"blanks around", "   __user   =   ab  ", "", {{G::kUser, "ab"}}},
      {"comments and short lines skipped",
       "// __temp = a\r\n* __temp = b\r\n  xy  \r\n\r\n__temp = c",
       "",
       {{G::kTemp, "c"}}},
      {"cut to the length", "__user = ABCDE", "", {{G::kUser, "ABC"}}},
      {"date normalised", "__datum = 1.2.2024", "", {{G::kDatum, "01.02.2024"}}},
      {"number formatted", "__usernr = 7", "", {{G::kUserNr, "  7"}}},
      {"missing equals", "__temp = a\n__user b", "Fehlendes = in __user b", {{G::kTemp, "a"}}},
      {"unknown name stops after earlier lines",
       "__temp = a\n__nix = 1\n__user = b",
       "Variable __nix nicht gefunden",
       {{G::kTemp, "a"}, {G::kUser, ""}}},
      {"names are case-sensitive", "__DATUM = 1.1.2000", "Variable __DATUM nicht gefunden", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty globals. This is what lets the empty __user after the unknown
    // __nix prove that the line behind the error was not applied.
    ResetGlobals();
    // Stays empty when nothing is thrown, which matches the "" of the cases without an error.
    std::string error;
    try {
      G::SetGlobalVarList(c.text);
    } catch (const QVTError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
    for (const auto& [index, value] : c.values) EXPECT_EQ(G::GetText(index), value) << index;
  }
  ResetGlobals();
}

TEST(ProgramGlobalsTest, ExportedTextsAreCutToTheirBuffers) {
  // Fifteen characters go in and eleven come out: the buffer's last place is kept for the
  // terminator.
  SetExportedText(g_UserNr, "123456789012345");
  EXPECT_STREQ(g_UserNr, "12345678901");
  SetExportedText(da, "01.02.2024");
  EXPECT_STREQ(da, "01.02.2024");
  // A null text empties the buffer instead of leaving the old number in it.
  SetExportedText(g_UserNr, nullptr);
  EXPECT_STREQ(g_UserNr, "");
}

}  // namespace
