// FileContext: one open file of the previous-generation engine, as the table server hands
// it to scripts: the descriptor's picture of the file (fields, keys, texts), a record buffer
// in which every field has its own zero-terminated value, the record file and, for keyed
// files, the ISAM index, the current record position and the record lock.
//
// Record buffer: one byte, the record-number area (4 bytes) when the file has one, the
// value buffers of the stored fields in field order (each its length plus one), those of
// the not-stored fields, one byte. A fixed-length record (storage kind 2) is the buffer
// itself; a variable-length record (kind 3) is the texts of the stored fields, each ended
// by a zero byte, up to the last one not empty, then a line feed; kind 1 is a ".DAT" text
// file with one line per field.
//
// The context lock nests: the first level takes the record file's header lock and, for
// keyed files, the index's path lock; writes and deletes run under it, and an exclusive
// file holds it from open to close.
//
// Errors are thrown through report_message (Dvdb51/engine/engine.h) with the engine's texts
// (code page 850). Thread safety: one thread at a time; the record-type and long-text
// fields (process_fields.h) are process-wide.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Dvdb51/descriptor/descriptor.h"
#include "Dvdb51/export.h"

namespace dvdb51 {

class IsamIndex;
class RecordFile;

struct ContextField {
  int type_word = 0;
  int flags = 0;
  char mark = 0;
  int offset = 0;  // of the value buffer (length + 1 bytes) in the record buffer
  std::string symbol;
  std::array<std::string, 3> texts;

  int length() const { return type_word & 0xFF; }
  int type_code() const { return (type_word >> 8) & 0xFF; }
};

// Upper case of a key text in the engine's text code (850): a-z and the umlauts.
DVDB51_API void upper_case_key(std::string* text);

// Type classes of the type codes, as the engine's own fields class them.
enum class FieldClass { kNumeric, kDate, kText, kYesNo };
DVDB51_API FieldClass field_class(int type_code);

class DVDB51_API FileContext {
 public:
  // Result of reads that found nothing.
  static constexpr int kNotFound = 2;
  static constexpr int kNoRecord = 3;

  FileContext();
  // Closes the context when it is still open; errors of that close are dropped.
  ~FileContext();
  FileContext(const FileContext&) = delete;
  FileContext& operator=(const FileContext&) = delete;

  // Opens the file `file_name` in data_path with the descriptor descriptor_name (".DBD",
  // or ".DSC" while the engine's descriptor-text selector is set) in form_path. 0.
  int qvtopen(const std::string& file_name, const std::string& descriptor_name,
              const std::string& data_path, const std::string& form_path);
  // Closes the files (an exclusive file's context lock released first) and forgets the
  // descriptor. Safe on a closed context.
  void qvtclose();

  // Reads the record at position: the record-number area's value (or 0) when found, 0
  // otherwise (the position becomes 0 and the fields keep their values).
  std::int32_t qvtreadrec(std::int64_t position);
  // Keyed read of key n by a key text ("*" ends a generic key): 0 found, 2 not found, 3
  // empty index or unreadable record.
  int qvtreadkey(int n, const std::string& key_text);
  // The same with the key text built from the key's fields.
  int qvtread(int n);
  // The next or previous entry of the current key path: 0, or 1 at the end or beginning.
  int qvtnext();
  int qvtprev();
  // Writes the record buffer: keyed files decide between a new and the current record by
  // key 1; direct files write at position. 0.
  int qvtwrite(std::int64_t position);
  // Deletes the current record. 0.
  int qvtdelete();
  // The record lock on the current position: 0 locked, 1 held by another owner.
  int qvtlock();
  int qvtunlock();
  void clearbuf();
  // The first field (1-based) of key n.
  int GETKEYFIELD(int n) const;

  // The nested context lock.
  void context_lock();
  void context_unlock();

  bool is_open() const { return open_; }
  const std::string& file_name() const { return file_name_; }
  int access_type() const { return access_type_; }
  int storage_kind() const { return storage_kind_; }
  int record_size() const { return record_size_; }
  bool has_record_number_area() const { return record_number_area_; }
  // The number held in the record-number area; 0 without one.
  std::int32_t record_number() const;
  std::int64_t position() const { return position_; }
  int key_count() const { return static_cast<int>(keys_.size()); }
  int field_count() const { return static_cast<int>(fields_.size()); }
  // REQUIRES: 1 <= i <= field_count().
  const ContextField& field(int i) const { return fields_[static_cast<std::size_t>(i - 1)]; }
  char* field_value(int i) { return buffer_.data() + field(i).offset; }
  const char* field_value(int i) const { return buffer_.data() + field(i).offset; }
  // Stores a text into field i as a record read does (cut, dates normalised).
  void field_from_text(int i, const char* text);
  // Field i's text as a part of a key text.
  std::string key_text(int i);
  // The key text of key n built from the fields (upper case where the key asks for it).
  std::string build_key(int n);
  int context_lock_depth() const { return lock_depth_; }
  bool exclusive() const { return exclusive_; }
  RecordFile* record_file() const { return record_file_; }

  // The process-wide record-type field ("e") holds "t" or "T" and blanks: the record of
  // its context is a text record. False when no open file has one.
  static bool record_type_is_text();

 private:
  struct Key {
    int first_field = 0;
    int length = 0;
    int flags = 0;
    std::string current;  // the key text of the current record
  };

  // --- file_context_open.cpp ---
  void take_descriptor(Descriptor& descriptor);
  void lay_out_buffer();
  void open_files();
  void forget();

  // --- record_text.cpp ---
  // Reads the record at position into the fields: 0, 1 when there is none.
  int get_record(std::int64_t position);
  void put_record(std::int64_t position);
  std::string dat_path() const;
  void invert_texts();
  int text_limit(int i) const;

  // --- file_context_read.cpp ---
  int read_by_key(int n, std::string key, bool keep_lock_on_same);
  int step(int direction);
  // The record at position becomes current (the previous one's lock released unless it is
  // the same and keep_lock_on_same), its key texts set.
  void make_current(std::int64_t position, bool keep_lock_on_same);
  void set_key_texts();
  void clear_key_texts();
  void release_lock();
  void require_keyed(const char* text_utf8) const;

  bool open_ = false;
  std::string file_name_;     // base name of the record and index files
  std::string compare_name_;  // the name compared with the descriptor's name list
  std::string descriptor_name_;
  std::string data_path_;
  int access_type_ = 0;
  int storage_kind_ = 0;
  int record_size_ = 0;
  bool record_number_area_ = false;
  std::vector<char> buffer_;
  std::vector<char> text_buffer_;  // storage kind 3: the raw record text
  std::vector<ContextField> fields_;
  std::vector<Key> keys_;
  RecordFile* record_file_ = nullptr;
  std::unique_ptr<IsamIndex> index_;
  int page_size_ = kDefaultPageSize;
  std::int64_t position_ = 0;
  bool locked_ = false;  // the record lock on position_ is held
  int key_number_ = 0;   // of the last keyed read: the path steps follow
  int lock_depth_ = 0;
  bool exclusive_ = false;
  bool inverted_ = false;
};

}  // namespace dvdb51
