// SortJob: descriptor, sort records, the sort and the removal of the work files.
#include "Qvt/reports/sort_job.h"

#include <algorithm>

#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/sort/sort2.h"
#include "Qvt/reports/sort/sort_files.h"
#include "Qvt/reports/sort_record.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/user_filename.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"
#include "platform/files/live_mark.h"

namespace {

// Turns a list run into input for the external merge sort and clears up after it. The base name
// chosen in WriteDescriptor ties the steps together: descriptor, data file, sort and deletion all
// go by it. The calls must come in the order WriteDescriptor, WriteRecord for each record, Sort,
// Cleanup, because the fields and widths put into the descriptor decide the layout of the data
// records. The work file stays open between WriteRecord calls and is closed by Sort or by the
// removal.
constexpr int kWorkFileBuffer = 4096;

// The name without its extension (empty when it has none).
std::string WithoutExtension(const std::string& name) {
  // A dot in front of the last separator belongs to a folder, so "x.1/ab" has no extension, while
  // "x.1/ab.$DS" gives "x.1/ab" with its folder kept.
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return "";
  return name.substr(0, dot);
}

void PutLine(FileHandle& file, const std::string& line) { file.Put(line.c_str()); }

}  // namespace

SortJob::SortJob(QVTBaseApp& app, QVTMask& mask, const QVTDBLoop* loop)
    : app_(app), mask_(mask), loop_(loop) {}

// An earlier explicit Cleanup does no harm here, since it leaves the base name empty and the mark
// released.
SortJob::~SortJob() { Cleanup(); }

namespace {

// The folder part of a path, with its separator (empty when it has none).
std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

void SortJob::WriteDescriptor(const std::vector<OutputFieldEntry>& fields, int count, int descending) {
  fields_ = fields;
  // An empty list gives -1 here, so the count_ > 0 test below also guards the access to
  // fields_[0].
  count_ = std::min(count, static_cast<int>(fields_.size()) - 1);
  descending_ = descending;
  keyStart_ = recordLength_ = kSortKeyStart;
  const std::string descriptorName = MakeTemp(".$DS");
  baseName_ = WithoutExtension(descriptorName);
  // The mark is set before the sweep of the same folder, so that this job's own files already
  // count as a live sort's when leftovers are looked for.
  mark_ = std::make_unique<platform::LiveMark>();
  (void)qvtsort::MarkSortFiles(baseName_, mark_.get());
  leftoversRemoved_ = qvtsort::RemoveWorkFilesOfDeadSorts(FolderOf(descriptorName));
  std::unique_ptr<FileHandle> descriptor(
      QVTLoopControlWnd::CreateOutputFile(descriptorName.c_str(), kWorkFileBuffer));
  descriptor->SetCRLF();
  if (count_ > 0) {
    const OutputFieldEntry& header = fields_[0];
    const bool headerField = header.fieldNumber != 0 && app_.Files().GetKp(header.fieldNumber) != nullptr;
    const std::string table = mask_.GetTableName().c_str();
    const std::string output = BuildUserFilename(table.c_str()).c_str();
    // Takes the folder by length, which relies on the built name ending in the table name:
    // "u/7/DOC" for table "DOC" leaves "u/7/".
    userFolder_ = output.size() > table.size() ? output.substr(0, output.size() - table.size()) : "";
    PutLine(*descriptor, std::to_string(count_ + (headerField ? 1 : 0)));
    PutLine(*descriptor, std::to_string(keyStart_));
    PutLine(*descriptor, output);
    if (headerField) {
      PutLine(*descriptor, "0");
      PutLine(*descriptor, std::to_string(-header.fieldNumber));
    }
    for (int i = 1; i <= count_; ++i) {
      const OutputFieldEntry& entry = fields_[static_cast<std::size_t>(i)];
      const DField* field = app_.Files().GetKp(entry.fieldNumber);
      // An unknown field gets width 0 but keeps its descriptor lines; WriteRecord adds nothing for
      // it, so the columns of the later fields still agree.
      const int width = field != nullptr ? field->GetLa() : 0;
      PutLine(*descriptor, std::to_string(width));
      PutLine(*descriptor, std::to_string((entry.joinFlag & 1) != 0 ? -entry.fieldNumber : entry.fieldNumber));
      recordLength_ += width;
    }
  }
  descriptor->Close();
  // The CR LF counts as part of the record: two fields of widths 8 and 30 give 26 + 8 + 30 + 2 =
  // 66.
  recordLength_ += 2;
  work_.reset(QVTLoopControlWnd::CreateOutputFile((baseName_ + ".$TM").c_str(), kWorkFileBuffer));
  record_.reserve(static_cast<std::size_t>(recordLength_));
}

void SortJob::WriteRecord() {
  int place = 0;
  for (int p = 1; p <= AppFiles::kMaxPlaces; ++p) {
    if (app_.Files().MaskAt(p) == &mask_) {
      place = p;
      break;
    }
  }
  // A position record walked from the line buffer has its line's link; otherwise the
  // position mask's current record counts.
  const QVTMask* positions = app_.Files().RoleMask(kRolePositions);
  std::int64_t positionLink = 0;
  if (positions != nullptr) {
    const int line = loop_ != nullptr ? loop_->PositionLine() : 0;
    positionLink = line > 0 && positions->Lines().IsValid() ? positions->Lines().RecordLink(line) : positions->GetCurrent();
  }
  // A negative link would put a minus sign among the 11 digits, which ParseSortLine refuses, so it
  // is written as 0, meaning none.
  positionLink = std::max<std::int64_t>(0, positionLink);
  record_ = SortRecordPrefix(place, std::max<std::int64_t>(0, mask_.GetCurrent()), positionLink);
  // Order and widths must be those WriteDescriptor wrote, because the records carry no field marks
  // of their own.
  for (int i = 1; i <= count_; ++i) {
    const DField* field = app_.Files().GetKp(fields_[static_cast<std::size_t>(i)].fieldNumber);
    if (field != nullptr) AppendSortValue(record_, *field, field->GetLa());
  }
  record_ += "\r\n";
  work_->FWrite(record_.data(), static_cast<int>(record_.size()));
}

int SortJob::Sort() {
  // Closed first, so that the sort finds the complete data file, including what was still
  // buffered.
  if (work_) work_->Close();
  qvtsort::SortOptions options;
  options.descending = descending_ != 0;
  options.outputFolder = userFolder_;
  qvtsort::sort2 sort(baseName_, options);
  sort.Sort();
  return 0;
}

void SortJob::RemoveSortFiles() {
  if (work_) {
    try {
      work_->Close();
    } catch (const QVTError&) {
      // The data file is deleted next: what it could not write is of no use.
    }
  }
  qvtsort::RemoveSortFiles(baseName_);
}

// The files go while the mark is still held, and before the base name that finds them is cleared.
// With an empty base name there is nothing to delete, so repeated calls are harmless.
void SortJob::Cleanup() {
  if (!baseName_.empty()) RemoveSortFiles();
  if (mark_) (void)mark_->Clear();
  mark_.reset();
  baseName_.clear();
  work_.reset();
}
