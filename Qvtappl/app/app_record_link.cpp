// The application list over table "AA". Key path 1 begins with aajob (then application,
// program and sub-job), key path 2 with aaapp and aagfl; a list reads from the first key
// not below the wanted one and stops at the first record of another job or name.
#include "Qvtappl/app/app_record_link.h"

#include <cstring>
#include <string>

#include "Qvtappl/app/app_file_cache.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/program/user_levels.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/statistics.h"
#include "platform/text/case_map.h"

namespace {

constexpr int kSubJobApplications = 1;
constexpr int kFirstVariantSubJob = 151;
constexpr int kLastVariantSubJob = 159;
constexpr int kFirstListedJob = 1;
constexpr int kLastListedJob = 10;

std::string AppFieldText(const DBField* field) {
  if (field == nullptr || field->GetData() == nullptr) return {};
  return std::string(field->GetData(), strnlen(field->GetData(), static_cast<std::size_t>(field->GetLa())));
}

int AppFieldInt(const DBField* field) { return field == nullptr ? 0 : field->GetInt(); }

std::string LowerApp(std::string text) {
  platform::LowerInPlace1252(text.data(), text.size());
  return text;
}

bool VisibleEntry(const DBField* group, const DBField* level) {
  return UserMaySee(AppFieldText(group).c_str(), AppFieldText(level).c_str());
}

bool HasAppName(const AppRecordList& list, const std::string& appName) {
  for (const AppRecord& entry : list)
    if (entry.appName == appName) return true;
  return false;
}

}  // namespace

AppRecordLink::AppRecordLink() : table_(std::make_unique<QVTFile>()) {
  try {
    table_->Open("AA");
  } catch (const QVTFileError& error) {
    if (error.ErrorCode() == FileHandle::kNotFound) return;  // no definition: no list
    FatalError(error);
  } catch (const QVTError& error) {
    FatalError(error);
  }
  struct Column {
    const char* symbol;
    DBField** link;
  };
  const Column columns[] = {
      {"aajob", &job_},         {"aaapp", &app_},       {"aasubjob", &subJob_},
      {"aagfl", &program_},     {"aaname", &name_},     {"aaform", &form_},
      {"aagruppe", &group_},    {"aalevel", &level_},   {"aakomment", &comment_},
      {"aaaender", &changed_},  {"aauser", &user_},     {"aashortcutid", &shortcut_},
  };
  for (const Column& column : columns) {
    *column.link = table_->FieldLink(column.symbol);
    // Every column but the shortcut is needed; a definition without one cannot serve.
    if (*column.link == nullptr && column.link != &shortcut_)
      FatalError(QVTError((std::string("Anwendungsliste AA: Feld ") + column.symbol + " fehlt").c_str()));
  }
  valid_ = true;
}

AppRecordLink::~AppRecordLink() {
  try {
    if (table_->IsOpenFile()) table_->Close();
  } catch (const QVTError&) {
    // The entries were read; a failing close changes nothing for the caller.
  }
}

void AppRecordLink::Assign(AppRecord& entry) {
  if (!valid_) return;
  entry.job = AppFieldInt(job_);
  entry.appName = AppFieldText(app_);
  entry.subJob = AppFieldInt(subJob_);
  entry.program = AppFieldText(program_);
  entry.name = AppFieldText(name_);
  entry.form = AppFieldText(form_);
  entry.group = AppFieldText(group_);
  entry.level = AppFieldInt(level_);
  entry.comment = AppFieldText(comment_);
  entry.fileName = entry.appName + ".DB";
  entry.shortcutId = AppFieldInt(shortcut_);
}

