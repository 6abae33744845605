// DVDB51, the table server through which scripts reach a previous-generation table, and
// DVDB51Mgr, the library's one factory of such servers. A server is a thin adapter over
// one file context of its own: the script's field variables are bound to DBFieldBase
// objects whose value buffers are the context's own field buffers, so script, server and
// engine share one value. Engine errors pass through as QVTFileError (code 0).
// Thread safety: one thread at a time (the script run time's).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Dvdb51/context/file_context.h"
#include "Dvdb51/export.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/tables/dvdb_server.h"

namespace dvdb51 {

class DVDB51_API DVDB51 final : public DVDBServer {
 public:
  DVDB51() = default;
  ~DVDB51();

  // Opens the table of the short name: "QVT1" + name + "00" in the data folder with the
  // descriptor name + "00.DBD" (or name + the selector's two digits + ".DSC") in the form
  // folder. 0; failures are thrown.
  int DVDBOpen(const char* name) override;
  // Closes the table; the field objects stay (without values) until the server is released.
  int DVDBClose() override;
  int DVDBGetRecordLink(std::int64_t* link) override;
  int DVDBGetRecordType() override;
  int DVDBRead(int keyNo, int count, const SString* values) override;
  using DVDBServer::DVDBRead;
  int DVDBMove(int steps) override;
  int DVDBWrite() override;
  int DVDBDelete() override;
  int DVDBClear() override;
  int DVDBLock(int mode) override;
  int DVDBUnLock() override;
  // The first field whose symbol name is exactly `name` (case counts), or null.
  DBFieldBase* DVDBFindSymbol(const char* name) override;
  int DVDBOption(int option, int value) override;

  FileContext& context() { return context_; }

 private:
  FileContext context_;
  std::vector<std::unique_ptr<DBFieldBase>> values_;  // field i at [i - 1]
  std::vector<std::string> names_;
};

class DVDB51_API DVDB51Mgr final : public DVDBServerMgr {
 public:
  DVDBServer* CreateServer() override;
  void ReleaseServer(DVDBServer* server) override;
  // The library's one manager.
  static DVDB51Mgr& instance();
};

}  // namespace dvdb51
