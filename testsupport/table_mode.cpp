// Client mode against a server over the test installation: every relative path is the
// server's data root itself, so the installation's folders are the same in both modes.
#include "testsupport/table_mode.h"

#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/table_server_session.h"

namespace tabletest {

TableModeSession::TableModeSession(TableMode mode, const std::string& folder) {
  if (mode != TableMode::kServer) return;
  server_ = std::make_unique<testsupport::TableServerProcess>(folder);
  qvtdb::SetInstallPath(qvtdb::InstallPath::kRelMain, "");
  qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, "");
  qvtdb::SetInstallPath(qvtdb::InstallPath::kRelForm, "");
  qvtdb::SetTableServerSecret(testsupport::TableServerProcess::kSecret);
  TBLServConnect("127.0.0.1", std::to_string(server_->Port()).c_str());
}

TableModeSession::~TableModeSession() {
  if (server_ == nullptr) return;
  try {
    TBLServLogoff();
  } catch (const std::exception&) {
  }
  TBLServDisconnect();
  ClearQVTDBClientFlag();
  ClearDBMap();
}

std::string TableModeName(const ::testing::TestParamInfo<TableMode>& info) {
  return info.param == TableMode::kLocal ? "Local" : "Server";
}

}  // namespace tabletest
