// The file set of an open application: opening and closing its masks, their places and
// file roles.
#include "Qvtappl/app/app_files.h"

#include <algorithm>
#include <cstdlib>

#include "Qvtappl/app/app_text.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/qvterror.h"

using baseapp::Before;
using baseapp::Lower;

// Place -3 maps to index 0 and place 30 to index 33, the last entry. The index is not checked
// here, so a caller must keep place within -3 to 30; MaskAt is the checked way to read.
QVTMask*& AppFiles::Slot(std::int32_t place) { return masks_[static_cast<std::size_t>(place + 3)]; }

// A place outside -3 to -1 is ignored. The pointer already there is overwritten, not deleted, so
// whoever replaces a mask frees the old one first, as AppJobFields::DestroySystemFields does.
void AppFiles::SetOwnMask(std::int32_t place, QVTMask* mask) {
  if (place >= kPlaceFileParameters && place <= kPlaceSystemFields) Slot(place) = mask;
}

QVTMask* AppFiles::MaskAt(std::int32_t place) const {
  if (place < kPlaceFileParameters || place > kMaxPlaces) return nullptr;
  return masks_[static_cast<std::size_t>(place + 3)];
}

// A mask registered with role 13 is found under role 8, because SetFileIdent files it there.
QVTMask* AppFiles::RoleMask(std::int32_t role) const {
  if (role < 1 || role > kRoleCount) return nullptr;
  return roles_[static_cast<std::size_t>(role)];
}

const CString& AppFiles::PlaceName(std::int32_t place) const {
  static const CString kNone;
  return place >= 0 && place <= kMaxPlaces ? placeNames_[static_cast<std::size_t>(place)] : kNone;
}

const CString& AppFiles::Alias(std::int32_t place) const {
  static const CString kNone;
  return place >= 0 && place <= kMaxPlaces ? aliases_[static_cast<std::size_t>(place)] : kNone;
}

std::int32_t AppFiles::GlobalOffset(std::int32_t place) const {
  return place >= 0 && place <= kMaxPlaces ? offsets_[static_cast<std::size_t>(place)] : 0;
}

// The masks at places -3 to -1 also give 0, so Chain answers null for them.
std::int32_t AppFiles::PlaceOf(const QVTMask* mask) const {
  if (mask == nullptr) return 0;
  for (std::int32_t place = 1; place <= kMaxPlaces; ++place) {
    if (MaskAt(place) == mask) return place;
  }
  return 0;
}

// Place 1 is opened first because its setup holds the text that names the other masks.
QVTMask* AppFiles::Open(const CString& name, bool design) {
  roles_.fill(nullptr);
  setName_ = name;
  OpenEntry(name, 1, design);
  QVTMask* main = MaskAt(1);
  offsets_[1] = 0;
  // Each mask's offset is the sum of the field counts before it. With 40 fields in the main mask
  // and 25 at place 2, place 2 gets offset 40 and the next mask 65, so field 3 of place 2 has the
  // global number 43.
  std::int32_t offset = main->FieldCount();
  if (main->Setup().GetFileType() == 3) {
    delete main;
    Slot(1) = nullptr;
    throw QVTError("Invalid Filetype", 0, 0);
  }
  CString text = main->Setup().GetTablesText();
  CString first = BreakString(text);
  placeNames_[1] = Before(Before(first, ','), ':');
  placeCount_ = main->Setup().GetFileCount();

  std::int32_t place = 1;
  while (!text.empty()) {
    const CString line = BreakString(text);
    // The place is counted before an empty entry is skipped, so later masks keep their numbers:
    // after the main mask, "FREI" and then a name put that name at place 3.
    ++place;
    // The table has 30 places: a longer set would overwrite what follows it.
    if (place > kMaxPlaces)
      throw QVTError(("Tabellenliste von " + name + " hat mehr als 30 Eintr\xE4ge").c_str());
    if (line.empty() || line == "FREI" || line == "LEER") continue;
    OpenEntry(line, place, design);
    QVTMask* mask = MaskAt(place);
    offsets_[static_cast<std::size_t>(place)] = offset;
    offset += mask->FieldCount();
    if (!design) {
      if ((place == 2 && mask->Setup().GetChaining() != 0) || (place == 5 && mask->Setup().GetFileType() == 3))
        mask->Lines().Init(maxcachepos, cacheposbuffers);
    }
  }
  // The count comes from the main mask's setup, not from the lines read, so it is capped to keep
  // loops over the places inside the tables.
  placeCount_ = std::min(placeCount_, kMaxPlaces);
  return main;
}

// Splits an entry and files its mask: "kd,K2:4" gives mask "kd", alias "k2" and role 4.
void AppFiles::OpenEntry(const CString& entry, std::int32_t place, bool design) {
  const std::size_t colon = entry.find(':');
  // A missing or non-numeric role gives 0. Places 1 to 7 then use their own number as the role,
  // while a mask from place 8 on gets no role.
  std::int32_t role = colon == CString::npos ? 0 : std::atoi(entry.c_str() + colon + 1);
  if (role == 0 && place <= 7) role = place;
  const CString head = entry.substr(0, colon);
  const std::size_t comma = head.find(',');
  const CString maskName = head.substr(0, comma);
  aliases_[static_cast<std::size_t>(place)] = comma == CString::npos ? CString() : Lower(head.substr(comma + 1));
  QVTMask* mask = GetQVTMaskObject(maskName.c_str(), place, &app_, design);
  SetFileIdent(mask, role);
  Slot(place) = mask;
}

// The last mask filed under a role wins. A mask without chaining is not taken as the position
// mask, so RoleMask(kRolePositions) can be null in an open set.
void AppFiles::SetFileIdent(QVTMask* mask, std::int32_t role) {
  if (role < 1 || role > kRoleCount || role == 9 || role == 10) return;
  if (role == kRolePositions && (mask == nullptr || mask->Setup().GetChaining() == 0)) return;
  // Roles 8 and 13 share one place in the table.
  if (role == 13) role = 8;
  roles_[static_cast<std::size_t>(role)] = mask;
}

void AppFiles::UnlockAll() {
  try {
    for (std::int32_t place = 1; place <= kMaxPlaces; ++place) {
      QVTMask* mask = MaskAt(place);
      if (mask != nullptr && mask->IsOpenFile()) mask->UnLockApplication();
    }
  } catch (const QVTError& error) {
    FatalError(error);
  }
}

// Locks go first, while the masks are still in their slots. The loop covers all 30 places because
// the place count can be lower than the number of masks opened.
void AppFiles::Close() {
  UnlockAll();
  for (std::int32_t place = 1; place <= kMaxPlaces; ++place) {
    QVTMask*& slot = Slot(place);
    if (slot != nullptr) DisposeQVTMaskObject(slot);
    slot = nullptr;
    chains_[static_cast<std::size_t>(place)] = ChainInfo{};
  }
  placeCount_ = 0;
  setName_.clear();
}
