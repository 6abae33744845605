// Helpers of the program update tests: new table definitions as an update brings them,
// and the files of update media.
#pragma once

#include <string>

namespace servtest {

enum class NewCustomerLayout {
  kExtraField,  // KD gains the text field ORT after its own fields
  kKeyOnNewField,  // KD's first key is on a new field NEU, which no old record has
};

// Writes "Formular\KD.DB" of the installation in the current folder anew.
void WriteNewCustomerDefinition(NewCustomerLayout layout);

// Writes a file with its folders made, relative to `folder`.
void WriteFileIn(const std::string& folder, const std::string& name, const std::string& bytes);
std::string ReadFileIn(const std::string& folder, const std::string& name);

}  // namespace servtest
