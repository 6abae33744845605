// MaskScriptServer: a mask as a table of scripts (DVDBServer). The mask owns one and hands
// it out (QVTMask::ScriptServer) wherever a script's database statements reach the mask:
// its reads copy the table's record into the mask's fields and run the definition's hooks
// as the mask's own reads do, its writes copy the fields back first. Open, close and the
// options are not provided (the interface's answers). Errors of the table object are fatal
// (FatalError), as in the mask's record operations.
//
// Used by the script run time's thread while the mask's owner waits, as the mask itself.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtdb/tables/dvdb_server.h"

class QVTMask;

class QVTAPPL_API MaskScriptServer final : public DVDBServer {
 public:
  explicit MaskScriptServer(QVTMask& mask) : mask_(mask) {}

  int DVDBGetRecordLink(std::int64_t* link) override;
  int DVDBGetRecordType() override;
  int DVDBReadRecno(std::int64_t* position) override;
  int DVDBRead(int keyNo, int count, const SString* values) override;
  int DVDBRead(int keyNo, QVTDVKey* key, bool flag) override;
  int DVDBMove(int steps) override;
  int DVDBWrite() override;
  int DVDBDelete() override;
  int DVDBClear() override;
  int DVDBLock(int mode) override;
  int DVDBUnLock() override;
  int DVDBTransOn() override;
  int DVDBTransOff() override;
  DBFieldBase* DVDBFindSymbol(const char* name) override;

 private:
  QVTMask& mask_;
};