void AppRecordLink::ListByJob(AppRecordList& list, int job, int subJob) {
  if (!valid_) return;
  try {
    if (AppFileCache::IsOn() != 0) {
      const AppCacheKey key{UserLevels(), std::string(), job, subJob};
      // The fill runs before anything is appended: list is still the caller's list then.
      AppFileCache::Read(key, ChangeStamp(), list,
                         [&](AppRecordList& taken) { ReadJob(list, taken, job, subJob); });
      return;
    }
    AppRecordList taken;
    ReadJob(list, taken, job, subJob);
    list.insert(list.end(), taken.begin(), taken.end());
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

void AppRecordLink::ReadJob(const AppRecordList& before, AppRecordList& taken, int job, int subJob) {
  table_->clearbuf();
  *job_ = std::to_string(job).c_str();
  for (int found = table_->Read(1, nullptr, 0, true); found == 0; found = table_->ReadNext()) {
    if (AppFieldInt(job_) != job) break;
    if (!VisibleEntry(group_, level_)) continue;
    const int entrySubJob = AppFieldInt(subJob_);
    bool take = subJob == 0 || entrySubJob == subJob;
    if (!take && subJob == kSubJobApplications && entrySubJob >= kFirstVariantSubJob &&
        entrySubJob <= kLastVariantSubJob) {
      const std::string appName = AppFieldText(app_);
      take = !HasAppName(before, appName) && !HasAppName(taken, appName);
    }
    if (!take) continue;
    AppRecord entry;
    Assign(entry);
    taken.push_back(std::move(entry));
  }
}

void AppRecordLink::ListByApp(AppRecordList& list, const CString& appName) {
  if (!valid_) return;
  try {
    if (AppFileCache::IsOn() != 0) {
      const AppCacheKey key{UserLevels(), appName, 0, 0};
      AppFileCache::Read(key, ChangeStamp(), list,
                         [&](AppRecordList& taken) { ReadApp(taken, appName); });
      return;
    }
    ReadApp(list, appName);
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

void AppRecordLink::ReadApp(AppRecordList& taken, const CString& appName) {
  const std::string wanted = LowerApp(appName);
  table_->clearbuf();
  *app_ = appName.c_str();
  *program_ = "";
  for (int found = table_->Read(2, nullptr, 0, true); found == 0; found = table_->ReadNext()) {
    if (LowerApp(AppFieldText(app_)) != wanted) break;
    const int job = AppFieldInt(job_);
    if (job < kFirstListedJob || job > kLastListedJob || !VisibleEntry(group_, level_)) continue;
    AppRecord entry;
    Assign(entry);
    taken.push_back(std::move(entry));
  }
}

int AppRecordLink::ChangeStamp() {
  // The table's change counter counts the writes of this process (of the table server's
  // in client mode) while the record file stays open. Writes of other processes show in
  // the files' ends and free lists, which every new or deleted entry moves.
  QVTFileInfo info;
  table_->Locks().FileInfo(info);
  std::uint64_t stamp = static_cast<std::uint32_t>(table_->Locks().GetStatusCounter());
  for (const LFileInfo* file : {&info.record_file, &info.index_file}) {
    for (const std::int64_t value : {file->end, file->free_head, file->free_count, file->slot_count})
      stamp = stamp * 1000003u + static_cast<std::uint64_t>(value);
  }
  return static_cast<int>(stamp ^ (stamp >> 32));
}

void AppRecordLink::PutKey(int job, const CString& application, const CString& program, int subJob) {
  *job_ = job;
  *app_ = application.c_str();
  *program_ = program.c_str();
  *subJob_ = subJob;
}

bool AppRecordLink::ReadForUse(AppRecord& entry) {
  if (!valid_) return false;
  table_->clearbuf();
  PutKey(entry.job, entry.appName, entry.program, entry.subJob);
  if (table_->Read(1, nullptr, 0, false) != 0) return false;
  // Rights hold where an entry is used, not only where it is listed.
  if (!VisibleEntry(group_, level_)) return false;
  entry.name = AppFieldText(name_);
  entry.form = AppFieldText(form_);
  entry.group = AppFieldText(group_);
  entry.level = AppFieldInt(level_);
  entry.comment = AppFieldText(comment_);
  entry.fileName = entry.appName + ".DB";
  return true;
}

bool AppRecordLink::Register(int job, const CString& application, const CString& program, int subJob,
                             CString& name, const CString& form, const CString& comment, int group,
                             int level) {
  if (!valid_) return false;
  table_->clearbuf();
  PutKey(job, application, program, subJob);
  const bool exists = table_->Read(1, nullptr, 0, false) == 0;
  bool result = false;
  if (exists && name.empty()) {
    name = AppFieldText(name_);
    result = true;
  }
  // A new entry starts from empty columns; an existing one keeps those not written here.
  if (!exists) table_->clearbuf();
  PutKey(job, application, program, subJob);
  *name_ = name.c_str();
  *form_ = form.c_str();
  *comment_ = comment.c_str();
  if (group != 0) *group_ = group;
  if (level != 0) *level_ = level;
  *changed_ = ProgramGlobals::GetText(ProgramGlobals::kDatum).c_str();
  table_->Write();
  return result;
}

void ReadAppRecordListByJob(AppRecordList& list, int job, int subJob) {
  AppRecordLink link;
  link.ListByJob(list, job, subJob);
}

std::vector<AppChoice> ReadApplicationChoices() {
  AppRecordList entries;
  ReadAppRecordListByJob(entries, 1, kSubJobApplications);
  std::vector<AppChoice> choices;
  choices.reserve(entries.size());
  for (const AppRecord& entry : entries)
    choices.push_back(AppChoice{entry.name, entry.appName, entry.fileName, entry.shortcutId});
  return choices;
}
