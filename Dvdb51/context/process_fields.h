// The process-wide fields of the file contexts: the record-type field ("e") and
// the long-text field ("g") of the last opened file that has one. They are kept as the
// owning context and a field number, and a context that closes forgets the ones it owns,
// so no one reads a closed file's record buffer. Internal to the contexts.
#pragma once

namespace dvdb51 {

class FileContext;

struct ProcessFieldRef {
  FileContext* owner = nullptr;
  int field = 0;
};

ProcessFieldRef& record_type_field();
ProcessFieldRef& long_text_field();

// Forgets the process-wide fields that owner holds.
void forget_process_fields(const FileContext* owner);

}  // namespace dvdb51
