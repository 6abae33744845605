// QtPictureDecoder: the picture seam of picture items (Qvtappl/print/picture_decoder.h)
// filled with Qt's image readers (BMP, PNG, JPEG, GIF and the other formats of the Qt
// installation). The size is read from the header first, so a picture beyond the limit is
// refused before its pixels are allocated; damaged data is a failed load. Installs itself
// for its lifetime and puts the previous decoder back afterwards. Decoding is thread-safe.
#pragma once

#include "Qvtappl/print/picture_decoder.h"
#include "Qvtappl/ui/export.h"

class QVTAPPL_UI_API QtPictureDecoder final : public PictureDecoder {
 public:
  QtPictureDecoder();
  ~QtPictureDecoder() override;
  QtPictureDecoder(const QtPictureDecoder&) = delete;
  QtPictureDecoder& operator=(const QtPictureDecoder&) = delete;

  PictureStatus Decode(std::span<const std::uint8_t> bytes, DecodedPicture& picture) override;

 private:
  PictureDecoder* previous_;
};
