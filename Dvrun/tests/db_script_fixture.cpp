// Set-up of the database statement tests (see the header).
#include "Dvrun/tests/db_script_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <span>
#include <stdexcept>

#include "Dvclib/compiler_streams.h"
#include "Dvclib/dx_output.h"
#include "Dvrun/handle_table.h"
#include "Dvrun/machine.h"
#include "Dvrun/program_loader.h"
#include "Dvrun/task_runner.h"
#include "Qvtcom/byte_order.h"
#include "Qvtcom/memfile.h"
#include "Qvtcom/persistent_memfile.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"

namespace dbscripttest {

namespace {

void DescribeCustomers(QVTFile& table) {
  table.SetNames("Kunden", "KU", "");
  table.SetFileType(QVTFile::kIsam);
  table.SetAccessMode(QVTFile::kAccessFixed);
  table.SetIndexNodeLength(512);
  table.AllocDBFields(0, 3);
  DBField* fields = table.GetDBFields();
  fields[1] = DBField("NR", 8, 0);
  fields[2] = DBField("NAME", 20, 8);
  fields[3] = DBField("ORT", 20, 8);
  const std::int32_t length = 1 + 9 + 21 + 21;
  table.SetBufferLength(length);
  table.SetRecordLength(length);
  table.AllocKeys(2);
  table.Key(1).Alloc(1, 0);
  table.Key(1).SetFieldNumber(0, 1);
  table.Key(1).SetKeyLength(8);
  table.Key(2).Alloc(2, 0);
  table.Key(2).SetFieldNumber(0, 2);
  table.Key(2).SetFieldNumber(1, 1);
  table.Key(2).SetKeyLength(28);
}

}  // namespace

void MakeCustomerInstallation(const std::string& folder) {
  const SString path((folder + "/").c_str());
  for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                   qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
    qvtdb::SetInstallPath(which, path);
  ClearDBMap();
  QVTFile::ReloadVolumes();
  QVTFile table;
  DescribeCustomers(table);
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    table.serialize(store, persistent::storing);
  }
  unsigned char length[4];
  qvtcom::PutU32(length, static_cast<std::uint32_t>(image.Size()));
  std::ofstream out(folder + "/KU.DB", std::ios::binary);
  out.write(reinterpret_cast<const char*>(length), 4);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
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
    dvrun::Handles().ReleaseTaskHandles(task_.get());
  } catch (...) {
    ADD_FAILURE() << "a table left open did not close";
  }
  dvrun::Machine().program = nullptr;
}

std::string DbScript::Run(const std::string& entry) {
  io_.output.clear();
  task_->Start(dvrun::FindEntryOrFail(&program_, entry));
  dvrun::RunTaskToEnd(*task_);
  return io_.output;
}

}  // namespace dbscripttest
