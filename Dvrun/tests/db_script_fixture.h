// Shared set-up of the database statement tests: a customer table "KU" in a scratch
// installation, and DURVO programs compiled from source with the compiler library and run
// with the run time, their output collected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/tests/script_test_support.h"
#include "Qvtcom/base/callmeback.h"

namespace dbscripttest {

// The definition of table KU (Kunden): NR numeric 8, NAME text 20, ORT text 20; key 1 NR,
// key 2 NAME + NR. Written as "KU.DB" into `folder`, at which every engine path points.
void MakeCustomerInstallation(const std::string& folder);

// The record declaration every test program starts with, binding all three fields.
inline constexpr const char* kCustomerRecord =
    "RECORD KREC { DBFIELD & NR; DBFIELD & NAME; DBFIELD & ORT; };\nKREC REC;\nINT H;\n";

// One compiled program, loaded into its own script program with a recording I/O call-back
// and a task of its own that runs one entry after another on the calling thread.
class DbScript {
 public:
  explicit DbScript(const std::string& source, CallMeBack* host = nullptr);
  ~DbScript();
  DbScript(const DbScript&) = delete;
  DbScript& operator=(const DbScript&) = delete;

  // Runs the VOID entry to its end; the output it printed (an unhandled error included).
  std::string Run(const std::string& entry);

  dvrun::ScriptProgram& Program() { return program_; }

 private:
  dvrun::test::RecordingCallBack io_;
  dvrun::ScriptProgram program_;
  std::vector<std::uint8_t> image_;
  std::unique_ptr<dvrun::MacTask> task_;
};

}  // namespace dbscripttest
