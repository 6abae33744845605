// Reading with file contexts: by position, by key (generic keys, searches that start from
// the current record), and stepping along the key path of the last keyed read; the record
// lock on the current position.
#include "Dvdb51/context/file_context.h"
#include "Dvdb51/descriptor/descriptor_text.h"
#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/isam_index.h"
#include "Dvdb51/engine/record_file.h"

namespace dvdb51 {
namespace {

constexpr int kStepNext = 0;
constexpr int kStepPrevious = 1;

}  // namespace

void FileContext::require_keyed(const char* text_utf8) const {
  if (access_type_ != kAccessKeyed) report_message(engine_text(text_utf8));
}

// Unlocks by position_, so each caller has to run it before position_ changes; otherwise the wrong
// record would be unlocked.
void FileContext::release_lock() {
  if (locked_ && record_file_ != nullptr) (void)record_file_->unlock_record(position_, this);
  locked_ = false;
}

void FileContext::clear_key_texts() {
  for (Key& key : keys_) key.current.clear();
}

// Must run while the fields still hold the record at position_: qvtwrite compares against these
// texts to find out which keys changed.
void FileContext::set_key_texts() {
  for (int k = 1; k <= key_count(); ++k)
    keys_[static_cast<std::size_t>(k - 1)].current = build_key(k);
}

// Called after get_record has filled the fields. The old record's lock goes first, while position_
// still names it.
void FileContext::make_current(std::int64_t position, bool keep_lock_on_same) {
  // Reading the same record again with qvtread keeps its lock; the other reads pass false and drop
  // it.
  if (!(keep_lock_on_same && position == position_)) release_lock();
  position_ = position;
  if (access_type_ == kAccessKeyed) {
    set_key_texts();
  } else if (!keys_.empty()) {
    keys_[0].current = build_key(1);
  }
}

// Returns the number stored in the record, so 0 means a failed read or a file without a record
// number area. After a failure there is no current record.
std::int32_t FileContext::qvtreadrec(std::int64_t position) {
  if (access_type_ != kAccessDirect && access_type_ != kAccessKeyed)
    report_message(engine_text("Falscher Filetyp bei READ"));
  if (get_record(position) != 0) {
    release_lock();
    position_ = 0;
    return 0;
  }
  make_current(position, false);
  return record_number();
}

int FileContext::qvtreadkey(int n, const std::string& key_text) {
  return read_by_key(n, key_text, false);
}

int FileContext::qvtread(int n) {
  if (n == 0 || access_type_ == kAccessDirect) return read_by_key(n, {}, true);
  (void)GETKEYFIELD(n);
  // build_key indexes keys_ unchecked, so GETKEYFIELD has to refuse a wrong n first.
  return read_by_key(n, build_key(n), true);
}

int FileContext::read_by_key(int n, std::string key, bool keep_lock_on_same) {
  if (access_type_ != kAccessDirect && access_type_ != kAccessKeyed)
    report_message(engine_text("Falscher Filetyp bei READ"));
  if (access_type_ == kAccessDirect || n == 0) {
    // Here the key text is itself the record position. A failed read leaves the previous position
    // and lock as they were, unlike in qvtreadrec.
    const std::int64_t position = leading_number(key);
    if (position <= 0) return kNoRecord;
    if (get_record(position) != 0) return kNotFound;
    make_current(position, keep_lock_on_same);
    return 0;
  }
  (void)GETKEYFIELD(n);
  Key& path = keys_[static_cast<std::size_t>(n - 1)];
  // The search starts from the current record only if the same key is asked for again; a star, a
  // blank first key or a different text sets the start back to 0.
  std::int64_t from = position_;
  bool generic = false;
  // "MEI*" searches for "MEI" and accepts a greater entry as a hit too; text behind the star is
  // ignored.
  if (const std::size_t star = key.find('*'); star != std::string::npos) {
    key.resize(star);
    generic = true;
    from = 0;
  }
  if (n == 1 && key.find_first_not_of(' ') == std::string::npos) from = 0;
  if (key != path.current) from = 0;
  // build_key writes the entries of such a key in capitals, so the search text has to match.
  if ((path.flags & 1) != 0) upper_case_key(&key);

  std::int64_t found = from;
  const int answer = index_->IS_SEARCH(n, key.c_str(), &found);
  // Kept even when the search fails, as step walks along this path next.
  key_number_ = n;
  if (answer == IsamIndex::kEmpty) return kNoRecord;
  const bool hit = answer == IsamIndex::kFound || (generic && answer == IsamIndex::kGreater);
  // A miss gives up the current record, whereas an empty index above leaves it alone.
  if (!hit) {
    release_lock();
    clear_key_texts();
    position_ = 0;
    return kNotFound;
  }
  if (get_record(found) != 0) return kNoRecord;
  make_current(found, keep_lock_on_same);
  return 0;
}

int FileContext::qvtnext() { return step(kStepNext); }
int FileContext::qvtprev() { return step(kStepPrevious); }

int FileContext::step(int direction) {
  require_keyed("Falscher Filetyp");
  // The index's own current entry may have moved with writes in between: stand on the
  // current record's entry again first.
  if (key_number_ >= 1 && key_number_ <= key_count() && position_ != 0) {
    std::int64_t at = position_;
    (void)index_->IS_SEARCH(key_number_,
                            keys_[static_cast<std::size_t>(key_number_ - 1)].current.c_str(), &at);
  }
  // The end of the path and an unreadable record end alike: no current record and answer 1, while
  // the fields keep the last record read.
  std::int64_t next = 0;
  const int answer = index_->IS_NEXT(key_number_, direction, &next);
  if (answer != 0 || get_record(next) != 0) {
    release_lock();
    clear_key_texts();
    position_ = 0;
    return 1;
  }
  make_current(next, false);
  return 0;
}

// Answers 1 only if the record is locked elsewhere. Without a current record it answers 0 and
// locks nothing.
int FileContext::qvtlock() {
  if (record_file_ == nullptr || position_ <= 0) return 0;
  // Asking twice must not lock twice, as release_lock unlocks only once.
  if (locked_) return 0;
  const int answer = record_file_->lock_record(position_, this);
  if (answer == kLockedByOther) return 1;
  if (answer != kOk) report_error(record_file_, kOpLock, answer);
  locked_ = true;
  return 0;
}

int FileContext::qvtunlock() {
  release_lock();
  return 0;
}

}  // namespace dvdb51
