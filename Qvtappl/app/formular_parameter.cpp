// QVTFormularParameter: the shared "FO" table, the two reads of a form's record and the
// object's own copies of its values.
#include "Qvtappl/app/formular_parameter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Qvtcom/text/config_line.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/text/case_map.h"

namespace {

// Loads one form's record from a process-wide table and gives each object its own copy of the
// values. The constructor prepares the name, then under one lock opens the table if needed, reads
// the record and copies it out of the shared record buffer. Later reads through Value and Text
// touch only the object and need no lock. Closing the table therefore leaves existing objects
// usable.
constexpr char kFormTable[] = "FO";

std::mutex formTableLock;
std::unique_ptr<QVTFile> formTable;  // under formTableLock
// A count only: reaching 0 does not close the table.
std::int32_t formUseCount = 0;       // under formTableLock

// Call with formTableLock held. The table is opened through a local pointer, so a failed Open
// leaves formTable null and the next call tries again.
QVTFile& OpenFormTable() {
  if (formTable == nullptr) {
    auto table = std::make_unique<QVTFile>();
    table->Open(kFormTable);
    formTable = std::move(table);
  }
  return *formTable;
}

// Reads key path 1 by the name; false when the name does not fit the key or no record
// has it.
bool ReadForm(QVTFile& table, const std::string& name) {
  const int keyLength = table.Keys().GetKeylen(1);
  if (name.size() > QVTFormularParameter::kMaxFormName || keyLength <= 0 ||
      name.size() > static_cast<std::size_t>(keyLength)) {
    return false;
  }
  // The spare byte keeps the key terminated even when the name fills it: with key length 8, a name
  // of 5 characters is followed by 4 zeros.
  std::vector<char> key(static_cast<std::size_t>(keyLength) + 1, '\0');
  std::memcpy(key.data(), name.data(), name.size());
  return table.Read(1, key.data(), 0) == 0;
}

}  // namespace

// The position is the Link value, so kPrinter (9) finds "foprinter"; a change here needs the same
// change in the enum.
const char* const QVTFormularParameter::kSymbols[kLinkCount] = {
    "foorand",   "fourand",  "folrand",      "forrand",   "fodatei",      "foname",     "foorient",
    "folaenge",  "fobreite", "foprinter",    "fotyp",     "fobackw",      "fokopf",     "fokopfor",
    "fokopfur",  "fokopflr", "fokopfrr",     "fotyptext", "foorienttext", "foeinzug",   "foeinzugtext",
    "foquality", "foqualitytext", "foppdefault", "foppon", "foppoff"};

QVTFormularParameter::QVTFormularParameter(const char* formName) {
  std::string name = formName != nullptr ? formName : "";
  platform::UpperInPlace1252(name.data(), name.size());
  std::string patched = name;
  UserPatch(patched.data());

  const std::lock_guard<std::mutex> hold(formTableLock);
  QVTFile& table = OpenFormTable();
  // Counted after the open, so a failed open leaves the count alone. A failed read takes it back
  // by hand, as no destructor runs for a constructor that throws.
  ++formUseCount;
  try {
    found_ = ReadForm(table, patched) || (patched != name && ReadForm(table, name));
    // Without this the buffer could still hold the record of the form read before, and the loop
    // below would copy it.
    if (!found_) table.clearbuf();
  } catch (...) {
    --formUseCount;
    throw;
  }
  for (int i = 0; i < kLinkCount; ++i) {
    DBField& own = values_[static_cast<std::size_t>(i)];
    const DBField* field = table.FieldLink(kSymbols[i]);
    if (field == nullptr) continue;  // the table lacks it: the empty field of our own
    own = DBField(kSymbols[i], field->GetLa(), field->GetTy());
    own.Alloc();
    if (field->GetData() != nullptr) std::memcpy(own.GetData(), field->GetData(), static_cast<std::size_t>(field->GetLa()));
  }
}

QVTFormularParameter::~QVTFormularParameter() {
  for (DBField& value : values_) value.Delete();
  const std::lock_guard<std::mutex> hold(formTableLock);
  formUseCount = std::max(0, formUseCount - 1);
}

const char* QVTFormularParameter::Text(Link link) const {
  const char* data = Value(link).GetData();
  return data != nullptr ? data : "";
}

std::int32_t QVTFormularParameter::UseCount() {
  const std::lock_guard<std::mutex> hold(formTableLock);
  return formUseCount;
}

// The lock covers only taking the pointer, so a constructor on another thread need not wait for
// Close and opens a new table. A second call finds null and does nothing.
void CleanFormularParameter() {
  std::unique_ptr<QVTFile> table;
  {
    const std::lock_guard<std::mutex> hold(formTableLock);
    table = std::move(formTable);
  }
  if (table != nullptr) table->Close();
}
