// The picture seam of picture items: the document model holds decoded pictures but does
// not decode them itself. The user-interface layer installs a decoder (Qt's image readers)
// at start; without one every picture fails to load. A decoder must refuse pictures above
// the size limit before it allocates their pixels and must treat damaged data as a failed
// load. Installing and decoding are thread-safe; a decoder is called on the loading thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"

// A decoded picture: 32-bit ARGB pixels row by row, and its size in 0.01 mm as the
// picture's own resolution gives it.
struct DecodedPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;
  CSize himetric;
};

enum class PictureStatus { kLoaded, kFailed, kTooLarge };

// The size limit of decoded pictures: each side and the pixel count; and of the bytes a
// picture file may have.
inline constexpr std::int32_t kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{64} * 1024 * 1024;
inline constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{256} * 1024 * 1024;

class QVTAPPL_API PictureDecoder {
 public:
  virtual ~PictureDecoder();
  // Decodes the bytes into picture; kTooLarge beyond the size limit.
  virtual PictureStatus Decode(std::span<const std::uint8_t> bytes, DecodedPicture& picture) = 0;
};

// Installs decoder (null: none) and answers the one it replaces. The decoder stays the
// caller's and must outlive its installation.
QVTAPPL_API PictureDecoder* SetPictureDecoder(PictureDecoder* decoder);
// Decodes through the installed decoder; kFailed without one.
QVTAPPL_API PictureStatus DecodePicture(std::span<const std::uint8_t> bytes, DecodedPicture& picture);
// True when a picture of that size lies within the limit.
QVTAPPL_API bool PictureSizeAllowed(std::int64_t width, std::int64_t height);
