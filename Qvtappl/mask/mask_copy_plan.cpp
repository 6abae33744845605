// The copies between a mask's record and its table object's: runs, clears and the moves.
#include "Qvtappl/mask/mask_copy_plan.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Qvtappl/fields/dfield.h"

namespace maskcopy {

namespace {

// Values a run can hold: in the record (not a variable text or long binary with buffers
// of their own) and shorter than a word of marks, so that a value's bits are taken at once.
bool InRecord(const DBFieldBase& value) {
  return value.GetData() != nullptr && value.GetLa() < 64 && value.GetType() != kFieldVarText &&
         value.GetType() != kFieldLongBinary;
}

void Mark(std::uint64_t* bits, std::uint32_t at) { bits[at / 64] |= std::uint64_t{1} << (at % 64); }

// Moves a run's values as one block from the table's record into the mask's (in) or back,
// cutting each as its own copy would; false when the records are not laid out as the plan
// found them (the table lays its record out anew when it loads its definition again), and
// nothing was copied.
bool MoveRun(const Plan& plan, const Run& run, bool in) {
  const auto& [field, tableField] = plan.pairs[run.first];
  const auto& [lastField, lastTableField] = plan.pairs[run.first + run.count - 1];
  char* const maskBytes = field->GetData();
  char* const tableBytes = tableField->GetData();
  const std::uint32_t lastAt = run.bytes - static_cast<std::uint32_t>(lastField->GetLa()) - 1;
  if (maskBytes == nullptr || tableBytes == nullptr || lastField->GetData() != maskBytes + lastAt ||
      lastTableField->GetData() != tableBytes + lastAt)
    return false;
  char* const to = in ? maskBytes : tableBytes;
  std::uint64_t marks[fieldcopy::BlockLayout::kWords];
  fieldcopy::MoveAndMark(to, in ? tableBytes : maskBytes, run.bytes, marks);
  if (!fieldcopy::BlockCut(marks, run.layout, run.bytes)) {
    std::size_t at = 0;
    for (std::uint32_t k = run.first; k < run.first + run.count; ++k) {
      const DField& value = *plan.pairs[k].first;
      const auto length = static_cast<std::size_t>(value.GetLa());
      fieldcopy::CutValue(to + at, length, value.GetType() == kFieldBinary, fieldcopy::MarksAt(marks, at, length + 1));
      at += length + 1;
    }
  }
  if (in) {
    for (std::uint32_t k = run.first; k < run.first + run.count; ++k)
      if (plan.pairs[k].first->HasBoundItem()) plan.pairs[k].first->UpdateControl();
  }
  return true;
}

// A value into the mask's record, where its bytes are zero: only the value's own bytes,
// the text up to its zero (a table keeps a record's raw bytes, which may go on behind it),
// a binary value whole. DField::Copy without clearing the tail a second time.
void CopyAlone(DField& field, const DBField& tableField) {
  char* const to = field.GetData();
  const char* const from = tableField.GetData();
  if (to == nullptr || from == nullptr) {
    field.Copy(from);  // reports a field without a buffer, or empties it
    return;
  }
  const auto length = static_cast<std::size_t>(field.GetLa());
  if (field.GetType() == kFieldBinary) {
    std::memcpy(to, from, length);
  } else if (tableField.GetLa() >= field.GetLa() && tableField.GetType() != kFieldLongBinary) {
    fieldcopy::CopyTextBytes(to, from, length);
  } else {
    // A shorter table field may end with its terminator: nothing behind the text is read.
    fieldcopy::CopyTextToZero(to, from, length);
  }
  if (field.HasBoundItem()) field.UpdateControl();
}

}  // namespace

void Arrange(Plan& plan, const char* record, std::uint32_t bytes) {
  constexpr std::uint32_t kMaxRunBytes = fieldcopy::BlockLayout::kWords * 64;
  for (std::uint32_t k = 0; k < plan.pairs.size(); ++k) {
    const auto& [field, tableField] = plan.pairs[k];
    const bool binary = field->GetType() == kFieldBinary;
    const bool fits = InRecord(*field) && InRecord(*tableField) && field->GetLa() == tableField->GetLa() &&
                      binary == (tableField->GetType() == kFieldBinary);
    const auto size = static_cast<std::uint32_t>(field->GetLa()) + 1;
    bool joins = false;
    if (fits && !plan.runs.empty() && plan.runs.back().bytes != 0 && plan.runs.back().bytes + size <= kMaxRunBytes) {
      const auto& [last, lastTable] = plan.pairs[k - 1];
      joins = field->GetData() == last->GetData() + last->GetLa() + 1 &&
              tableField->GetData() == lastTable->GetData() + lastTable->GetLa() + 1;
    }
    if (!joins) plan.runs.push_back(Run{k, 0, 0, {}});
    Run& run = plan.runs.back();
    ++run.count;
    if (!fits) continue;
    const std::uint32_t at = run.bytes;
    Mark(run.layout.starts, at);
    Mark(run.layout.terminators, at + size - 1);
    for (std::uint32_t b = at; binary && b + 1 < at + size; ++b) Mark(run.layout.binary, b);
    run.bytes += size;
  }
  // Bytes a read leaves to the runs' blocks, and the values of the mask-only fields (not
  // their terminators): the rest is cleared.
  std::vector<bool> left(bytes, false);
  auto leave = [&](const char* from, std::uint32_t size) {
    if (from < record || from + size > record + bytes) {
      plan.clearAll = true;
      return;
    }
    std::fill_n(left.begin() + (from - record), size, true);
  };
  for (const Run& run : plan.runs)
    if (run.bytes != 0) leave(plan.pairs[run.first].first->GetData(), run.bytes);
  for (const DField* field : plan.maskOnly) leave(field->GetData(), static_cast<std::uint32_t>(field->GetLa()));
  for (std::uint32_t at = 0; at < left.size();) {
    std::uint32_t end = at;
    while (end < left.size() && !left[end]) ++end;
    if (end > at) plan.clears.emplace_back(at, end - at);
    at = end + 1;
  }
  plan.built = true;
}

void ClearForRead(const Plan& plan, char* record, std::uint32_t bytes) {
  if (plan.clearAll) {
    std::vector<std::string> kept;
    for (const DField* field : plan.maskOnly)
      kept.emplace_back(field->GetData(), static_cast<std::size_t>(field->GetLa()));
    std::memset(record, 0, bytes);
    for (std::size_t k = 0; k < kept.size(); ++k)
      std::memcpy(plan.maskOnly[k]->GetData(), kept[k].data(), kept[k].size());
    return;
  }
  // Mostly a byte or two before the values and a few behind them: a call costs more.
  for (const auto& [at, size] : plan.clears) {
    char* const from = record + at;
    if (size > 16) {
      std::memset(from, 0, size);
    } else {
      for (std::uint32_t b = 0; b < size; ++b) from[b] = 0;
    }
  }
}

void CopyIn(const Plan& plan) {
  for (const Run& run : plan.runs) {
    if (run.bytes != 0) {
      if (MoveRun(plan, run, true)) continue;
      if (!plan.clearAll) std::memset(plan.pairs[run.first].first->GetData(), 0, run.bytes);
    }
    for (std::uint32_t k = run.first; k < run.first + run.count; ++k)
      CopyAlone(*plan.pairs[k].first, *plan.pairs[k].second);
  }
}

void CopyOut(const Plan& plan) {
  for (const Run& run : plan.runs) {
    if (run.bytes != 0 && MoveRun(plan, run, false)) continue;
    for (std::uint32_t k = run.first; k < run.first + run.count; ++k)
      plan.pairs[k].second->Copy(plan.pairs[k].first->GetData());
  }
}

}  // namespace maskcopy
