// The two ways a program reaches its tables, for suites that run once in each: on local
// files, and through a table server (a qvt_table_server over the installation folder,
// with this process in client mode for the life of the TableModeSession).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testsupport/table_server_process.h"

namespace tabletest {

enum class TableMode { kLocal, kServer };

class TableModeSession {
 public:
  TableModeSession(TableMode mode, const std::string& folder);
  ~TableModeSession();  // logs off and leaves client mode
  TableModeSession(const TableModeSession&) = delete;
  TableModeSession& operator=(const TableModeSession&) = delete;

  bool IsServer() const { return server_ != nullptr; }
  testsupport::TableServerProcess* Server() { return server_.get(); }

 private:
  std::unique_ptr<testsupport::TableServerProcess> server_;
};

// "Local" or "Server", for test names.
std::string TableModeName(const ::testing::TestParamInfo<TableMode>& info);

}  // namespace tabletest
