// Shared set-up of the table object's tests: a customer table "AA" with two keys built as
// the designer builds it, its definition file, and a scratch installation (main, data,
// form and temporary folders all in one test folder) that the engine's paths point to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Qvtdb/tables/qvtfile.h"
#include "testsupport/child_process.h"

namespace tabletest {

// Fields of record type 0 of table AA.
enum : int { kNr = 1, kName = 2, kOrt = 3, kNotiz = 4, kFieldCount = 4 };
// NR numeric length 8, NAME text 20, ORT text 20, NOTIZ binary 10.
// Key 1: NR (8 bytes). Key 2: NAME + NR (28 bytes). ISAM, fixed records.
void BuildCustomerDefinition(QVTFile& table, std::int32_t indexNodeLength = 512);

// The binary definition of `table` (items 1-22).
std::vector<unsigned char> DefinitionImage(QVTFile& table);
// A definition file: 4-byte little-endian length, the image, then `trailer`.
std::vector<unsigned char> DefinitionFile(const std::vector<unsigned char>& image,
                                          const std::string& trailer = "designer data");
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadFile(const std::string& path);

// A scratch installation: every engine path points into one test folder, the path list
// and the definition cache are reset, and AA.DB lies in the form folder.
class Installation {
 public:
  Installation();
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  const std::string& Folder() const { return dir_.path(); }
  // folder + "/" + name
  std::string File(const std::string& name) const { return dir_.File(name); }
  // Points the engine's paths at `folder` (for child processes given the folder).
  static void UsePaths(const std::string& folder);

 private:
  testsupport::TempDir dir_;
};

// Sets the record buffer of an AA table to a customer: NR, NAME, ORT.
void SetCustomer(QVTFile& table, int nr, const std::string& name, const std::string& ort);
// The fields' texts as stored in the buffer.
int NrOf(QVTFile& table);
std::string NameOf(QVTFile& table);
std::string OrtOf(QVTFile& table);

// The name of customer nr in the multi-process tests: a few hundred names repeat, so key 2
// has many duplicates that its second field orders.
std::string NameFor(int nr);

}  // namespace tabletest
