// The name list, the record size of a field list and the checks both descriptor readers
// apply before a context takes a descriptor over.
#include "Dvdb51/descriptor/descriptor.h"

#include "Dvdb51/engine/engine.h"

namespace dvdb51 {

NameList& descriptor_name_list() {
  static NameList names;
  return names;
}

int record_size_of(const std::vector<DescriptorField>& fields) {
  int size = 1;
  for (const DescriptorField& field : fields) size += field.length() + 1;
  return size;
}

void descriptor_error(const std::string& source, std::string_view utf8) {
  report_message(engine_text("Descriptorfile ") + source + " : " + engine_text(utf8));
}

void check_descriptor(const Descriptor& descriptor, const std::string& source) {
  const int field_count = static_cast<int>(descriptor.fields.size());
  if (field_count > kMaxFields) descriptor_error(source, "Zu viele Felder");
  int number = 0;
  for (const DescriptorKey& key : descriptor.keys) {
    ++number;
    const std::string which_utf8 = "Schlüssel " + std::to_string(number);
    if (key.first_field < 1 || key.first_field > field_count)
      descriptor_error(source,
                       which_utf8 + ": Feld " + std::to_string(key.first_field) + " existiert nicht");
    if (key.length < 0 || key.length > kMaxKeyTextLength - 1)
      descriptor_error(source, which_utf8 + ": Schlüssellänge " + std::to_string(key.length));
    // A key runs on through the fields flagged as continuing; the run must end in the file.
    // (Its text may be longer than a key holds: key texts are cut to 127 characters.)
    int field = key.first_field;
    for (;;) {
      const DescriptorField& f = descriptor.fields[static_cast<std::size_t>(field - 1)];
      if ((f.flags & kFieldKeyContinues) == 0) break;
      if (++field > field_count)
        descriptor_error(source, which_utf8 + ": Schlüssel läuft über das letzte Feld");
    }
  }
}

}  // namespace dvdb51
