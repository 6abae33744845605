// The loop over a running application's main mask: key range, sort index, position
// records, tests, deletes and queued requests.
#include "Qvt/reports/db_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/reports/run_services.h"
#include "Qvt/reports/sort_line.h"
#include "Qvt/reports/text_line_selection.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/base_app_flags.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/user_filename.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_scan.h"
#include "Qvtdb/fields/qvtdbkey.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtappl/mask/mask_table_keys.h"

namespace {

// The index of field in the mask's field list of record type 0; 0 when it has none.
std::int32_t FieldIndex(QVTMask& mask, const DField* field) {
  for (std::int32_t i = 1; i <= mask.FieldCount(); ++i)
    if (mask.FieldFace().FieldAt(i) == field) return i;
  return 0;
}

// A key object of the mask's key path holding the first length bytes of bytes, the rest
// filled with fill.
QVTDBKey* MakeKey(QVTMask& mask, int keyPath, const char* bytes, std::int32_t length, char fill) {
  QVTDBKey* key = masktable::MakeAktDBKey(mask, keyPath);
  // The key object takes its whole length; what the bounded bytes leave is fill.
  const std::int32_t keyLength = std::max(key->KeyLength(), masktable::GetKeylen(mask, keyPath));
  std::vector<char> buffer(static_cast<std::size_t>(std::max(keyLength, kMaxLoopKey)) + 1, fill);
  const std::int32_t taken = std::min({length, keyLength, kMaxLoopKey});
  if (bytes != nullptr && taken > 0) std::memcpy(buffer.data(), bytes, static_cast<std::size_t>(taken));
  key->Set(buffer.data(), 0);
  return key;
}

}  // namespace

QVTDBLoop::QVTDBLoop() = default;

QVTDBLoop::~QVTDBLoop() { Cleanup(); }

std::int32_t QVTDBLoop::BoundedKeyLength(const QVTMaskKey& key) {
  if (key.GetLen() <= kMaxLoopKey) return key.GetLen();
  std::int32_t length = key.PrefixLength();
  if (length > kMaxLoopKey) return 0;
  for (std::int32_t i = 0; i < key.Key().FieldCount(); ++i) {
    const std::int32_t part = key.Key().Field(i)->GetLa();
    if (length + part > kMaxLoopKey) break;
    length += part;
  }
  return length;
}

int QVTDBLoop::SetSource(QVTBaseApp* app, QVTMask* mask, int keyPath) {
  app_ = app;
  mask_ = mask;
  keyPath_ = keyPath;
  positions_ = app != nullptr ? app->Files().RoleMask(kRolePositions) : nullptr;
  chainedMasks_.clear();
  chainedMasksFound_ = false;
  if (mask_ != nullptr) masktable::ClearFilter(*mask_);
  if (positions_ != nullptr) masktable::ClearFilter(*positions_);
  return 0;
}

int QVTDBLoop::Prepare(QVTBaseApp* app) {
  QVTMask* main = app->Files().MaskAt(1);
  SetSource(app, main, 1);
  const std::int32_t order = params_ != nullptr ? params_->orderField : 0;
  // The last key path whose first field is the order field reads in its order.
  int path = 0;
  const MaskKeyTable& keys = main->FieldFace().KeyFieldTable();
  for (int n = 1; n <= keys.KeyCount(); ++n)
    if (order > 0 && FieldIndex(*main, keys.GetKeyField(main->FieldFace(), n)) == order) path = n;
  keyPath_ = path > 0 ? path : 1;
  sortField_ = path > 0 || order <= 0 ? 0 : order;
  sortOnPositions_ = SortsOnPositions(sortField_);
  if (sortField_ != 0) {
    const std::string name = main->File()->Files().TableName().View().data() + std::string(".") +
                             std::to_string(sortField_);
    sortName_ = BuildUserFilename(name.c_str()).c_str();
  }
  BuildLowKey();
  BuildHighKey();
  masktable::SetMinMaxKey(*main, lowKey_, highKey_);
  if (params_ != nullptr) {
    for (ReportParams::Condition& condition : params_->selections) {
      QVTMask* target = condition.place == 1 ? main : positions_;
      if (target != nullptr) masktable::AddFilter(*target, &condition.selection);
    }
  }
  return 1;
}

