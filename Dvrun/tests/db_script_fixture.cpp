// Set-up of the database statement tests (see the header).
#include "Dvrun/tests/db_script_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <stdexcept>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/entry/dx_output.h"
#include "Dvrun/loader/program_loader.h"
#include "Dvrun/machine/machine.h"
#include "Dvrun/tasks/handle_table.h"
#include "Dvrun/tasks/task_runner.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "examples/customer_table.h"

namespace dbscripttest {

// Points the engine at a folder with a new customer table, and turns script source into a loaded
// program whose entries can be run one by one. The constructor compiles, loads and makes the task;
// Run reuses that task, so globals and open tables carry over between entries. The destructor
// releases what is still open.
void MakeCustomerInstallation(const std::string& folder) {
  const SString path((folder + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  ClearDBMap();
  TableFiles::ReloadVolumes();
  if (!demo::WriteCustomerDefinition(folder + "/KU.DB")) throw std::runtime_error("cannot write KU.DB");
}

DbScript::DbScript(const std::string& source, CallMeBack* host) : program_(host) {
  dvclib::ErrorFile = stderr;
  if (!dvclib::CompileSourceText("DBTEST.DV", source, &image_)) throw std::runtime_error("the test program does not compile");
  program_.set_io_callback(&io_);
  dvrun::LoadModule(&program_, "DBTEST", std::span<const std::uint8_t>(image_), host);
  task_ = std::make_unique<dvrun::MacTask>(&program_, dvrun::MacTask::kStartedTaskCells);
}

DbScript::~DbScript() {
  try {
    // Closing a leftover table may throw, and an exception leaving a destructor would end the
    // process, so it becomes a test failure instead.
    dvrun::Handles().ReleaseTaskHandles(task_.get());
  } catch (...) {
    ADD_FAILURE() << "a table left open did not close";
  }
  // program_ is about to be destroyed; the machine must not keep pointing at it.
  dvrun::Machine().program = nullptr;
}

std::string DbScript::Run(const std::string& entry) {
  // Cleared so that the result holds this entry's text alone.
  io_.output.clear();
  task_->Start(dvrun::FindEntryOrFail(&program_, entry));
  dvrun::RunTaskToEnd(*task_);
  return io_.output;
}

}  // namespace dbscripttest
