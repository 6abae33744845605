// The manager of DVXDB's servers and the export that hands it to scripts as an id of the
// run time's object registry.
#include "dbase_server/dvdbf_manager.h"

#include <new>

#include "Dvrun/host/host_objects.h"
#include "dbase_server/dvdbf.h"

namespace dvxdb {

DVDBServer* DVDBFMgr::CreateServer() { return new (std::nothrow) DVDBF; }

void DVDBFMgr::ReleaseServer(DVDBServer* server) { delete static_cast<DVDBF*>(server); }

DVDBFMgr& ServerManager() {
  static DVDBFMgr manager;
  return manager;
}

}  // namespace dvxdb

std::int32_t DBFGetServerMgr() {
  try {
    static const std::uint32_t id = dvrun::RegisterObject(dvrun::ObjectKind::kServerManager, &dvxdb::ServerManager());
    return static_cast<std::int32_t>(id);
  } catch (...) {
    return 0;  // no memory for the registry; the script then has no manager to install
  }
}