void QVTDBLoop::BuildLowKey() {
  mask_->clearbuf();
  if (params_ != nullptr) {
    for (const ReportParams::Condition& c : params_->selections) {
      const SingleSelection& s = c.selection;
      if (c.place != 1 || s.second_field_name.Empty() == false) continue;
      if (s.kind != SingleSelection::kEqual && s.kind != SingleSelection::kGreaterOrEqual &&
          s.kind != SingleSelection::kGreater)
        continue;
      if (DField* field = mask_->FieldLink(s.field_name.GetData())) *field = s.value;
    }
  }
  QVTMaskKey key(mask_->FieldFace(), keyPath_);
  lowKey_ = MakeKey(*mask_, keyPath_, key.GetKey(), BoundedKeyLength(key), '\0');
}

void QVTDBLoop::BuildHighKey() {
  mask_->clearbuf();
  bool anyTo = false;
  if (params_ != nullptr) {
    for (const ReportParams::Condition& c : params_->selections) {
      const SingleSelection& s = c.selection;
      if (c.place != 1 || s.second_field_name.Empty() == false) continue;
      if (s.kind != SingleSelection::kLess && s.kind != SingleSelection::kLessOrEqual &&
          s.kind != SingleSelection::kEqual)
        continue;
      DField* field = mask_->FieldLink(s.field_name.GetData());
      if (field == nullptr) continue;
      *field = s.value;
      if (field == mask_->FieldFace().KeyFieldTable().GetKeyField(mask_->FieldFace(), keyPath_)) anyTo = true;
    }
  }
  // No "to" on the key path's first field: read to the end of the table.
  if (anyTo) {
    QVTMaskKey key(mask_->FieldFace(), keyPath_);
    highKey_ = MakeKey(*mask_, keyPath_, key.GetKey(), BoundedKeyLength(key), '\xFF');
  }
  mask_->clearbuf();
}

int QVTDBLoop::KeyRangeFromKeys(const QVTMaskKey* low, const QVTMaskKey* high) {
  if (low != nullptr) {
    if (lowKey_ != nullptr) masktable::DeleteDBKey(lowKey_);
    lowKey_ = MakeKey(*mask_, keyPath_, low->GetKey(), BoundedKeyLength(*low), '\0');
  }
  if (high != nullptr) {
    if (highKey_ != nullptr) masktable::DeleteDBKey(highKey_);
    highKey_ = MakeKey(*mask_, keyPath_, high->GetKey(), BoundedKeyLength(*high), '\xFF');
  }
  masktable::SetMinMaxKey(*mask_, lowKey_, highKey_);
  return 0;
}

int QVTDBLoop::KeyRangeFromText(const char* low, const char* high) {
  auto length = [](const char* text) { return static_cast<std::int32_t>(std::strlen(text)); };
  if (low != nullptr) {
    if (lowKey_ != nullptr) masktable::DeleteDBKey(lowKey_);
    lowKey_ = MakeKey(*mask_, keyPath_, low, length(low), '\0');
  }
  if (high != nullptr) {
    if (highKey_ != nullptr) masktable::DeleteDBKey(highKey_);
    highKey_ = MakeKey(*mask_, keyPath_, high, length(high), '\xFF');
  }
  masktable::SetMinMaxKey(*mask_, lowKey_, highKey_);
  return 0;
}

void QVTDBLoop::Cleanup() {
  sortFile_.reset();
  if (lowKey_ != nullptr) masktable::DeleteDBKey(lowKey_);
  if (highKey_ != nullptr) masktable::DeleteDBKey(highKey_);
  lowKey_ = highKey_ = nullptr;
  std::lock_guard<std::mutex> lock(requestMutex_);
  for (const Request& request : requests_) DropRequest(request);
  requests_.clear();
  requestsQueued_.store(false, std::memory_order_relaxed);
}

