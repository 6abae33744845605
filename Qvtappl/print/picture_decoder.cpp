// The installed picture decoder, held in the program's hook registry so that installing
// and decoding may happen on different threads.
#include "Qvtappl/print/picture_decoder.h"

#include "platform/base/hook_registry.h"

namespace {

struct PictureDecoderHook {
  using Value = PictureDecoder*;
  static constexpr char kName[] = "qvtappl.picture_decoder";
};

}  // namespace

PictureDecoder::~PictureDecoder() = default;

PictureDecoder* SetPictureDecoder(PictureDecoder* decoder) {
  return platform::ProgramHooks().Install<PictureDecoderHook>(decoder);
}

PictureStatus DecodePicture(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  PictureDecoder* decoder = platform::ProgramHooks().Get<PictureDecoderHook>();
  if (decoder == nullptr || bytes.empty()) return PictureStatus::kFailed;
  return decoder->Decode(bytes, picture);
}

bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}
