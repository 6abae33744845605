// BigBuf, the line buffer: a numbered list of fixed-length lines of any number. Lines
// are kept in memory while all line buffers of the process together hold less than the
// memory budget; the lines stored past it are records of a temporary record file (".$BB"
// in the temporary folder, created exclusively and opened without sharing, its name
// removed from the folder once it is open, so that not even a killed process leaves it
// behind), so a huge
// buffer needs no more memory than a small one. A table maps line numbers (from 1) to
// slots, so lines are inserted and deleted in the middle without moving line data. The
// caller owns one record buffer of the line length: Read fills it with a line, Write
// stores it as a line.
// Thread safety: a line buffer belongs to one thread; the budget is shared safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"
#include "Qvtdb/files/lock_owner.h"

class LFile;

class QVTDB_API BigBuf {
 public:
  // A buffer that is not set up yet; Construct follows.
  BigBuf();
  // Construct(buffer, lineLength, maximum, cacheBuffers).
  BigBuf(void* buffer, int lineLength, int maximum, int cacheBuffers);
  // Close, with its errors lost (the file is a temporary one and goes with them).
  virtual ~BigBuf();
  BigBuf(const BigBuf&) = delete;
  BigBuf& operator=(const BigBuf&) = delete;

  // Creates the temporary file and opens it for the life of the buffer, with a header
  // transaction that stays open, so slot writes collect in the write-back cache; then
  // removes its name. A file that cannot be created raises QVTError "BIGBUF - Cannot
  // create : <name>".
  // REQUIRES: the buffer is not set up yet; lineLength in 1..32767; maximum >= 1.
  void Construct(void* buffer, int lineLength, int maximum, int cacheBuffers);
  // A new empty line buffer over the same record buffer, with the same sizes and a
  // temporary file of its own; the lines are not copied.
  BigBuf* Clone() const;
  // Ends the transaction and releases the file, which goes with it (a file whose name
  // could not be removed is deleted). Raises what releasing the file raises; the file
  // goes all the same. Safe to call again.
  void Close();

  // Gives up every line and its memory; the file's slots are used again from the first one.
  virtual void Clear();
  // Fills the record buffer with line n. A line that was never written, or n outside
  // 1..maximum, raises QVTError "Fehler : Lesen falscher Cache - Record".
  virtual void Read(int line);
  // Stores the record buffer as line n (1..maximum, else QVTError "BIGBUF - Zeile ...").
  virtual void Write(int line);
  // Makes line n a new empty line; the old line n and those behind it move up by one.
  // Insert(count + 1) appends. A full buffer (count = maximum) or n outside 1..count + 1
  // raises QVTError "BIGBUF - Zeile ...".
  virtual void Insert(int line);
  // Removes line n (1..count) and frees its slot; the lines behind it move down. A line
  // number outside 1..count changes nothing.
  virtual void Delete(int line);
  virtual int GetCount();
  // Sets the count (0..maximum, else QVTError "BIGBUF - Zeile ...") and returns it.
  virtual int SetCount(int count);
  // The highest line number a caller should use: maximum - 1.
  virtual int GetMaxLine();

  // The temporary file's name (empty before Construct); no longer in the folder once
  // Construct has returned, and free for other files again.
  const SString& FileName() const { return name_; }

  // The bytes of lines all line buffers of the process may keep in memory together
  // (32 MiB unless set); answers the budget it replaces. A buffer gives its memory back
  // when it is cleared or closed.
  static std::size_t SetMemoryBudget(std::size_t bytes);
  // Lines of this buffer kept in the temporary file.
  int FileLines() const { return file_lines_; }

 private:
  [[noreturn]] void RaiseLineError(int line) const;
  std::int64_t& Slot(int line) { return lines_[static_cast<std::size_t>(line - 1)]; }
  // A slot for a new line: a freed memory slot, a new one while the budget allows, else
  // a record of the file.
  std::int64_t NewSlot() {
    if (free_memory_.empty() && memory_used_ < static_cast<std::int64_t>(chunks_.size() << chunk_shift_))
      return -++memory_used_;
    return NewSlotElsewhere();
  }
  std::int64_t NewSlotElsewhere();  // NewSlot's cases but the next unused memory slot
  void FreeSlot(std::int64_t slot);
  bool GrowMemory();
  char* MemoryLine(std::int64_t slot) {
    const auto index = static_cast<std::size_t>(-slot - 1);
    const std::size_t inChunk = index & ((std::size_t{1} << chunk_shift_) - 1);
    return chunks_[index >> chunk_shift_].get() + inChunk * static_cast<std::size_t>(line_length_);
  }
  void ReleaseMemory();

  int count_ = 0;
  SString name_;
  bool name_removed_ = false;  // name_ may belong to another file by now: never deleted
  LFile* file_ = nullptr;  // the buffer's own (OpenOwnFile), released with LClose
  // Slot of line n at n - 1; maximum + 2 entries. 0 = no slot yet, above 0 the record
  // position in the file, below 0 memory slot -slot - 1.
  std::vector<std::int64_t> lines_;
  // Memory slots in chunks of 2^chunk_shift_ lines, so a growing buffer never moves its
  // lines and a slot's place takes no division; memory_used_ slots have been handed out,
  // free_memory_ are given back.
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunk_bytes_ = 0;
  int chunk_shift_ = 0;
  std::int64_t memory_used_ = 0;
  std::vector<std::int64_t> free_memory_;
  int file_lines_ = 0;
  void* buffer_ = nullptr;  // the caller's
  int line_length_ = 0;
  int maximum_ = 0;
  int cache_buffers_ = 0;
  LockOwner owner_;
};