void QVTDBLoop::DropRequest(const Request& request) {
  // Typed work frees what it holds with itself.
  if (requestTarget_ != nullptr && !request.work)
    requestTarget_->DropThreadRequest(request.request, request.parameter, request.data);
}

int QVTDBLoop::CheckUpperBound(int readResult) {
  if (readResult != 0) return -1;
  if (highKey_ == nullptr) return 0;
  // The record's key of the loop's path as read, against the bound: above it ends the
  // range (a key equal to the bound is still inside).
  const char* current = masktable::GetOldKey(*mask_, keyPath_);
  if (current == nullptr) return -1;
  return highKey_->Compare(current, 0) > 0 ? -1 : 0;
}

void QVTDBLoop::TrackRecord(int readResult) {
  if (readResult != 0) {
    lastLink_ = 0;
    return;
  }
  const std::int64_t link = mask_->GetCurrent();
  if (link != lastLink_) newRecord_ = true;
  lastLink_ = link;
}

int QVTDBLoop::ReadSortLine() {
  // The end of the index is sounded: the user hears that the sorted run went through.
  if (!sortFile_) return -1;
  if (sortFile_->FEof()) {
    RunBeep();
    return -1;
  }
  SString line;
  try {
    sortFile_->Get(line);
  } catch (const QVTError&) {
    RunBeep();
    return -1;
  }
  sortLine_ = line.GetData() != nullptr ? line.GetData() : "";
  if (sortLine_.empty()) {
    RunBeep();
    return -1;
  }
  SortLine parsed;
  const bool wellFormed = ParseSortLine(sortLine_, parsed);
  sortPositionLink_ = wellFormed ? parsed.positionLink : 0;
  if (wellFormed && parsed.mainLink == lastLink_ && parsed.mainLink != 0) return 0;
  newRecord_ = true;
  lastLink_ = wellFormed ? parsed.mainLink : 0;
  const int place = wellFormed ? parsed.place : 0;
  QVTMask* target = place >= 1 && place <= AppFiles::kMaxPlaces ? app_->Files().MaskAt(place) : nullptr;
  // A line of another layout is as faulty as one naming a mask that is not there.
  if (target == nullptr || !target->IsOpenFile()) {
    if (GetMaskUi() != nullptr) GetMaskUi()->ShowError(QVTError("Sortierindex fehlerhaft"));
    return 1;
  }
  std::int64_t position = parsed.mainLink;
  return target->ReadRecno(&position);
}

bool QVTDBLoop::SortsOnPositions(int sortField) const {
  if (sortField == 0 || app_ == nullptr || positions_ == nullptr) return false;
  const QVTMask* sorted = app_->Files().GetFieldsFile(sortField);
  bool fromPositions = false;
  for (std::int32_t place = 1; place <= AppFiles::kMaxPlaces; ++place) {
    const QVTMask* mask = app_->Files().MaskAt(place);
    if (mask == positions_) fromPositions = true;
    if (mask != nullptr && mask == sorted) return fromPositions;
  }
  return false;
}

int QVTDBLoop::ReadSortedPosition() {
  std::int64_t link = sortPositionLink_;
  if (link != 0 && positions_->ReadRecno(&link) == 0) return 0;
  positions_->clearbuf();
  return params_ != nullptr && params_->writeMode == 2 ? 2 : 1;
}

bool QVTDBLoop::WalksPositions() const {
  if (sortOnPositions_) return false;
  return params_ != nullptr && (params_->readMode == 2 || params_->writeMode == 2) && positions_ != nullptr &&
         positions_->Lines().IsValid();
}

