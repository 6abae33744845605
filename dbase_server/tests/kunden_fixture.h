// The customer table of the DVXDB tests, made in a folder: "kunden.dbf" with KUNDNR
// (N 6), NAME (C 20), DATUM (D 8), AKTIV (L 1) and BETRAG (F 10.2), four customers, and
// the indexes "kundnr.ndx" (numeric, KUNDNR) and "name.ndx" (text, NAME), made with the
// xbase library as another program would.
#pragma once

#include <string>

namespace dvxdb_test {

// Records in table order: 10 Zander, 20 Meier, 30 Müller (stored in code page 850),
// 40 Abel; every DATUM "19990315", AKTIV "T", BETRAG 12.5.
void MakeCustomerTable(const std::string& folder);

// A table "name.dbf" with two numeric fields NR (N 8) and NR2 (N 8), empty, with the
// numeric indexes "<name>1.ndx" on NR and "<name>2.ndx" on NR2.
void MakeNumberTable(const std::string& folder, const std::string& name);

// The number of open file descriptors of this process.
int OpenDescriptors();

}  // namespace dvxdb_test
