// The manager of DVXDB's servers, the process-wide xbase library object, and the export
// that hands the manager to scripts as an id of the run time's object registry.
#include "dbase_server/dvdbf_manager.h"

#include <xbase64/xbase64.h>

#include <new>

#include "Dvrun/object_registry.h"
#include "dbase_server/dvdbf.h"
#include "dbase_server/xbase_library.h"

namespace dvxdb {

xbXBase& XBaseLibrary() {
  static xbXBase* library = new xbXBase;  // kept until the process ends, after every table
  return *library;
}

DVDBServer* DVDBFMgr::CreateServer() { return new (std::nothrow) DVDBF; }

void DVDBFMgr::ReleaseServer(DVDBServer* server) { delete static_cast<DVDBF*>(server); }

DVDBFMgr& ServerManager() {
  static DVDBFMgr* manager = new DVDBFMgr;  // outlives every script that installed it
  return *manager;
}

}  // namespace dvxdb

std::int32_t DBFGetServerMgr() {
  static const std::uint32_t id = dvrun::RegisterObject(dvrun::ObjectKind::kServerManager, &dvxdb::ServerManager());
  return static_cast<std::int32_t>(id);
}
