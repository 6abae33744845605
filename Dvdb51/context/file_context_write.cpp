// Writing and deleting with file contexts, under the context lock: keyed files tell a new
// record from the current one by key 1 and keep every key path in step with the record.
#include "Dvdb51/context/file_context.h"
#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/isam_index.h"
#include "Dvdb51/engine/record_file.h"

namespace dvdb51 {
namespace {

// One level of the context lock for an operation, released whatever happens.
class ContextLockScope {
 public:
  // If this throws, the destructor does not run; context_lock has then reset its own depth.
  explicit ContextLockScope(FileContext& context) : context_(context) { context_.context_lock(); }
  ~ContextLockScope() {
    try {
      context_.context_unlock();
    } catch (...) {
      // The operation's own failure is the one reported.
    }
  }
  ContextLockScope(const ContextLockScope&) = delete;
  ContextLockScope& operator=(const ContextLockScope&) = delete;

 private:
  FileContext& context_;
};

[[noreturn]] void KeyMessage(std::string_view utf8, const std::string& key) {
  report_message(engine_text(utf8) + key);
}

}  // namespace

// The position counts for direct files only: keyed files choose their own target and parameter
// files are rewritten whole.
int FileContext::qvtwrite(std::int64_t position) {
  if (!open_) report_message(engine_text("Datei nicht geöffnet : qvtwrite ()\n"));
  ContextLockScope scope(*this);
  if (access_type_ == kAccessParameter1 || access_type_ == kAccessParameter2) {
    put_record(position);
    return 0;
  }
  std::int64_t target = position;
  if (access_type_ == kAccessDirect) {
    if (target <= 0) report_message(engine_text("QVTWRITE: Zeiger auf Recno == NULL"));
  } else if (access_type_ == kAccessKeyed) {
    // A changed key 1 makes a new record: after reading "MEIER", writing "MAIER" adds a second
    // record and leaves the first in place. Changes to other fields update the current record.
    const bool is_new = position_ == 0 || key_count() == 0 || build_key(1) != keys_[0].current;
    target = is_new ? record_file_->LD_GETFREE() : position_;
    for (int k = 1; k <= key_count(); ++k) {
      const std::string text = build_key(k);
      const std::string& old = keys_[static_cast<std::size_t>(k - 1)].current;
      if (is_new) {
        if (index_->IS_INSERT(k, text.c_str(), target) != 0) KeyMessage("ISAM-insert : ", text);
      } else if (text != old) {
        if (index_->IS_DELETE(k, old.c_str(), target) != 0)
          KeyMessage("qvtwrite-ISAM-delete : ", old);
        if (index_->IS_INSERT(k, text.c_str(), target) != 0)
          KeyMessage("qvtwrite-ISAM-insert : ", text);
      }
    }
  } else {
    report_message(engine_text("Falscher Filetyp"));
  }
  // Comes after the index work, so a refused index change throws before the record is written.
  put_record(target);
  // A lock on another record has to go before position_ moves away from it; the second release
  // below ends the lock on the written record itself.
  if (target != position_) release_lock();
  position_ = target;
  if (access_type_ == kAccessKeyed) set_key_texts();
  release_lock();
  return 0;
}

int FileContext::qvtdelete() {
  if (!open_) report_message(engine_text("Datei nicht geöffnet : qvtdelete ()\n"));
  if (access_type_ != kAccessKeyed && access_type_ != kAccessDirect)
    report_message(engine_text("Falscher Filetyp"));
  ContextLockScope scope(*this);
  if (position_ <= 0)
    report_message(engine_text("Ungültige Satznummer ") + std::to_string(position_) +
                   engine_text(" in ") + file_name_);
  // Only keyed files give the record back to the record file; for a direct file just the buffer
  // and the position are cleared.
  if (access_type_ == kAccessKeyed) {
    for (int k = 1; k <= key_count(); ++k) {
      // Built from the fields as they stand, so they must still hold the key values under which
      // the record was entered.
      const std::string text = build_key(k);
      if (index_->IS_DELETE(k, text.c_str(), position_) != 0)
        KeyMessage("qvtdelete-ISAM-delete : ", text);
    }
    if (storage_kind_ == kStorageVariable)
      (void)record_file_->LD_FREECHAIN(position_);
    else
      record_file_->LD_SETFREE(position_);
  }
  if (!keys_.empty()) keys_[0].current.clear();
  // Must come before position_ is set to 0, as the unlock needs the record's position.
  release_lock();
  clearbuf();
  position_ = 0;
  return 0;
}

}  // namespace dvdb51
