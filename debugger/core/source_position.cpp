/*
 * Turns a stopped script's code address into a source file name and that file's text. The two
 * lookups walk the run time's debug records, and the name functions take such a record's key
 * apart, accepting null so a failed lookup can be passed straight on. The resulting name then
 * yields the paths to try in order with the file reader.
 */
#include "debugger/core/source_position.h"

#include "Dvrun/host/debug_interface.h"
#include "Qvtcom/base/library_startup.h"
#include "Qvtcom/base/text_fields.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/qvt_paths.h"
#include "debugger/core/breakpoint_text.h"
#include "platform/base/text_or_empty.h"

namespace dvdebug {

namespace {

constexpr std::string_view kLineKeyPrefix = "CODE:LINE:";

}  // namespace

const dvcommon::PAKDebug* FindLineRecord(SAddr address) {
  const dvcommon::PAKDebug* found = dvrun::DbgGetBreakPointInfo(address);
  if (found == nullptr) return nullptr;
  // The walk continues from the record just looked up, so no other lookup may come between. It
  // ends at the first different address, and the last record with a line wins.
  for (const dvcommon::PAKDebug* next = dvrun::DbgNextAddress(); next != nullptr && next->address == address;
       next = dvrun::DbgNextAddress()) {
    if (next->line != 0) found = next;
  }
  return found;
}

const dvcommon::PAKDebug* FirstLineRecordFrom(SAddr address) {
  // A function's entry code (line marker, frame, context and source name) is followed by
  // its first line record after a handful of records of its locals.
  constexpr int kRecordsLookedAt = 256;
  const dvcommon::PAKDebug* record = dvrun::DbgGetBreakPointInfo(address);
  for (int i = 0; record != nullptr && i < kRecordsLookedAt; ++i, record = dvrun::DbgNextAddress()) {
    if (record->qualified_name.compare(0, kLineKeyPrefix.size(), kLineKeyPrefix) == 0) return record;
  }
  return nullptr;
}

std::string EnteredFunctionName(const dvcommon::PAKDebug* record) {
  constexpr std::string_view kCodePrefix = "CODE:";
  if (record == nullptr) return {};
  const std::string& key = record->qualified_name;
  // A bare "CODE:" has no name after it and counts as no function.
  if (key.size() <= kCodePrefix.size() || key.compare(0, kCodePrefix.size(), kCodePrefix) != 0 ||
      key.compare(0, kLineKeyPrefix.size(), kLineKeyPrefix) == 0) {
    return {};
  }
  return key.substr(kCodePrefix.size());
}

std::string PositionSourceName(const dvcommon::PAKDebug* record) {
  if (record == nullptr) return {};
  const std::string& key = record->qualified_name;
  std::size_t comma = key.find(',');
  // The prefix is 10 characters long, so a key needs something after it as well as a comma.
  if (key.size() <= 10 || key.compare(0, kLineKeyPrefix.size(), kLineKeyPrefix) != 0 || comma == std::string::npos) {
    return {};
  }
  std::string name = key.substr(comma + 1);
  int dot = FindExtension(name.c_str());
  if (dot >= 0) {
    std::string extension = UpperText(name.substr(static_cast<std::size_t>(dot) + 1));
    // The dot at index 4 of "FORM.FR" keeps "FORM." and adds "DV"; a name without extension stays
    // as it is.
    if (extension != "DV" && extension != "DVH") name = name.substr(0, static_cast<std::size_t>(dot) + 1) + "DV";
  }
  return name;
}

std::vector<std::string> SourceCandidates(const std::string& name) {
  // Nothing is put between folder and name, so each folder text must bring its own trailing
  // separator.
  return {name, std::string(platform::TextOrEmpty(IncludePath)) + name, std::string(QVTMainPath().View()) + name,
          std::string(QVTFormPath().View()) + name};
}

bool ReadSourceFile(const std::string& path, std::string* text) {
  try {
    FileHandle file;
    int size = 0;
    char* block = file.BLoad(path.c_str(), &size);
    // The copy must be made before the block is released; a size of zero or less gives an empty
    // text.
    text->assign(block, static_cast<std::size_t>(size > 0 ? size : 0));
    FileHandle::BUnload(block);
    file.Close();
    return true;
  } catch (const QVTError&) {
    return false;
  }
}

}  // namespace dvdebug
