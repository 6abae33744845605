// The script's entries live in a table of their own, keyed by their registry ids, so an
// id that names something else, or an entry already released, is refused instead of
// used. One lock guards the table and every use of an entry through it.
#include "Qvtappl/app/app_record_exports.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "Dvrun/host/host_objects.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/program/error_display.h"

namespace {

// Lets scripts build, fill and read application-list entries through plain integer ids.
// DVAppRecordCreate makes a record, registers it and hands it to this table, which owns it until
// DVAppRecordRelease. The setters and the read go through WithEntry, which finds the record and
// runs a small lambda on it under the lock.
struct ScriptEntries {
  std::mutex mutex;
  std::map<std::uint32_t, std::unique_ptr<AppRecord>> byId;  // guarded by mutex
};

// Freed when the library unloads, with the entries the scripts did not release.
ScriptEntries& TheScriptEntries() {
  static ScriptEntries entries;
  return entries;
}

std::string AdoptedText(DVStrArg arg) {
  const SString text = SString::Adopt(arg);
  // Copies by length, not up to a zero byte; a negative length counts as 0, since the cast would
  // turn it into a huge size.
  return std::string(text.GetData(), static_cast<std::size_t>(text.Len() > 0 ? text.Len() : 0));
}

// Runs change on the entry of id under the table's lock; -1 for an unknown id.
template <typename Change>
std::int32_t WithEntry(std::int32_t id, Change&& change) {
  // std::mutex is not recursive, so change must not call back into a function that locks this
  // table.
  ScriptEntries& entries = TheScriptEntries();
  std::lock_guard<std::mutex> guard(entries.mutex);
  // Ids above 0x7FFFFFFF reach scripts as negative numbers; the cast restores the key, so
  // -2147483647 finds 0x80000001 again.
  const auto found = entries.byId.find(static_cast<std::uint32_t>(id));
  if (found == entries.byId.end()) return -1;
  try {
    return change(*found->second);
  } catch (...) {
    return -1;
  }
}

}  // namespace

AppRecord* AppRecordOfId(std::int32_t entry) {
  ScriptEntries& entries = TheScriptEntries();
  std::lock_guard<std::mutex> guard(entries.mutex);
  const auto found = entries.byId.find(static_cast<std::uint32_t>(entry));
  return found == entries.byId.end() ? nullptr : found->second.get();
}

std::int32_t DVAppRecordCreate(std::int32_t job, std::int32_t subJob, DVStrArg appName, DVStrArg program) {
  try {
    auto entry = std::make_unique<AppRecord>();
    entry->job = job;
    entry->subJob = subJob;
    entry->appName = AdoptedText(appName);
    entry->program = AdoptedText(program);
    ScriptEntries& entries = TheScriptEntries();
    std::lock_guard<std::mutex> guard(entries.mutex);
    // The registry gets the raw address; moving the unique_ptr into the table below leaves the
    // record where it is, so that address stays right.
    const std::uint32_t id = dvrun::RegisterObject(dvrun::ObjectKind::kHostObject, entry.get());
    if (id == 0) return 0;
    entries.byId.emplace(id, std::move(entry));
    return static_cast<std::int32_t>(id);
  } catch (...) {
    return 0;
  }
}

std::int32_t DVAppRecordRead(std::int32_t entry) {
  return WithEntry(entry, [](AppRecord& record) -> std::int32_t {
    // Caught here because WithEntry's own handler would turn the error into a silent -1. The link
    // is already destroyed when the dialog opens.
    try {
      AppRecordLink link;
      return link.ReadForUse(record) ? 0 : -1;
    } catch (const QVTError& error) {
      ShowErrorDialog(error);
      return -1;
    }
  });
}

// A later successful DVAppRecordRead overwrites this level, as it does group, name, form, comment
// and file name; only the command id survives it.
std::int32_t DVAppRecordAddLevel(std::int32_t entry, std::int32_t level) {
  return WithEntry(entry, [&](AppRecord& record) {
    record.level = level;
    return 0;
  });
}

std::int32_t DVAppRecordAddGroup(std::int32_t entry, std::int32_t group) {
  return WithEntry(entry, [&](AppRecord& record) {
    record.group = std::to_string(group);
    return 0;
  });
}

std::int32_t DVAppRecordAddCommandID(std::int32_t entry, std::int32_t commandId) {
  return WithEntry(entry, [&](AppRecord& record) {
    record.commandId = commandId;
    return 0;
  });
}

std::int32_t DVAppRecordAddComment(std::int32_t entry, DVStrArg text) {
  // Taken before the lookup, so the script's string is adopted even when the id is unknown.
  std::string value = AdoptedText(text);
  return WithEntry(entry, [&](AppRecord& record) {
    record.comment = std::move(value);
    return 0;
  });
}

std::int32_t DVAppRecordAddFormular(std::int32_t entry, DVStrArg text) {
  std::string value = AdoptedText(text);
  return WithEntry(entry, [&](AppRecord& record) {
    record.form = std::move(value);
    return 0;
  });
}

std::int32_t DVAppRecordAddName(std::int32_t entry, DVStrArg text) {
  std::string value = AdoptedText(text);
  return WithEntry(entry, [&](AppRecord& record) {
    record.name = std::move(value);
    return 0;
  });
}

std::int32_t DVAppRecordAddFileName(std::int32_t entry, DVStrArg text) {
  std::string value = AdoptedText(text);
  return WithEntry(entry, [&](AppRecord& record) {
    record.fileName = std::move(value);
    return 0;
  });
}

std::int32_t DVAppRecordWrite(std::int32_t entry) {
  // The lookup still runs, so an unknown id gives -1.
  return WithEntry(entry, [](AppRecord&) { return 0; });
}

std::int32_t DVAppRecordRelease(std::int32_t entry) {
  if (entry == 0) return 0;
  ScriptEntries& entries = TheScriptEntries();
  std::lock_guard<std::mutex> guard(entries.mutex);
  const auto found = entries.byId.find(static_cast<std::uint32_t>(entry));
  if (found == entries.byId.end()) return -1;
  // Unregister comes first: erase frees the record the registry points to and invalidates found.
  dvrun::UnregisterObject(found->first);
  entries.byId.erase(found);
  return 0;
}
