// RecordFile: a record file of the previous generation (".REL", and the ".IDX" that holds
// an ISAM index): a header slot with the free list, then slots of a fixed size holding
// fixed-length records in one slot or variable-length records in chains of slots. The byte
// layout is Qvtdb's previous-generation layout (Qvtdb/records/lfile_format.h).
//
// Record files are shared in the process by path (open_shared / release_file) and between
// processes by locks: one byte at a slot's position per record, and byte 0 for the header
// (free list, end, ISAM start record), taken by LD_LOCK and nested by header_lock. Every
// change of the free list or the end happens under the header lock; the operations that
// make such changes take it themselves (nested when the caller holds it already), so
// they are safe alone as well.
//
// Failures are reported through report_error (engine.h), which throws; the results that
// remain are the ones each operation names.
// Thread safety: one thread at a time (the engine's lists are process-wide, unguarded).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Dvdb51/engine/engine_file.h"
#include "Dvdb51/export.h"
#include "Qvtdb/records/lfile_format.h"

namespace dvdb51 {

class DVDB51_API RecordFile : public EngineFile {
 public:
  // The slot size for a record length: the smallest multiple of 64 holding the record
  // and the 6-byte slot head (100 -> 128).
  static int slot_size_for(int record_length);
  // The longest record a slot marker can describe (the top bit marks continuation slots).
  static constexpr int kMaxRecordLength = 0x7FFF;

  // Creates (or empties) the file with its header slot: 0; reported as "LD_CREATE" when it
  // cannot be created (20) or written.
  static int LD_CREATE(const std::string& path, int record_length);

  // The record file of path shared in this process, or a newly opened one with use count
  // 1; null when the file does not exist or does not open. A file shared with another
  // share mode is reported as "LD_OPEN" 14; a damaged header as "LD_OPEN" with its code.
  static RecordFile* open_shared(const std::string& path, int share_mode);
  // Drops one use; the last closes the file (releasing its locks) and deletes the object.
  static void release_file(RecordFile* file);

  // The header lock at byte 0, owned by the file itself. LD_LOCK waits while it is
  // refused, pausing between attempts, and asks the lock-wait call-back after each
  // refusal: 0, or the call-back's non-zero answer. Other failures report "LD_LOCK".
  int LD_LOCK();
  int LD_UNLOCK();
  // LD_LOCK and a fresh read of the header (a damaged header: "LD_GETINDEX", unlocked).
  int LD_GETINDEX();
  // Writes the header when it changed, then LD_UNLOCK.
  int LD_WRITEINDEX();
  // Nested: the outermost header_lock runs LD_GETINDEX (0, or the lock-wait call-back's
  // answer without the lock), the outermost header_unlock LD_WRITEINDEX. header_abandon
  // ends a level after an error: at the outermost level the header is written all the
  // same (slots already handed out must stay so) and the lock released, and a further
  // error is dropped in favour of the one that ended the operation.
  int header_lock();
  void header_unlock();
  void header_abandon();

  // One level of the header lock for the length of an operation: taken at construction
  // (a wait given up by the lock-wait call-back is reported as "LD_LOCK" 23: working on
  // the header unlocked would hand out slots twice), released by unlock(), abandoned when
  // the scope is left without it (an error).
  class HeaderLockScope {
   public:
    explicit HeaderLockScope(RecordFile& file);
    ~HeaderLockScope();
    HeaderLockScope(const HeaderLockScope&) = delete;
    HeaderLockScope& operator=(const HeaderLockScope&) = delete;
    void unlock();

   private:
    RecordFile& file_;
    bool held_ = true;
  };

  // A slot for a new record: the free-list head, or the end, which grows by a slot (the
  // file with it). Damaged lists are reported as "LD_GETFREE" 15 or 12.
  std::int64_t LD_GETFREE();
  // Puts the slot at the head of the free list ("LD_SETFREE" 13 for a position that is no
  // data slot, 15 when it is the head already).
  void LD_SETFREE(std::int64_t position);

  // The whole slot at position into the slot buffer / from it to the file.
  void LD_LREAD(std::int64_t position);
  void LD_LWRITE(std::int64_t position);
  // A fixed-length record: 0, or 6 when the slot is free. Positions that are no slot of the
  // file are reported as "LD_READ"/"LD_WRITE" 13.
  int LD_READ(std::int64_t position, void* destination);
  void LD_WRITE(std::int64_t position, const void* source);
  // A variable-length record in its chain of slots. *length holds the capacity on entry
  // and the bytes delivered on return: 0, or 6 when a slot of the chain is free. A
  // damaged chain (a link off the slots, a loop, a slot of another record) is reported as
  // "LD_READ" 16.
  int LD_READCHAIN(std::int64_t position, void* destination, int* length);
  // Writes a record of length bytes as a chain from position, reusing the slots of the
  // record's old chain and freeing those it no longer needs.
  void LD_WRITECHAIN(std::int64_t position, const void* data, int length);
  // Returns every slot of the chain to the free list: 0, or 6 (and nothing changes) when
  // its first slot is free already.
  int LD_FREECHAIN(std::int64_t position);

  int record_length() const { return record_length_; }
  int slot_size() const { return slot_size_; }
  int use_count() const { return use_count_; }
  int header_depth() const { return header_depth_; }
  // The header as last read or changed (current inside the header lock).
  const qvtdb::lfile_format::Header& header() const { return header_; }
  // Index files keep their start record's position and key-path count in the header.
  // REQUIRES: inside the header lock.
  void set_isam_start(std::int64_t position);
  void set_key_path_count(int count);
  // The slot buffer (slot size bytes).
  unsigned char* slot() { return slot_.data(); }

 private:
  RecordFile() = default;

  // Reads and checks the 26 header bytes: 0 or the code of what is wrong.
  int read_header();
  int write_header();
  // The code of what is wrong with a header for a file of `file_size` bytes, 0 if nothing.
  int header_problem(const qvtdb::lfile_format::Header& header, std::int64_t file_size) const;
  // Whether position is a data slot of the file: on a slot boundary, behind the header
  // slot, before `end`.
  bool is_slot(std::int64_t position, std::int64_t end) const;
  // The end that bounds reads outside the header lock: the file's length, which another
  // process's appends only raise. Reported under operation when it cannot be had.
  std::int64_t physical_end(int operation);
  // The next slot of a chain walk from the slot in the buffer at `position`, checked: 0 at
  // the end of the chain. `steps` counts the slots met, bounded by the file's slots.
  std::int64_t next_in_chain(std::int64_t position, std::int64_t end, std::int64_t* steps,
                             int operation);
  // Frees the slots of an old chain from position on (continuation slots).
  void free_continuations(std::int64_t position);
  // Reports operation 13 unless position is a data slot below `end`.
  void check_position(std::int64_t position, std::int64_t end, int operation) const;
  // Opens the file at path into this new object: 0, or 21 when it does not open (not
  // reported); a damaged header is reported as "LD_OPEN".
  int LD_OPEN(const std::string& path, int share_mode);
  [[noreturn]] void fail(int operation, int code) const;

  qvtdb::lfile_format::Header header_;
  bool header_changed_ = false;
  int record_length_ = 0;
  int slot_size_ = 0;
  std::vector<unsigned char> slot_;
  int use_count_ = 0;
  int header_depth_ = 0;
};

}  // namespace dvdb51
