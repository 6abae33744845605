// Opening and closing file contexts: the descriptor taken over, the record buffer laid
// out, the record file (created when missing) and the ISAM index opened; the context lock.
#include <algorithm>

#include "Dvdb51/context/file_context.h"
#include "Dvdb51/context/process_fields.h"
#include "Dvdb51/descriptor/dbd_reader.h"
#include "Dvdb51/descriptor/descriptor_text.h"
#include "Dvdb51/descriptor/dsc_reader.h"
#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/isam_index.h"
#include "Dvdb51/engine/record_file.h"
#include "Qvtcom/base/byte_order.h"
#include "platform/files/file_operations.h"

namespace dvdb51 {
namespace {

// Room for the record number behind byte 0 of the buffer; record_number() reads these four bytes
// as one 32-bit value.
constexpr int kRecordNumberAreaSize = 4;
// Taken off the record size to get the record length of a variable file, both when the file is
// created and when an existing one is checked.
constexpr int kVariableRecordSlack = 5;
constexpr int kIndexShareMode = 64;

// Only utf8 goes through engine_text; the tail, mostly a path or file name, is appended as it is.
[[noreturn]] void ContextMessage(std::string_view utf8, const std::string& tail = {}) {
  report_message(engine_text(utf8) + tail);
}

// An empty path stays empty and "D:" stays as it is, so that a name appended to either is not
// forced into the root directory; "D:\DATA" becomes "D:\DATA\".
std::string WithSeparator(std::string path) {
  if (!path.empty() && path.back() != ':' && path.back() != '\\') path += '\\';
  return path;
}

}  // namespace

ProcessFieldRef& record_type_field() {
  static ProcessFieldRef ref;
  return ref;
}

ProcessFieldRef& long_text_field() {
  static ProcessFieldRef ref;
  return ref;
}

// Compares the owner first, so closing one context leaves a field alone that another context has
// claimed since.
void forget_process_fields(const FileContext* owner) {
  for (ProcessFieldRef* ref : {&record_type_field(), &long_text_field()})
    if (ref->owner == owner) *ref = ProcessFieldRef{};
}

// Codes outside the listed ranges fall through to text, for example 6, 20 or 40.
FieldClass field_class(int type_code) {
  if ((type_code >= 0 && type_code <= 4) || (type_code >= 51 && type_code <= 62))
    return FieldClass::kNumeric;
  if ((type_code >= 10 && type_code <= 12) || (type_code >= 21 && type_code <= 32))
    return FieldClass::kDate;
  if (type_code == 5) return FieldClass::kYesNo;
  return FieldClass::kText;
}

FileContext::FileContext() = default;

FileContext::~FileContext() {
  try {
    qvtclose();
  } catch (...) {
    // A destructor cannot report; qvtclose before destruction where it matters.
  }
}

// Loads the descriptor, lays out the buffer from it and then opens what the access type needs.
// Failures leave as exceptions from report_message; the return value carries no error.
int FileContext::qvtopen(const std::string& file_name, const std::string& descriptor_name,
                         const std::string& data_path, const std::string& form_path) {
  // Checked before any member changes, so a second open leaves the open context as it was.
  if (open_) ContextMessage("Datei bereits geöffnet OPEN : ", file_name + " ");
  if (file_name.empty()) ContextMessage("Kein Dateiname OPEN");
  file_name_ = file_name;
  // Keeps the caller's name for the descriptor readers, as take_descriptor may replace file_name_
  // with the descriptor's own.
  compare_name_ = file_name;
  const bool text_form = engine_settings().descriptor_text_selector != 0;
  const std::string descriptor_path =
      WithSeparator(form_path) + descriptor_name + (text_form ? ".DSC" : ".DBD");
  std::string bytes;
  if (!BLOAD(descriptor_path, 0, &bytes))
    report_message(engine_text("Kann Descriptorfile ") + descriptor_path +
                   engine_text(" nicht laden"));
  Descriptor descriptor;
  if (text_form)
    read_dsc(&descriptor, bytes, compare_name_, descriptor_path);
  else
    read_dbd(&descriptor, bytes, 0, descriptor_path);
  take_descriptor(descriptor);
  data_path_ = WithSeparator(data_path);
  try {
    // Stands inside the try because it enters this context in the process-wide fields, which a
    // failed open has to withdraw again.
    lay_out_buffer();
    switch (access_type_) {
      case kAccessParameter1:
      case kAccessParameter2:
        // Parameter files have no record file: they are always one record of lines.
        storage_kind_ = kStorageLines;
        open_ = true;
        (void)get_record(1);
        // The answer of the load is dropped: without a readable data file the fields stay empty as
        // lay_out_buffer left them, and the context still stands on record 1.
        position_ = 1;
        break;
      case kAccessDirect:
      case kAccessKeyed:
        open_files();
        // Has to follow open_files, which sets open_; clearbuf refuses a context that is not open.
        clearbuf();
        break;
      default:
        ContextMessage("Typ nicht implementiert");
    }
  } catch (...) {
    // Gives back the files and locks that the failed open had already taken.
    try {
      qvtclose();
    } catch (...) {
      // The open's own failure is the one reported.
    }
    // Repeated here because qvtclose may have thrown before it reached its own forget.
    forget();
    throw;
  }
  return 0;
}

// Moves the symbols and texts out of the descriptor, so the caller must not use its fields
// afterwards.
void FileContext::take_descriptor(Descriptor& d) {
  access_type_ = d.access_type;
  storage_kind_ = d.storage_kind;
  descriptor_name_ = d.descriptor_name;
  if (!d.file_name.empty()) file_name_ = d.file_name;
  record_number_area_ = d.record_number_decision != 0;
  // With the record number area a descriptor size of 100 becomes 104; buffer and record length
  // both follow from this sum.
  record_size_ = d.record_size + (record_number_area_ ? kRecordNumberAreaSize : 0);
  page_size_ = d.page_size;
  exclusive_ = d.exclusive;
  inverted_ = d.inverted_texts;
  fields_.clear();
  for (DescriptorField& f : d.fields) {
    ContextField field;
    field.type_word = f.type_word;
    field.flags = f.flags;
    field.mark = f.mark;
    field.symbol = std::move(f.symbol);
    field.texts = std::move(f.texts);
    fields_.push_back(std::move(field));
  }
  keys_.clear();
  // The current key text starts empty, as no record has been read yet.
  for (const DescriptorKey& k : d.keys) keys_.push_back({k.first_field, k.length, k.flags, {}});
}

void FileContext::lay_out_buffer() {
  // The buffer holds the record and the byte behind it; the value buffers never move after
  // this, as the table server lends them to script fields.
  buffer_.assign(static_cast<std::size_t>(record_size_ + 1), '\0');
  // Byte 0 belongs to no field. Values start at 1, or at 5 behind the record number.
  int offset = 1 + (record_number_area_ ? kRecordNumberAreaSize : 0);
  // Two passes put the stored fields first, each with one byte for its terminating zero. With A
  // (length 3), B (length 2, not stored) and C (length 4) and no record number, A gets offset 1, C
  // 5 and B 10.
  for (const bool stored : {true, false}) {
    for (ContextField& field : fields_) {
      if (((field.flags & kFieldNotStored) == 0) != stored) continue;
      field.offset = offset;
      offset += field.length() + 1;
    }
  }
  // The last field with a mark wins within a file, and it also replaces the entry of a file opened
  // earlier.
  for (int i = 1; i <= field_count(); ++i) {
    if (field(i).mark == kMarkRecordType) record_type_field() = {this, i};
    if (field(i).mark == kMarkLongText) long_text_field() = {this, i};
  }
}

void FileContext::open_files() {
  const int record_length =
      record_size_ - (storage_kind_ == kStorageVariable ? kVariableRecordSlack : 0);
  const std::string rel_path = data_path_ + file_name_ + ".REL";
  bool created = false;
  // Null is taken to mean a missing file. The answer of the create is dropped; the second open
  // decides whether it worked.
  record_file_ = RecordFile::open_shared(rel_path, EngineFile::kShareDenyNone);
  if (record_file_ == nullptr) {
    (void)RecordFile::LD_CREATE(rel_path, record_length);
    record_file_ = RecordFile::open_shared(rel_path, EngineFile::kShareDenyNone);
    if (record_file_ == nullptr) ContextMessage("Fehler : LFILE-create : ", rel_path);
    created = true;
  }
  // Refuses a file whose records have another length before any record is read or written, since
  // get_record copies whole records into a buffer sized by the descriptor.
  if (record_file_->record_length() != record_length)
    report_message(file_name_ + engine_text(" : Satzlänge geaendert ") +
                   std::to_string(record_length) + engine_text(" neu : ") +
                   std::to_string(record_file_->record_length()) + engine_text(" alt"));
  // One byte more than the buffer: get_record allows a chain as long as the buffer and puts a zero
  // behind it.
  if (storage_kind_ == kStorageVariable) text_buffer_.assign(buffer_.size() + 1, '\0');

  if (access_type_ == kAccessKeyed) {
    const std::string idx_path = data_path_ + file_name_ + ".IDX";
    if (created) {
      (void)platform::DeleteFile(idx_path);  // an index without its records is worthless
      // The new index gets one path per key, numbered from 1 like the keys. It is closed again so
      // that new and existing files share the regular open below.
      IsamIndex fresh;
      fresh.IS_CREATE(idx_path, page_size_);
      for (int k = 1; k <= key_count(); ++k)
        fresh.IS_PATH(k, keys_[static_cast<std::size_t>(k - 1)].length + 1, &compare_key_prefix);
      fresh.close();
    }
    index_ = std::make_unique<IsamIndex>();
    if (index_->IS_OPEN(idx_path, kIndexShareMode, page_size_) != 0)
      ContextMessage("ISAM-Open : ", idx_path);
    // Needed on this handle too, whether or not the index was created just now.
    for (int k = 1; k <= key_count(); ++k) index_->IS_SETCOMP(k, &compare_key_prefix);
  }
  open_ = true;
  if (exclusive_) {
    // The lock is taken while the files still lock in the system, so other processes stay
    // out until the file closes; from then on only this process's locks count.
    context_lock();
    record_file_->disable_share();
    if (index_) index_->file()->disable_share();
  }
}

// May be called on a closed context, as the destructor does after an explicit close; it then only
// resets the members again.
void FileContext::qvtclose() {
  if (record_file_ != nullptr || index_) {
    // An exclusive file gives up its context lock, also when another context of this
    // process keeps the record file open.
    while (lock_depth_ > 0) context_unlock();
    // Needs record_file_ and position_, so it comes before either is dropped.
    release_lock();
    if (index_) {
      index_->close();
      index_.reset();
    }
    if (record_file_ != nullptr) RecordFile::release_file(record_file_);
    record_file_ = nullptr;
  }
  forget();
}

// Only resets members and gives back no lock or file, so those must be released before. Pointers
// into the value buffers are invalid from here on.
void FileContext::forget() {
  forget_process_fields(this);
  open_ = false;
  buffer_.clear();
  text_buffer_.clear();
  fields_.clear();
  keys_.clear();
  position_ = 0;
  locked_ = false;
  key_number_ = 0;
  lock_depth_ = 0;
  access_type_ = 0;
  storage_kind_ = 0;
  record_size_ = 0;
  record_number_area_ = false;
}

// Counts nested calls; only the outermost one locks the header and then the index paths. In an
// exclusive file the open holds level 1, so a write goes to 2 and back without touching the files.
void FileContext::context_lock() {
  if (lock_depth_++ > 0) return;
  try {
    if (record_file_ != nullptr) (void)record_file_->header_lock();
    if (index_) index_->IS_PATHLOCK("LOCK");
  } catch (...) {
    // A failed lock counts as not taken, so a later context_unlock does nothing.
    lock_depth_ = 0;
    throw;
  }
}

void FileContext::context_unlock() {
  // A surplus unlock is ignored. The last level releases in reverse order, index paths before the
  // header.
  if (lock_depth_ == 0 || --lock_depth_ > 0) return;
  if (index_) index_->path_unlock();
  if (record_file_ != nullptr) record_file_->header_unlock();
}

// Clears the record number along with the fields but keeps position_ and the key texts, so the
// context still stands on its record.
void FileContext::clearbuf() {
  if (!open_) report_message(engine_text("Datei nicht geöffnet : clearbuf ()\n"));
  std::fill(buffer_.begin(), buffer_.end(), '\0');
}

// Also serves the read methods as the range check for n; they drop the field number it returns.
int FileContext::GETKEYFIELD(int n) const {
  if (!open_) report_message(engine_text("GETKEYFIELD: keine Datei"));
  if (n < 1 || n > key_count())
    report_message(engine_text("GETKEYFIELD: Datei ") + file_name_ +
                   engine_text(" falscher Schlüssel ") + std::to_string(n));
  return keys_[static_cast<std::size_t>(n - 1)].first_field;
}

// Answers 0 when the file has no record number area or the buffer is not laid out.
std::int32_t FileContext::record_number() const {
  if (!record_number_area_ || buffer_.size() < 1 + kRecordNumberAreaSize) return 0;
  return static_cast<std::int32_t>(
      qvtcom::GetU32(reinterpret_cast<const unsigned char*>(buffer_.data()) + 1));
}

// True for a single t or T followed by nothing but blanks: "T  " counts, "TX" and an empty value
// do not. The field asked may belong to another open context.
bool FileContext::record_type_is_text() {
  const ProcessFieldRef& ref = record_type_field();
  if (ref.owner == nullptr) return false;
  const char* value = ref.owner->field_value(ref.field);
  if (value[0] != 't' && value[0] != 'T') return false;
  for (const char* c = value + 1; *c != '\0'; ++c)
    if (*c != ' ') return false;
  return true;
}

}  // namespace dvdb51
