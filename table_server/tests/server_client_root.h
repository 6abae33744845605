// The installation paths and secret of a client of the test's table server: the table
// names a client opens are the server's, relative to its data root.
#pragma once

#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/table_server_session.h"
#include "testsupport/table_server_process.h"

namespace servertest {

inline void UseServerRoot() {
  qvtdb::SetInstallPath(qvtdb::InstallPath::kRelMain, "");
  qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, "");
  qvtdb::SetInstallPath(qvtdb::InstallPath::kRelForm, "");
  qvtdb::SetTableServerSecret(testsupport::TableServerProcess::kSecret);
}

}  // namespace servertest