int QVTDBLoop::ReadLinked() {
  if (app_ == nullptr) return 0;
  if (mask_ == app_->Files().MaskAt(1)) {
    if (const int linked = ReadLinkedOfMain(); linked != 0) return linked;
  }
  // The working record takes the referenced values and calculations of the record read,
  // as a record maintenance shows them: the run's work sees the same fields.
  if (QVTMask* main = app_->Files().MaskAt(1)) app_->SetCopy(*main, 1, kCopyFlagsOfRun);
  return 0;
}

int QVTDBLoop::ReadLinkedOfMain() {
  const bool walking = positionLine_ != 0;
  if (!walking && app_->Files().IsChained()) {
    if (const int linked = ReadLinkedMasks(); linked != 0) return linked;
  }
  if (positions_ == nullptr) return 0;
  if (sortOnPositions_) return ReadSortedPosition();
  if (!positions_->Lines().IsValid()) return 0;
  if (positionLine_ == 0) {
    // Emptying the line buffer clears all its links: only when it holds lines.
    if (positions_->Lines().Count() > 0) positions_->Lines().Clear();
    positionCount_ = app_->Positions().ReadX(0, 0);
    if (positionCount_ < 0) positionCount_ = positions_->Lines().Count();
  }
  if (!WalksPositions()) return 0;
  ++positionLine_;
  if (positionLine_ > positionCount_) {
    const bool none = positionLine_ == 1;
    positionLine_ = 0;
    positions_->clearbuf();
    // With write mode 2 a document without position records is not a record of the run.
    return none ? 2 : 1;
  }
  positions_->Lines().Read(positionLine_);
  return 0;
}

LoopState QVTDBLoop::AfterMainRead() {
  // A linked record that could not be read leaves its mask empty; only a main record
  // that does not fit the run at all is skipped.
  return ReadLinked() == 2 ? LoopState::Skipped : LoopState::Read;
}

namespace {

std::int32_t IndexIn(QVTMask& mask, const DField* field) {
  return static_cast<std::int32_t>(field - &mask.Field(0));
}

// Copies the reference's values into the linked mask's key fields, from the first key
// field on while the key goes on; partial: only as far as the reference has parts.
// Returns how many key fields took a value.
int CopyLinkValues(QVTMask& from, const DField* linkField, QVTMask& to, const DField* keyField) {
  std::int32_t link = IndexIn(from, linkField);
  std::int32_t key = IndexIn(to, keyField);
  int copied = 0;
  for (;; ++link, ++key) {
    if (link > from.FieldCount() || key > to.FieldCount()) break;
    if (copied > 0 && !from.Field(link).Is(baseapp::kFlagLinkPart)) break;
    to.Field(key).Copy(from.Field(link));
    ++copied;
    if (!to.Field(key).Is(baseapp::kFlagKeyContinues)) break;
  }
  return copied;
}

// Key 1 of the linked mask made of references: each part takes its referenced field.
void CopyReferencedValues(QVTMask& to, const DField* keyField) {
  for (std::int32_t key = IndexIn(to, keyField); key <= to.FieldCount(); ++key) {
    DField& part = to.Field(key);
    if (const DField* source = part.GetVerweis(); source != nullptr) part.Copy(*source);
    if (!part.Is(baseapp::kFlagKeyContinues)) break;
  }
}

}  // namespace

