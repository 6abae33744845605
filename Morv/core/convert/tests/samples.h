// The list file and screen mask of the loop's tests: a customer list over the
// demo's document application "BK" (a head, two position fields of which one
// divides, a page number in the foot) and a one-page mask of the same table
// with one key.
#pragma once

#include <cstring>
#include <string>

#include "Morv/core/convert/tests/gfl_bytes.h"

namespace gfltest {

inline std::string SampleList() {
  Field head{8, 30, 1, 1, 0, 0, "Kunde:", "", "kopf", "bkname"};
  Field number{0, 6, 1, 1, 0, 0, "", "", "nummer", "bknr"};
  Field share{2, 8, 10, 1, 0, 0, "", "zzanteil = 100 / bknr;", "anteil", ""};
  Field page{6, 3, 60, 1, 0, 0, "Seite", "", "", "__seite"};
  return GflBuilder()
      .Names({"QVT1BK00"})
      .Layout(1, {head, number, share, page}, "BELEGE")
      .Range(204, 1, 1)
      .Range(206, 2, 3)
      .Range(205, 4, 4)
      .Finish();
}
inline std::string SampleMask() {
  std::string head(68, '\0');
  std::memcpy(head.data() + 8, "Belege", 6);
  std::memcpy(head.data() + 48, DbdInts({1, 1, 2, 40, 1}).data(), 20);
  return dbdtest::DbdBuilder()
      .Block(1, head)
      .Block(2, DbdTexts({"QVT1BK00.DAT"}))
      .Block(6, DbdInts({6, 0, 0, 1, 1, 0, 0, 0}) +
                    DbdInts({30, 8, 0, 2, 1, 0, 0, 0}))
      .Block(7, DbdTexts({"Nummer:", "Name:"}))
      .Block(16, DbdTexts({"bknr", "bkname"}))
      .Block(5, DbdInts({1, 0, 0}))
      .Block(10, DbdInts({1, 0}))
      .Finish();
}

} // namespace gfltest
