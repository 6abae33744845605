// A scratch installation for the maintenance tests: main folder with "QVTCONF",
// "Formular\" with the definitions of the application list AA, the customer table KD
// and its extended table AP, "Mandant0\" for the tables' files and "BIN\". The process's
// current folder is the installation's main folder while the object lives, and the
// engine's paths are set up from it as the Service program does.
//
// KD: NR numeric 8 (key 1), NAME text 20 (key 2 with NR), BILD binary 16, MUSTER binary
// 17, LEER binary 0; records link to chains in AP.
// KT: KURZ text 10 (key 1), TEXT text 20; chains in AP as well.
// IM: NR numeric 8 (key 1), NAME text 20 (key 2 with NR), TEXT1 and TEXT2 text 10,
// AKTIV yes/no, BETRAG numeric 10 with 2 decimals.
// AP: position records of type 0 (ARTIKEL text 10, MENGE numeric 6) and of type 1
// (ZEILE text 30).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Qvtdb/tables/qvtfile.h"
#include "testsupport/child_process.h"

namespace servtest {

enum : int { kNr = 1, kName = 2, kBild = 3, kMuster = 4, kLeer = 5 };

// A position record of a customer: type 0 (article, quantity) or type 1 (a text line).
struct Position {
  int type;
  std::string first;   // ARTIKEL or ZEILE
  int quantity = 0;    // MENGE (type 0)
  bool operator==(const Position&) const = default;
};

struct Customer {
  int nr;
  std::string name;
  std::string bild;    // up to 16 bytes
  std::string muster;  // up to 17 bytes
  std::vector<Position> positions;
  bool operator==(const Customer&) const = default;
};

// Writes the installation's files into `folder` (which must exist): "QVTCONF" and the
// definitions in "Formular", with empty "Mandant0" and "BIN" beside them.
void WriteInstallationFiles(const std::string& folder);

class Installation {
 public:
  Installation();
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  const std::string& Folder() const { return dir_.path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  bool Exists(const std::string& name) const;
  void WriteText(const std::string& name, const std::string& text) const;
  std::string ReadText(const std::string& name) const;

 private:
  testsupport::TempDir dir_;
  std::string previous_folder_;
};

// Writes the customers into KD and their positions into AP (tables opened and closed
// here).
void StoreCustomers(const std::vector<Customer>& customers);
// Every customer of KD in the order of key 1, with its chain.
std::vector<Customer> LoadCustomers();
// Deletes the customers whose NR is even, with their chains; returns how many.
int DeleteEvenCustomers();
// The number of used record slots of a table, in physical order.
int UsedRecords(const char* table);
// The size of a table file in the data folder ("QVT1KD00.REL").
std::int64_t DataFileSize(const std::string& name);

}  // namespace servtest
