// CCharFormat: merge-assignment, comparisons and the stored form.
#include "Qvtappl/print/char_format.h"

#include <cstring>

#include "Qvtappl/print/print_store_internal.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_stream.h"

namespace {

// Lives at namespace scope, so it is constructed during static initialisation.
dynamic::factory<CCharFormat> charFormatFactory;

// Takes the bits of `bits` from source into target, keeps the others.
void TakeEffectBits(std::uint32_t& target, std::uint32_t source, std::uint32_t bits) {
  // With target 0x3, source 0x4 and bits 0x1 the result is 0x2: bold goes because the source lacks
  // it, italic stays, and the source's underline is kept out.
  target = (target & ~bits) | (source & bits);
}

// Signed difference of two unsigned words, as the subtraction of two 32-bit values
// answers it: only its sign and zero matter to callers.
int SignOfDifference(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

CCharFormat::CCharFormat() = default;

// Copies the fields whatever the mask says, unlike operator=, so values whose mask bit is off
// survive too.
CCharFormat::CCharFormat(const CCharFormat& other) : persistent(other) {
  cbSize = other.cbSize;
  dwMask = other.dwMask;
  dwEffects = other.dwEffects;
  yHeight = other.yHeight;
  yOffset = other.yOffset;
  crTextColor = other.crTextColor;
  bCharSet = other.bCharSet;
  bPitchAndFamily = other.bPitchAndFamily;
  std::memcpy(szFaceName, other.szFaceName, sizeof szFaceName);
}

CCharFormat& CCharFormat::operator=(const CCharFormat& other) {
  // Merging a format with itself changes nothing, and the memcpy below must not get one array as
  // both source and target.
  if (this == &other) return *this;
  const std::uint32_t m = other.dwMask;
  // Bits are only added, so assigning cannot take an attribute away: mask 0x1 assigned from mask
  // 0x2 becomes 0x3, and the two formats still compare unequal.
  dwMask |= m;
  if (m & CFM_BOLD) TakeEffectBits(dwEffects, other.dwEffects, CFE_BOLD);
  if (m & CFM_CHARSET) {
    bCharSet = other.bCharSet;
    bPitchAndFamily = other.bPitchAndFamily;
  }
  if (m & CFM_COLOR) {
    crTextColor = other.crTextColor;
    // The automatic-colour flag moves with the colour; otherwise a target set to automatic would
    // keep that flag beside an explicit colour just copied in.
    TakeEffectBits(dwEffects, other.dwEffects, CFE_AUTOCOLOR);
  }
  if (m & CFM_FACE) std::memcpy(szFaceName, other.szFaceName, sizeof szFaceName);
  if (m & CFM_ITALIC) TakeEffectBits(dwEffects, other.dwEffects, CFE_ITALIC);
  if (m & CFM_OFFSET) yOffset = other.yOffset;
  if (m & CFM_PROTECTED) TakeEffectBits(dwEffects, other.dwEffects, CFE_PROTECTED);
  if (m & CFM_SIZE) yHeight = other.yHeight;
  if (m & CFM_STRIKEOUT) TakeEffectBits(dwEffects, other.dwEffects, CFE_STRIKEOUT);
  if (m & CFM_UNDERLINE) TakeEffectBits(dwEffects, other.dwEffects, CFE_UNDERLINE);
  return *this;
}

CCharFormat::~CCharFormat() = default;

std::int16_t CCharFormat::version() const { return 1; }

bool CCharFormat::operator==(const CCharFormat& other) const { return Cmp(other) == 0; }

// Values count even where their mask bit is off, so two formats can differ in a height neither one
// carries.
int CCharFormat::Cmp(const CCharFormat& other) const {
  if (int d = SignOfDifference(dwMask, other.dwMask)) return d;
  if (int d = SignOfDifference(dwEffects, other.dwEffects)) return d;
  if (int d = SignOfDifference(yHeight, other.yHeight)) return d;
  if (int d = SignOfDifference(yOffset, other.yOffset)) return d;
  if (int d = SignOfDifference(crTextColor, other.crTextColor)) return d;
  if (int d = SignOfDifference(bPitchAndFamily, other.bPitchAndFamily)) return d;
  // Both names end within their 32 bytes (SetFaceName and loading keep the zero).
  return SignOfDifference(std::strncmp(szFaceName, other.szFaceName, sizeof szFaceName), 0);
}

void CCharFormat::SetFaceName(const char* face) {
  // Clearing the whole array keeps byte 31 zero, as strncpy writes at most 31 bytes, and makes a
  // null face an empty name. The argument must not point into szFaceName, which is wiped before it
  // is read.
  std::memset(szFaceName, 0, sizeof szFaceName);
  if (face != nullptr) std::strncpy(szFaceName, face, sizeof szFaceName - 1);
}

// Both halves must keep the same field order. Loading replaces the fields outright instead of
// merging by mask; cbSize is not stored.
void CCharFormat::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CCharFormat"};
    qvtprint::StoreUnsigned(store, dwMask);
    qvtprint::StoreUnsigned(store, dwEffects);
    store << yHeight << yOffset;
    StoreColor(store, crTextColor);
    qvtprint::StoreByte(store, bCharSet);
    qvtprint::StoreByte(store, bPitchAndFamily);
    store << CString(szFaceName, strnlen(szFaceName, sizeof szFaceName - 1))
          << persistent_label{"End CCharFormat"};
    return;
  }
  store >> persistent_label{"CCharFormat"};
  dwMask = qvtprint::LoadUnsigned(store);
  dwEffects = qvtprint::LoadUnsigned(store);
  store >> yHeight >> yOffset;
  crTextColor = LoadColor(store);
  bCharSet = qvtprint::LoadByte(store);
  bPitchAndFamily = qvtprint::LoadByte(store);
  CString face;
  store >> face >> persistent_label{"End CCharFormat"};
  SetFaceName(face.c_str());
}
