// The process-wide special fields of the file contexts: the record-type field ("e") and
// the long-text field ("g") of the last opened file that has one. They are kept as the
// owning context and a field number, and a context that closes forgets the ones it owns,
// so no one reads a closed file's record buffer. Internal to the contexts.
#pragma once

namespace dvdb51 {

class FileContext;

struct SpecialFieldRef {
  FileContext* owner = nullptr;
  int field = 0;
};

SpecialFieldRef& record_type_field();
SpecialFieldRef& long_text_field();

// Forgets the special fields that owner holds.
void forget_special_fields(const FileContext* owner);

}  // namespace dvdb51
