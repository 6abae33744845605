// CCharFormat: the stored character format of items (face, height, effects, colour), laid
// out as the 60-byte CHARFORMAT of rich-edit controls. Which attributes a format carries
// is said by its mask (CFM_ bits); assignment merges by the source's mask, equality
// ignores the character set, and Cmp orders the process-wide font cache.
//
// Stored form (text mode frames it with "CCharFormat" and "End CCharFormat"):
//   mask, effects        binary 4 bytes each; text "%u"
//   height, offset       binary 4 bytes each; text "%d"
//   text colour          the tools layer's colour form (tools_store.h)
//   character set,       binary 1 byte each; text "%d"
//   pitch and family
//   face name            the tools layer's string form; loading keeps at most 31
//                        characters, whatever the stored length
// A format is a plain value, used by one thread at a time.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtcom/store/persistent.h"

// Mask bits: which attributes a format carries.
inline constexpr std::uint32_t CFM_BOLD = 0x00000001;
inline constexpr std::uint32_t CFM_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFM_STRIKEOUT = 0x00000008;
inline constexpr std::uint32_t CFM_PROTECTED = 0x00000010;
inline constexpr std::uint32_t CFM_CHARSET = 0x08000000;
inline constexpr std::uint32_t CFM_OFFSET = 0x10000000;
inline constexpr std::uint32_t CFM_FACE = 0x20000000;
inline constexpr std::uint32_t CFM_COLOR = 0x40000000;
inline constexpr std::uint32_t CFM_SIZE = 0x80000000;

// Effect bits.
inline constexpr std::uint32_t CFE_BOLD = 0x00000001;
inline constexpr std::uint32_t CFE_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFE_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFE_STRIKEOUT = 0x00000008;
inline constexpr std::uint32_t CFE_PROTECTED = 0x00000010;
inline constexpr std::uint32_t CFE_AUTOCOLOR = 0x40000000;

inline constexpr std::uint32_t kCharFormatSize = 60;  // the structure's size field
inline constexpr int kFaceNameSize = 32;              // with the terminating zero

class QVTAPPL_API CCharFormat : public persistent {
 public:
  QVT_STORED_CLASS(CCharFormat)

  // Size 60, everything else zero.
  CCharFormat();
  CCharFormat(const CCharFormat& other);
  // Merges: the mask becomes this mask OR the other's, and each attribute whose bit is
  // set in the other's mask is taken from it (CFM_CHARSET brings the pitch and family
  // too, CFM_COLOR the auto-colour effect); the others keep their values.
  CCharFormat& operator=(const CCharFormat& other);
  ~CCharFormat() override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // Equal in mask, effects, height, offset, text colour, pitch and family and face name;
  // the character set does not count.
  bool operator==(const CCharFormat& other) const;
  // The first difference in that order (face names byte by byte) decides: negative,
  // zero or positive. The character set does not count.
  int Cmp(const CCharFormat& other) const;

  // The face name as a zero-terminated text of at most 31 characters.
  void SetFaceName(const char* face);

  std::uint32_t cbSize = kCharFormatSize;
  std::uint32_t dwMask = 0;
  std::uint32_t dwEffects = 0;
  std::int32_t yHeight = 0;  // twips
  std::int32_t yOffset = 0;
  RGBCOLOR crTextColor = 0;
  std::uint8_t bCharSet = 0;
  std::uint8_t bPitchAndFamily = 0;
  char szFaceName[kFaceNameSize] = {};
};
