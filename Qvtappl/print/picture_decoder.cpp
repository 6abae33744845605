// The installed picture decoder, read under a lock so that installing and decoding may
// happen on different threads.
#include "Qvtappl/print/picture_decoder.h"

#include <mutex>

namespace {

std::mutex decoderMutex;
PictureDecoder* installedDecoder = nullptr;  // guarded by decoderMutex

}  // namespace

PictureDecoder::~PictureDecoder() = default;

PictureDecoder* SetPictureDecoder(PictureDecoder* decoder) {
  std::lock_guard hold(decoderMutex);
  PictureDecoder* previous = installedDecoder;
  installedDecoder = decoder;
  return previous;
}

PictureStatus DecodePicture(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  PictureDecoder* decoder = nullptr;
  {
    std::lock_guard hold(decoderMutex);
    decoder = installedDecoder;
  }
  if (decoder == nullptr || bytes.empty()) return PictureStatus::kFailed;
  return decoder->Decode(bytes, picture);
}

bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}
