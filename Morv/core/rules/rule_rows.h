// What the booking, output and update rule documents do alike over their rows: the
// conditions a group hands on to the rows under it, and unique symbols for new rows.
// Items is the item class of the document model (CBUItem or CUPItem).
#pragma once

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "Dvclib/input/precompile.h"
#include "Morv/core/appdoc/condition_holds.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/qvterror.h"

namespace morvrules {

// The flag of a row switched off by its condition or its group's.
inline constexpr std::int32_t kRowSwitchedOff = 0x200;

using morvappdoc::ConditionHolds;

// Evaluates each row's condition against the defines: a row whose condition names
// something not defined is switched off, and a group row's result holds for every row
// after it up to the next group. isGroup tells group rows.
template <typename Doc, typename Item>
void ApplyRowConditions(Doc& doc, const CString& defines, const std::function<bool(const Item&)>& isGroup) {
  dvclib::PreCompile preprocessor(nullptr);
  preprocessor.PreCompileString(defines);
  std::int32_t groupState = 0;
  for (std::int32_t i = 0; i < doc.ItemCount(); ++i) {
    Item* item = doc.Item(i);
    if (item == nullptr) continue;
    item->ResetFlag(kRowSwitchedOff);
    const CString& condition = item->GetCondition();
    const std::int32_t own = !condition.empty() && !ConditionHolds(preprocessor, condition) ? kRowSwitchedOff : 0;
    if (isGroup(*item)) groupState = own;
    item->SetFlag(own | groupState);
  }
}

// The first row of that symbol, switched off or not; null when none.
template <typename Doc>
auto* RowOfSymbol(const Doc& doc, const CString& symbol) {
  for (std::int32_t i = 0; i < doc.ItemCount(); ++i) {
    if (doc.Item(i) != nullptr && doc.Item(i)->GetSymbol() == symbol) return doc.Item(i);
  }
  return static_cast<decltype(doc.Item(0))>(nullptr);
}

// A symbol no row holds (switched-off rows count: their condition may come true): the proposal when free; else its stem without trailing digits
// (the holder's standard symbol for an empty proposal or stem) when free; else the stem
// followed by the document's running number, counted on until the candidate is free.
// An empty proposal that no row holds is an error of the command (QVTError).
template <typename Doc>
CString UniqueRowSymbol(const Doc& doc, const CString& proposal, std::int32_t& runningNumber) {
  const auto* holder = RowOfSymbol(doc, proposal);
  if (proposal.empty() && holder == nullptr) throw QVTError("Fehler in der Symbolvergabe");
  CString base = proposal;
  if (holder != nullptr) {
    if (base.empty()) base = holder->StandardSymbol();
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back())) != 0) base.pop_back();
    if (base.empty()) base = holder->StandardSymbol();
  }
  if (RowOfSymbol(doc, base) == nullptr) return base;
  CString candidate;
  do {
    candidate = base + std::to_string(runningNumber++);
  } while (RowOfSymbol(doc, candidate) != nullptr);
  return candidate;
}

// Loads one stored row object; QVTError when it is not an Item. Rows come from the
// clipboard and from row files, so only the row classes in allowed are ever created.
template <typename Item>
std::unique_ptr<Item> LoadRow(persistent_store& store, std::span<const char* const> allowed) {
  std::unique_ptr<persistent> object = persistent::load(store, allowed);
  auto* item = dynamic_cast<Item*>(object.get());
  if (item == nullptr) throw QVTError("Invalid Object Type");
  object.release();
  return std::unique_ptr<Item>(item);
}

}  // namespace morvrules
