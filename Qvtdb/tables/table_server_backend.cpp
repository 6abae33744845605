// The table object's backend in client mode: every operation on stored records is one
// exchange through the process's TableServerLink (table_server_link.h), while the table
// keeps its own state from the replies (current record, key values, record type). Without
// an installed link each operation fails with QVTError "<operation>: no table-server client
// in this process"; the operation names below are the ones the link's errors carry.
#include <chrono>
#include <cstring>
#include <thread>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/qvtfile_script_internal.h"
#include "Qvtdb/tables/store_unit.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/table_messages.h"
#include "Qvtdb/tables/table_server_link.h"
#include "platform/base/text_or_empty.h"

namespace {

TableServerLink& Link(const char* operation) { return qvtdb::RequireTableServerLink(operation); }

std::int64_t PositionOr0(const std::int64_t* position) { return position != nullptr ? *position : 0; }

}  // namespace

class RemoteTableBackend final : public TableBackend {
 public:
  void Open(QVTFile& table, const char* name, bool reorg) override {
    TableServerLink& link = Link(reorg ? "QVTFile::ReorgOpen()" : "QVTFile::Open()");
    const SString n = SString(platform::TextOrEmpty(name)).Left(2);
    if (!reorg && table.IsOpenFile()) qvtdb::ThrowTableAlreadyOpen(qvtdb::kTmAlreadyOpen, n);
    table.Files().SetTableName(n);
    // A table the open store holds since it closed in it is taken over, not opened anew.
    if (!reorg && qvtdb::StoreUnit::TakeOverHeld(table)) return;
    link.Open(table, name, reorg);  // service, handle and definition
  }

  // The server has opened the files.
  int OpenFiles(QVTFile& /*table*/) override { return 0; }

  int Close(QVTFile& table) override {
    if (table.IsOpenFile() && table.Files().ServiceId() != 0) {
      Link("QVTFile::Close()").Close(table);
      Forget(table);
    }
    return 0;
  }

  void Release(QVTFile& table) override {
    // After a failed open there is a service but no open table.
    if (table.Files().ServiceId() == 0) return;
    try {
      Link("QVTFile::~QVTFile()").Close(table);
    } catch (const QVTError&) {
    }
  }

  int RemoveFile(QVTFile& table) override {
    if (!table.IsOpenFile() || table.Files().ServiceId() == 0) return 0;
    const int result = Link("QVTFile::RemoveFile()").RemoveFile(table);
    Forget(table);
    return result;
  }

  int RemoveIsamFile(QVTFile& table) override {
    return Link("QVTFile::RemoveIsamFile()").RemoveIsamFile(table);
  }

  // Every read reply brings the record along.
  int LoadRecord(QVTFile& table, std::int64_t /*position*/) override {
    TookRecord(table);
    return 0;
  }

  int DRead(QVTFile& table, std::int64_t* position, int lockFlag) override {
    std::int64_t found = 0;
    const int result = Link("QVTFile::DRead()").DRead(table, PositionOr0(position), lockFlag, &found);
    // A refused link (no slot of the table) leaves the current record, as on local files.
    if (result == 0) table.Reading().current_position = found;
    TookRecord(table);
    return result;
  }

  int Read(QVTFile& table, int keyPath, const void* key, std::int64_t position,
           bool orNext) override {
    char keyBytes[kMaxKeyLength + 4] = {};
    int keyLength = 0;
    if (table.Definition().FileType() == QVTFile::kIsam && keyPath != 0) {
      LocalTableFiles::PrepareReadKey(table, keyPath, key, keyBytes);
      keyLength = table.Keys().Key(keyPath).KeyLength();
    }
    std::int64_t found = 0;
    // A lost connection arrives as "DVDBRead(): connection failure"; a server's own error
    // passes on as the server raised it.
    const int result =
        Link("DVDBRead()").Read(table, keyPath, keyBytes, keyLength, position, orNext, &found);
    return result == 0 ? table.MakeCurrent(found) : table.DropCurrent();
  }

  int SearchKeyPath(QVTFile& table, int keyPath, const char* /*keyBytes*/,
                    std::int64_t* found) override {
    return Link("DVDBRead()").ReadKeyPath(table, keyPath, found);
  }

  int ReadNext(QVTFile& table) override {
    std::int64_t found = 0;
    const int result =
        Link("DVDBMove()").Move(table, table.Reading().reading_direction == 1 ? -1 : 1, &found);
    return result == 0 ? table.MakeCurrent(found) : table.DropCurrent();
  }

  int ReadNextWithFilter(QVTFile& table) override {
    std::int64_t found = 0;
    const int result = Link("ReadNextWithFilter()").ReadNextWithFilter(table, &found);
    if (result == 0) return table.MakeCurrent(found) == 0 ? 0 : 1;
    return table.DropCurrent();
  }

  int NextDataRecord(QVTFile& table, std::int64_t* position) override {
    return Link("QVTFile::NextDataRecord()").NextDataRecord(table, position);
  }

  void BoundsChanged(QVTFile& table) override {
    Link("SetMinMaxKey()").SetMinMaxKey(table, table.Keys().Minimum(), table.Keys().Maximum());
  }