bool QVTDBLoop::ReadLinkedRecord(QVTMask& mask, const AppFiles::ChainInfo& chain) {
  if (chain.chainKeyField == nullptr || chain.keyNumber < 1) return false;
  switch (chain.kind) {
    case AppFiles::kChainComplete:
      if (chain.linkedMask == nullptr || chain.linkField == nullptr) return false;
      mask.clearbuf();
      CopyLinkValues(*chain.linkedMask, chain.linkField, mask, chain.chainKeyField);
      return mask.Read(chain.keyNumber, chain.chainKeyField, 0) == 0;
    case AppFiles::kChainPartial: {
      // The first record that belongs to the reference, in key order.
      if (chain.linkedMask == nullptr || chain.linkField == nullptr) return false;
      mask.clearbuf();
      const int parts = CopyLinkValues(*chain.linkedMask, chain.linkField, mask, chain.chainKeyField);
      std::vector<std::string> wanted;
      for (int i = 0; i < parts; ++i) {
        const char* text = mask.Field(IndexIn(mask, chain.chainKeyField) + i).GetData();
        wanted.emplace_back(text != nullptr ? text : "");
      }
      if (mask.Read(chain.keyNumber, chain.chainKeyField, 0, true) != 0) return false;
      for (int i = 0; i < parts; ++i) {
        const char* text = mask.Field(IndexIn(mask, chain.chainKeyField) + i).GetData();
        if (wanted[static_cast<std::size_t>(i)] != (text != nullptr ? text : "")) return false;
      }
      return true;
    }
    case AppFiles::kChainByKey1:
      mask.clearbuf();
      CopyReferencedValues(mask, chain.chainKeyField);
      return mask.Read(chain.keyNumber, chain.chainKeyField, 0) == 0;
    default:
      return true;  // not read by reference
  }
}

void QVTDBLoop::FindChainedMasks() {
  chainedMasks_.clear();
  chainedMasksFound_ = true;
  for (std::int32_t place = 2; place <= app_->Files().PlaceCount(); ++place) {
    QVTMask* mask = app_->Files().MaskAt(place);
    if (mask == nullptr || mask == positions_) continue;
    if (const AppFiles::ChainInfo* chain = app_->Files().Chain(mask)) chainedMasks_.push_back({mask, chain});
  }
}

int QVTDBLoop::ReadLinkedMasks() {
  if (!chainedMasksFound_) FindChainedMasks();
  // Every chained mask is read even after one failed: stopping there would leave the
  // masks after it holding the previous main record's records. Whether a mask is open
  // and how it is chained may change while the run goes on: both are asked each time.
  int result = 0;
  for (const ChainedMask& chained : chainedMasks_) {
    QVTMask* mask = chained.mask;
    const AppFiles::ChainInfo* chain = chained.chain;
    if (chain->kind < AppFiles::kChainComplete || !mask->IsOpenFile()) continue;
    if (!ReadLinkedRecord(*mask, *chain)) {
      mask->clearbuf();
      const bool belongs = chain->kind == AppFiles::kChainPartial;
      const int failure = belongs && params_ != nullptr && params_->writeMode == 2 ? 2 : 1;
      if (result == 0 || failure == 2) result = failure;
    }
  }
  return result;
}

LoopState QVTDBLoop::ReadFirst() {
  positionLine_ = 0;
  nextLinkedLine_ = 0;
  int result;
  if (sortField_ != 0) {
    sortFile_ = std::make_unique<FileHandle>();
    if (sortFile_->Open(sortName_.c_str(), FileHandle::kShareDenyNone, 4096, true) != FileHandle::kOpened) {
      sortFile_.reset();
      mask_->clearbuf();
      return LoopState::NoSortIndex;
    }
    sortFile_->SetCRLF();
    result = ReadSortLine();
  } else {
    const int r = mask_->Read(keyPath_, lowKey_ != nullptr ? lowKey_->KeyBytes() : "", 0, true);
    result = CheckUpperBound(r);
  }
  if (result != 0) {
    mask_->clearbuf();
    TrackRecord(-1);
    return LoopState::NothingRead;
  }
  TrackRecord(0);
  return AfterMainRead();
}

void QVTDBLoop::SetPositionLink(std::int64_t link) {
  nextLinkedLine_ = 0;
  if (link == 0) {
    positionLine_ = 0;
    return;
  }
  if (positions_ == nullptr || !positions_->Lines().IsValid()) return;
  for (std::int32_t line = 1; line <= positions_->Lines().Count(); ++line) {
    if (positions_->Lines().RecordLink(line) == link) {
      nextLinkedLine_ = line;
      return;
    }
  }
}

