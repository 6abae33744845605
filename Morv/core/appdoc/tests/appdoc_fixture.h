// The application document tests' fixture: a designer core with a recording surface, an
// installation folder the engine's paths point at (main folder, "Formular\" and
// "Mandant0\"), and a document built in code with fields given as rows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_switches.h"
#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Qvtappl/fields/dfield.h"
#include "examples/demo_installation/demo_installation.h"
#include "testsupport/child_process.h"

namespace appdoctest {

struct FieldRow {
  const char* symbol;
  std::int32_t length;
  std::int32_t type = 8;
  std::uint32_t flags = 0;
  const char* formula = nullptr;
  const char* reference = nullptr;
  const char* label = nullptr;
};

// Gives record type type of doc the fields of rows (record type 0 selected afterwards).
inline void SetFields(CMorvDBDoc& doc, std::int32_t type, const std::vector<FieldRow>& rows) {
  doc.AllocFields(type, static_cast<std::int32_t>(rows.size()));
  doc.SetRecType(type);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FieldRow& row = rows[i];
    DField& field = doc.Field(static_cast<std::int32_t>(i + 1));
    field.SetAll(nullptr, row.label != nullptr ? row.label : row.symbol, row.formula, nullptr, nullptr, row.length,
                 row.type, row.flags, 1, static_cast<std::int32_t>(i + 1), nullptr, 0, row.symbol);
    if (row.reference != nullptr) field.Texts().SetVerweisSymbol(row.reference);
  }
  doc.SetRecType(0);
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AppDocTest : public ::testing::Test {
 protected:
  AppDocTest() {
    std::filesystem::create_directories(dir_.File("Formular"));
    std::filesystem::create_directories(dir_.File("Mandant0"));
    demo::UseInstallation(dir_.path());
  }
  ~AppDocTest() override { dvclib::Compiler().total_errors = 0; }

  // The error list of the last generation ("ERRS" in the main folder).
  std::string Errs() const { return ReadAll(dir_.File("ERRS")); }

  testsupport::TempDir dir_;
  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
};

}  // namespace appdoctest
