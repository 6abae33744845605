// The folders of the context and server tests: a data folder and a form folder in a fresh
// temporary folder, the customer descriptor "KU01.DSC" (keyed, variable-length records:
// NAME 20, ORT 20, DATUM 10; key 1 NAME, key 2 DATUM) and helpers to fill and write records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Dvdb51/context/file_context.h"
#include "Dvdb51/tests/descriptor_test_support.h"
#include "Dvdb51/tests/engine_test_support.h"
#include "testsupport/child_process.h"

namespace dvdb51_test {

inline std::vector<std::string> CustomerDscLines(const std::string& first_line = "6,3") {
  return {first_line,
          "1",
          "QVT-KU00",
          "2",
          "1,20",
          "3,10",
          "3,0",
          "20,8",
          "20,8",
          "10,10",
          "0,0,0,0,0,0,0,0,0",
          "0,0,0,0,0,0,0,0,0",
          "0,0,0,0,0,0,0,0,0",
          "0",
          "SYMBOLE",
          "NAME",
          "ORT",
          "DATUM"};
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class TableFolders {
 public:
  TableFolders() {
    std::filesystem::create_directories(data());
    std::filesystem::create_directories(form());
  }
  std::string data() const { return dir_.path() + "/daten/"; }
  std::string form() const { return dir_.path() + "/form/"; }
  void Descriptor(const std::string& name, const std::string& bytes) const {
    WriteFile(form() + name, bytes);
  }

 private:
  testsupport::TempDir dir_;
};

// Stores the texts into fields 1, 2, ... as a record read does.
inline void Fill(dvdb51::FileContext& context, const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < values.size(); ++i)
    context.field_from_text(static_cast<int>(i + 1), values[i].c_str());
}

inline std::string Value(const dvdb51::FileContext& context, int i) {
  return context.field_value(i);
}

}  // namespace dvdb51_test
