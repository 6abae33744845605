// The DVDB51 operations: the table statements of scripts mapped onto file-context
// operations, with the status codes of the script table interface.
#include "Dvdb51/server/dvdb51_server.h"

#include <cstdlib>
#include <cstring>

#include "Dvdb51/descriptor/descriptor_text.h"
#include "Dvdb51/engine/engine.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/base/text_or_empty.h"

namespace dvdb51 {
namespace {

// The answer to a script when a read or move finds nothing to do: a key number out of range, no
// usable position, or no neighbouring record.
constexpr int kNoFurther = 3;
constexpr int kNoOption = -1;

std::string PathText(int (*getter)(SString*)) {
  SString path;
  (void)getter(&path);
  return std::string(path.View());
}

}  // namespace

DVDB51::~DVDB51() = default;  // the context closes itself when still open

int DVDB51::DVDBOpen(const char* name) {
  const std::string table = platform::TextOrEmpty(name);
  const int selector = engine_settings().descriptor_text_selector;
  // Two digits at least, so table "KU" with selector 5 asks for descriptor "KU05" and with
  // selector 0 for "KU00"; the data file's name ends in "00" in both cases.
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%02d", selector);
  const std::string descriptor = table + (selector != 0 ? suffix : "00");
  context_.qvtopen("QVT1" + table + "00", descriptor, PathText(&GetQVTDataPath),
                   PathText(&GetQVTFormPath));
  // Cleared only after qvtopen has returned, so an open that throws leaves both lists as they
  // were.
  values_.clear();
  names_.clear();
  // The context counts fields from 1, the vectors from 0. Both lists grow together, so one index
  // serves name and value, which DVDBFindSymbol relies on.
  for (int i = 1; i <= context_.field_count(); ++i) {
    const ContextField& field = context_.field(i);
    auto value = std::make_unique<DBFieldBase>(field.length(), field.type_code());
    value->SetData(context_.field_value(i));
    values_.push_back(std::move(value));
    names_.push_back(field.symbol);
  }
  return 0;
}

int DVDB51::DVDBClose() {
  // The run time still reads the bound fields' lengths after the close, before it releases
  // the server: the field objects live until then, but no longer reach the closed record.
  for (const std::unique_ptr<DBFieldBase>& value : values_) value->SetData(nullptr);
  context_.qvtclose();
  names_.clear();
  return 0;
}

int DVDB51::DVDBGetRecordLink(std::int64_t* link) {
  // With no open table the link is 0; a null pointer is passed over and the answer stays 0.
  if (link != nullptr) *link = context_.is_open() ? context_.record_number() : 0;
  return 0;
}

int DVDB51::DVDBGetRecordType() { return FileContext::record_type_is_text() ? 1 : 0; }

int DVDB51::DVDBRead(int keyNo, int count, const SString* values) {
  // Key number 0 means a read by record position, 1 to key_count() a read through that key.
  if (keyNo < 0 || keyNo > context_.key_count()) return kNoFurther;
  if (keyNo == 0) {
    if (count < 1 || values == nullptr) return kNoFurther;
    const std::int64_t position = leading_number(std::string(values[0].View()));
    if (position == 0) return kNoFurther;
    (void)context_.qvtreadrec(position);
    return 0;
  }
  // A key's values go into consecutive fields: with first field 2, two values fill fields 2 and 3.
  // They land in the context's own buffers, where qvtread finds them; values beyond the last field
  // are ignored.
  const int first = context_.GETKEYFIELD(keyNo);
  for (int i = 0; i < count && values != nullptr; ++i) {
    const int field = first + i;
    if (field > context_.field_count()) break;
    values_[static_cast<std::size_t>(field - 1)]->Copy(std::string(values[i].View()).c_str());
  }
  return context_.qvtread(keyNo);
}

int DVDB51::DVDBMove(int steps) {
  // The sign picks the direction: -3 makes up to three qvtprev calls. The first refusal ends the
  // move, and steps already made are not taken back.
  const int n = steps < 0 ? -steps : steps;
  for (int i = 0; i < n; ++i) {
    const int answer = steps < 0 ? context_.qvtprev() : context_.qvtnext();
    if (answer != 0) return kNoFurther;
  }
  return 0;
}

int DVDB51::DVDBWrite() { return context_.qvtwrite(context_.position()); }

int DVDB51::DVDBDelete() { return context_.qvtdelete(); }

int DVDB51::DVDBClear() {
  context_.clearbuf();
  return 0;
}

int DVDB51::DVDBLock(int) { return context_.qvtlock(); }

int DVDB51::DVDBUnLock() { return context_.qvtunlock(); }

DBFieldBase* DVDB51::DVDBFindSymbol(const char* name) {
  if (name == nullptr) return nullptr;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return values_[i].get();
  return nullptr;
}

int DVDB51::DVDBOption(int, int) { return kNoOption; }

DVDBServer* DVDB51Mgr::CreateServer() { return new DVDB51(); }

// The cast is unchecked, so only servers from CreateServer may be passed here.
void DVDB51Mgr::ReleaseServer(DVDBServer* server) { delete static_cast<DVDB51*>(server); }

DVDB51Mgr& DVDB51Mgr::instance() {
  static DVDB51Mgr manager;
  return manager;
}

}  // namespace dvdb51