LoopState QVTDBLoop::ReadNext() {
  if (nextLinkedLine_ != 0) {
    // The run named the linked record to read next: the main record stays.
    positionLine_ = nextLinkedLine_;
    nextLinkedLine_ = 0;
    positions_->Lines().Read(positionLine_);
    return LoopState::Read;
  }
  if (positionLine_ != 0 && WalksPositions()) {
    // Still walking the position records of the current document.
    const int linked = ReadLinked();
    if (linked == 0) return LoopState::Read;
  }
  positionLine_ = 0;
  const int result = sortField_ != 0 ? ReadSortLine() : CheckUpperBound(mask_->ReadNextWithFilter());
  if (result != 0) {
    mask_->clearbuf();
    TrackRecord(-1);
    return LoopState::NoNext;
  }
  TrackRecord(0);
  return AfterMainRead();
}

LoopState QVTDBLoop::ReadPrevious() {
  positionLine_ = 0;
  nextLinkedLine_ = 0;
  const int result = sortField_ != 0 ? ReadSortLine() : CheckUpperBound(mask_->ReadLast());
  if (result != 0) {
    mask_->clearbuf();
    return LoopState::NoPrevious;
  }
  return ReadLinked() != 0 ? LoopState::Skipped : LoopState::Read;
}

void QVTDBLoop::SetGotoLink(std::int64_t link) {
  std::lock_guard<std::mutex> lock(requestMutex_);
  requestedLink_ = link;
}

LoopState QVTDBLoop::ReadGoto() {
  if (sortField_ != 0) return LoopState::NothingRead;
  std::int64_t link;
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    link = requestedLink_;
    requestedLink_ = 0;
  }
  positionLine_ = 0;
  nextLinkedLine_ = 0;
  int result = link != 0 ? mask_->ReadRecno(&link) : 1;
  result = CheckUpperBound(result);
  if (result != 0) {
    mask_->clearbuf();
    return LoopState::NothingRead;
  }
  TrackRecord(0);
  return ReadLinked() != 0 ? LoopState::Skipped : LoopState::Read;
}

LoopState QVTDBLoop::DeleteAndReadNext() {
  std::int64_t current = mask_->GetCurrent();
  // The next record is read first: the delete takes the current one out of the key path.
  const int nextResult = sortField_ != 0 ? ReadSortLine() : mask_->ReadNextWithFilter();
  std::int64_t next = nextResult == 0 ? mask_->GetCurrent() : 0;
  if (current != 0 && mask_->ReadRecno(&current) == 0 && mask_->ReadKeyPath(1) == 0 && mask_->LoopLock(0) == 0) {
    if (mask_ == app_->Files().MaskAt(1) && positions_ != nullptr)
      app_->Positions().DeleteX(nullptr, 2);
    else
      mask_->Delete();
  }
  positionLine_ = 0;
  nextLinkedLine_ = 0;
  if (nextResult != 0 || next == 0) {
    mask_->clearbuf();
    TrackRecord(-1);
    return LoopState::NoNext;
  }
  int result = mask_->ReadRecno(&next);
  if (result == 0) result = mask_->ReadKeyPath(keyPath_);
  if (CheckUpperBound(result) != 0) {
    mask_->clearbuf();
    TrackRecord(-1);
    return LoopState::NoNext;
  }
  TrackRecord(0);
  return ReadLinked() != 0 ? LoopState::Skipped : LoopState::Read;
}

int QVTDBLoop::SelectionsHold() {
  if (params_ == nullptr || params_->selections.empty()) return 1;
  if (mask_->File()->Selection().Select() != 1) return 0;
  if (positions_ != nullptr && positions_->IsValid() && positions_->File()->Selection().SelectList().GetCount() > 0) {
    // A text line carries none of the position fields but the two it shares with them.
    if (positions_->IsText()) return TextLineSelectionsHold(*app_, *positions_, *params_);
    if (positions_->File()->Selection().Select() != 1) return 0;
  }
  return 1;
}

