// StoreUnit: the changes of several tables that one store makes (a document's head, its
// lines, the counter, the records its booking changes), committed together or not at all.
//
// While a unit is open on a thread, every table that thread changes joins it at its first
// change: the table's transaction is turned on and stays on until the unit ends, so every
// change of the table is one transaction, and other users wait for the table meanwhile.
//   Commit: every table's transaction ends with its journal left unfinished and its locks
//     held; the unit's commit record ("QVTU<number>.JNL" in the folder of the first table)
//     is written; then the journals are marked finished, the locks released and the
//     commit record removed. A process killed before the commit record was written leaves
//     every table's change to be rolled back by the next taker of its locks; one killed
//     after it leaves every change standing (docs/table_journal.md).
//   Through a table server the transactions end in one request, and a client that dies
//     before it has every open transaction rolled back by the server.
//   A unit destroyed without Commit (an error on the way) takes every change back.
// A unit opened while another is open on the thread is part of the outer one: its Commit
// does nothing, the outer one commits.
// A thread that works for another one while that one waits (the script thread running a
// host's call of a script function) serves the waiting thread's unit: what it changes
// meanwhile joins that unit (ServeOnThisThread).
// A table of the unit that closes (or whose table object is freed) before the unit ends
// hands its open transaction to the unit: locally its journal, left unfinished, its locks
// and its open files; through a table server its open table at the server. The unit ends
// that transaction with the others and then closes what it held; meanwhile other users
// wait for the table as before. A table object that opens the same table again inside the
// unit goes on with the held transaction.
// Tables without a journal (opened exclusively or read-only) join the transaction, but a
// kill can leave their change alone, and one that closes inside the unit keeps its change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"

class QVTFile;

namespace qvtdb {

class QVTDB_API StoreUnit {
 public:
  StoreUnit();
  // Without a Commit the unit's changes are taken back; errors of that are swallowed
  // (the next taker of the tables' locks rolls back what was left).
  ~StoreUnit();
  StoreUnit(const StoreUnit&) = delete;
  StoreUnit& operator=(const StoreUnit&) = delete;

  // Ends the unit with every change standing; raises QVTError when it could not, having
  // taken every change back.
  void Commit();

  // How many units that changed tables this process has committed: windows showing
  // records compare it with the count they last saw to learn that a store happened.
  static std::uint64_t CommittedStores();

  // A table joins the unit open on this thread, if any, before its first change (QVTFile
  // calls this before each change).
  static void JoinOpenUnit(QVTFile& table);
  // The unit open on this thread or served by it; null when none.
  static StoreUnit* OnThisThread();
  // This thread serves `unit` (null: none) until the next call: while it opens no unit of
  // its own, what it changes joins `unit`. Answers the unit it served before. The thread
  // that opened `unit` must wait meanwhile: a unit is used by one thread at a time.
  static StoreUnit* ServeOnThisThread(StoreUnit* unit);
  // A table closes (QVTFile calls this first): when it belongs to the open unit, its open
  // transaction and files go to the unit, and the table closes without them. When that
  // fails, its change is taken back at once and the unit can no longer commit (Commit
  // takes the rest back and raises), since its change would otherwise stand alone.
  static void Leaving(QVTFile& table);
  // A table opens the files the open unit holds since a table of them closed in it: it
  // takes them over with their transaction and is part of the unit again. Locally called
  // before the files are opened, through a table server before the open request (the held
  // table at the server is taken over instead). False when the unit holds none.
  static bool TakeOverHeld(QVTFile& table);

 private:
  struct Held;

  void Join(QVTFile& table);
  void Drop(QVTFile& table);
  void TakeBack() noexcept;
  void EndLocal(bool commit);
  void EndServed(bool commit);
  void WriteCommitRecord();
  // Closes what the unit held once its transactions ended.
  void ReleaseHeld() noexcept;

  StoreUnit* outer_;
  bool ended_ = false;
  bool server_ = false;
  bool broken_ = false;  // a table left before the commit
  std::uint64_t number_ = 0;
  SString commit_record_;  // the commit record's path once the first local table joined
  std::vector<QVTFile*> tables_;
  std::vector<std::unique_ptr<Held>> held_;  // of tables closed inside the unit
};

}  // namespace qvtdb
