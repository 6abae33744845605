// The base answers of the script database interface: every operation a server does not
// provide answers 9 (options -1), and the base factory makes nothing.
#include "Qvtdb/tables/dvdb_server.h"

#include <cstring>

int DVDBServer::DVDBOpen(const char* /*name*/) { return kNotProvided; }
int DVDBServer::DVDBClose() { return kNotProvided; }
int DVDBServer::DVDBGetRecordLink(std::int64_t* /*link*/) { return kNotProvided; }
int DVDBServer::DVDBGetRecordType() { return kNotProvided; }
int DVDBServer::DVDBReadRecno(std::int64_t* /*position*/) { return kNotProvided; }
int DVDBServer::DVDBRead(int /*keyNo*/, QVTDVKey* /*key*/, bool /*flag*/) { return kNotProvided; }
int DVDBServer::DVDBMove(int /*steps*/) { return kNotProvided; }
int DVDBServer::DVDBWrite() { return kNotProvided; }
int DVDBServer::DVDBDelete() { return kNotProvided; }
int DVDBServer::DVDBClear() { return kNotProvided; }
int DVDBServer::DVDBLock(int /*mode*/) { return kNotProvided; }
int DVDBServer::DVDBUnLock() { return kNotProvided; }
int DVDBServer::DVDBTransOn() { return kNotProvided; }
int DVDBServer::DVDBTransOff() { return kNotProvided; }
DBFieldBase* DVDBServer::DVDBFindSymbol(const char* /*name*/) { return nullptr; }
int DVDBServer::DVDBOption(int /*option*/, int /*value*/) { return -1; }

void DVDBServer::DVDBSetKey(const char* text, int n) {
  if (n < 0) n = 0;
  key_text_.assign(text, text + n + 1);
}

const char* DVDBServer::DVDBGetKey() const { return key_text_.empty() ? "" : key_text_.data(); }

DVDBServer* DVDBServerMgr::CreateServer() { return nullptr; }
void DVDBServerMgr::ReleaseServer(DVDBServer* /*server*/) {}