int QVTDBLoop::TestRecord() {
  int result = 1;
  if (QVTLoopControlWnd* run = RunObject()) result = run->AcceptRecord();
  if (result != 1) return result;
  if (SelectionsHold() != 1) return 0;
  if (params_ != nullptr && params_->dateFilterKind != 0 && DateFilter() != 1) return 0;
  if (params_ == nullptr || params_->writeMode < 2) positionLine_ = 0;
  return 1;
}

int QVTDBLoop::DateFilter() {
  if (params_ == nullptr || params_->dateField.Empty()) return 1;
  DField* field = mask_->FieldLink(params_->dateField.GetData());
  if (field == nullptr) return 1;
  const tval value = ScanTime(SString(field->GetData()), "%d.%m.%Y");
  if (!QVTTime(value).IsValid()) return 0;
  SYSTEMTIME date{};
  tvalToSYSTEMTIME(value, date);
  char text[32];
  if (params_->dateFilterKind == 1) {
    std::snprintf(text, sizeof text, "%02u.%02u.%04u", unsigned{date.wDay}, unsigned{date.wMonth}, unsigned{date.wYear});
    return std::strcmp(text, params_->dayText.GetData() != nullptr ? params_->dayText.GetData() : "") == 0 ? 1 : 0;
  }
  std::snprintf(text, sizeof text, "%02u.%04u", unsigned{date.wMonth}, unsigned{date.wYear});
  return std::strcmp(text, params_->monthText.GetData() != nullptr ? params_->monthText.GetData() : "") == 0 ? 1 : 0;
}

void QVTDBLoop::ReportReadKey() {
  // Making the key text costs more than reading the record: it is made only when the
  // run wants it, and once per record (the test reads nothing, so the found key is the
  // read key).
  QVTLoopControlWnd* run = RunObject();
  keyMade_ = run != nullptr && run->TakeKeyTextWanted();
  if (!keyMade_) return;
  readKey_ = masktable::GetDisplayKey(*mask_, keyPath_);
  run->OnRecordRead(readKey_);
}

void QVTDBLoop::ReportFoundKey() {
  if (QVTLoopControlWnd* run = RunObject(); run != nullptr && keyMade_) run->OnRecordFound(readKey_);
}

void QVTDBLoop::PostRequest(std::int64_t link, int request, int parameter, std::intptr_t data) {
  if (link == 0) return;
  // Only queued here: the record is read on the loop thread, which alone uses the mask.
  std::lock_guard<std::mutex> lock(requestMutex_);
  requests_.push_back(Request{link, request, parameter, data, nullptr});
  requestsQueued_.store(true, std::memory_order_release);
}

void QVTDBLoop::PostRecordWork(std::int64_t link, std::function<void()> work) {
  if (link == 0 || !work) return;
  std::lock_guard<std::mutex> lock(requestMutex_);
  requests_.push_back(Request{link, 0, 0, 0, std::move(work)});
  requestsQueued_.store(true, std::memory_order_release);
}

void QVTDBLoop::ServeRequests() {
  Request request{};
  {
    if (!requestsQueued_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(requestMutex_);
    if (requests_.empty()) return;
    request = std::move(requests_.front());
    requests_.pop_front();
    if (requests_.empty()) requestsQueued_.store(false, std::memory_order_relaxed);
  }
  std::int64_t remembered = mask_->GetCurrent();
  std::int64_t link = request.link;
  if (mask_->ReadRecno(&link) == 0 && requestTarget_ != nullptr) {
    if (request.work)
      requestTarget_->RunWorkerJob(request.work);
    else
      requestTarget_->OnThreadRequest(request.request, request.parameter, request.data);
  } else {
    DropRequest(request);  // the record is gone: the request is never served
  }
  if (remembered != 0 && mask_->ReadRecno(&remembered) == 0 && keyPath_ != 0) mask_->ReadKeyPath(keyPath_);
}
