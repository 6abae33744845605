// The process's table-server link: one pointer, set at start-up by the client library.
#include "Qvtdb/tables/table_server_link.h"

#include <atomic>

#include "Qvtcom/store/qvterror.h"

namespace {

std::atomic<TableServerLink*> g_link{nullptr};

}  // namespace

TableServerLink::~TableServerLink() = default;

void TableServerLink::EndTransactions(const std::vector<QVTFile*>& /*tables*/, bool /*commit*/) {
  throw QVTError("StoreUnit: this table-server link cannot end a store's transactions together", 2);
}

TableServerLink* SetTableServerLink(TableServerLink* link) { return g_link.exchange(link); }

namespace qvtdb {

TableServerLink& RequireTableServerLink(const char* operation) {
  TableServerLink* link = g_link.load();
  if (link == nullptr)
    throw QVTError(sformat("%s: no table-server client in this process", operation).GetData(), 2);
  return *link;
}

}  // namespace qvtdb