  int DWrite(QVTFile& table, std::int64_t* position) override {
    table.Buffer().PutRecordTypeIntoBuffer();
    Link("QVTFile::DWrite()").DWrite(table, PositionOr0(position));
    return 0;
  }

  int Write(QVTFile& table, std::int64_t* position) override {
    table.Buffer().PutRecordTypeIntoBuffer();
    table.Reading().current_position = Link("DVDBWrite()").Write(table, PositionOr0(position));
    return 0;
  }

  int Delete(QVTFile& table) override {
    table.Invalidate();
    const int result = Link("DVDBDelete()").Delete(table);
    table.Buffer().Clear();
    return result;
  }

  int IsUniq(QVTFile& table, const char* key) override {
    return Link("IsUniq").IsUniq(table, key, table.Keys().Key(1).KeyLength());
  }

  int ReIndexRecord(QVTFile& table, std::int64_t position) override {
    table.Buffer().PutRecordTypeIntoBuffer();
    Link("DVDBWrite()").ReIndexRecord(table, position);
    return 0;
  }

  void BufferCleared(QVTFile& table) override {
    if (table.Files().RemoteHandle() != 0) Link("QVTFile::Clear()").Clear(table);
  }

  void TransOn(QVTFile& table) override { Link("QVTFile::TransOn()").TransOn(table); }
  void TransOff(QVTFile& table) override { Link("QVTFile::TransOff()").TransOff(table); }

  int Lock(QVTFile& table, std::int64_t position) override {
    return Link("QVTFile::Lock()").Lock(table, position);
  }

  int UnLock(QVTFile& table, std::int64_t position) override {
    Link("QVTFile::UnLock()").UnLock(table, position);
    return 0;
  }

  void UnLockApplication(QVTFile& table) override {
    Link("QVTFile::UnLockApplication()").UnLockApplication(table);
  }

  // The server answers a refused lock at once: the request is repeated, and after ten
  // refusals the program's lock-wait call-back decides (without one, the requests go on).
  int LoopLock(QVTFile& table, CallBackApp* /*app*/) override {
    for (int refusals = 0;;) {
      const int result = table.Locks().Lock(table.GetCurrent());
      if (result == 0) return 0;
      if (result != 1) {
        throw QVTFileError(
            (table.Definition().GetShortName() + SString(qvtdb::TableMessageText(qvtdb::kTmLoopLockFailed))).GetData(), 0);
      }
      if (++refusals > 10) {
        if (const TableLockWait wait = qvtdb::TableLockWaitCallback())
          return wait(&table, table.GetCurrent());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  SString QueryLockOwner(QVTFile& table, std::int64_t position) override {
    return Link("QVTFile::QweryLockOwner()").QueryLockOwner(table, position);
  }

  SString QueryFileLocks(QVTFile& table, bool all) override {
    return Link("QVTFile::QueryFileLocks()").QueryFileLocks(table, all);
  }

  void ClearFreeRecs(QVTFile& table) override { Link("QVTFile::ClearFreeRecs()").ClearFreeRecs(table); }

  void GetFree(QVTFile& table, std::int64_t* position) override {
    *position = Link("QVTFile::GetFree()").GetFree(table);
  }

  void SetFree(QVTFile& table, std::int64_t position) override {
    Link("QVTFile::SetFree()").SetFree(table, position);
  }

  int GetStatusCounter(QVTFile& table) override {
    return Link("QVTFile::GetStatusCounter()").GetStatusCounter(table);
  }

  void FileInfo(QVTFile& table, QVTFileInfo& info) override {
    Link("QVTFile::FileInfo()").FileInfo(table, info);
  }

  void AddFilter(QVTFile& table, const SingleSelection& selection) override {
    Link("AddFilter()").AddFilter(table, selection);
  }

  void ClearFilter(QVTFile& table) override { Link("ClearFilter()").ClearFilter(table); }

  int ReadKeyValues(QVTFile& table, int keyNo, int count, const SString* values) override {
    // The server reads and compares; the key text is kept here as well for DVDBGetKey.
    if (keyNo > 0 && keyNo <= table.Keys().KeyCount() && table.Keys().HasKeys())
      QVTFileScript(table).BuildKeyText(keyNo, count, values);
    std::int64_t found = 0;
    const int result = Link("DVDBRead()").ReadValues(table, keyNo, count, values, &found);
    if (result == QVTFileScript::kStatusNoRecord) {
      table.DropCurrent();
      return result;
    }
    table.Reading().current_position = found;
    return result;
  }

  int Move(QVTFile& table, int steps) override {
    std::int64_t found = 0;
    const int result = Link("DVDBMove()").Move(table, steps, &found);
    if (result != 0) {
      table.DropCurrent();
      return result;
    }
    table.MakeCurrent(found);
    return QVTFileScript::kStatusOk;
  }

 private:
  // The record in the buffer arrived from the server: its record type and key values.
  static void TookRecord(QVTFile& table) {
    table.Buffer().TakeRecordTypeFromBuffer();
    if (table.Definition().FileType() == QVTFile::kIsam) table.Keys().RememberKeys();
  }

  // The table no longer has a service or a table at the server.
  static void Forget(QVTFile& table) {
    table.Files().ForgetRemote();
  }
};

namespace qvtdb {

TableBackend& TableServerBackend() {
  static RemoteTableBackend server;
  return server;
}

}  // namespace qvtdb
