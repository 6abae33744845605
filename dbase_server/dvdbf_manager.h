// DVDBFMgr, the server manager of DVXDB, and the export through which a script gets it:
//   FUNCTION CCALL INT DBFGetServerMgr();   // an id for SETDBCB, the same at every call
// A script installs it with SETDBCB; the tables the program then opens are DVDBF servers.
#pragma once

#include <cstdint>

#include "Qvtdb/tables/dvdb_server.h"
#include "dbase_server/export.h"

namespace dvxdb {

class DVDBFMgr final : public DVDBServerMgr {
 public:
  DVDBServer* CreateServer() override;
  void ReleaseServer(DVDBServer* server) override;
};

// The process's one manager.
DVDBFMgr& ServerManager();

}  // namespace dvxdb

extern "C" DVXDB_API std::int32_t DBFGetServerMgr();
