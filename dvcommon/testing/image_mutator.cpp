// ImageMutator: each change picks its kind, place and value from one random sequence, so
// a seed gives the same mutations on every run. Words are written little-endian at
// multiples of four, where the image's fields stand.
#include "dvcommon/testing/image_mutator.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace dvcommon {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutWord(Bytes& image, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) image[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

ImageMutator::ImageMutator(std::uint32_t seed, std::vector<std::uint32_t> interesting_words)
    : random_(seed), interesting_words_(std::move(interesting_words)) {}

void ImageMutator::Mutate(Bytes& image) {
  int changes = Pick(1, 4);
  for (int i = 0; i < changes && !image.empty(); ++i) {
    switch (Pick(0, 5)) {
      case 0:  // any byte
        image[Index(image.size())] = static_cast<std::uint8_t>(Pick(0, 255));
        break;
      case 1:
      case 2:  // a word: lengths, counts, offsets and segment numbers are words
        if (image.size() >= 4) PutWord(image, Index(image.size() / 4) * 4, InterestingWord());
        break;
      case 3:  // cut the image short
        image.resize(Index(image.size()));
        break;
      case 4: {  // drop a run of words
        std::size_t at = Index(image.size() / 4) * 4;
        std::size_t n = std::min(image.size() - at, static_cast<std::size_t>(Pick(1, 8)) * 4);
        image.erase(image.begin() + static_cast<std::ptrdiff_t>(at), image.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
      }
      default: {  // repeat a run of words
        std::size_t at = Index(image.size() / 4) * 4;
        std::size_t n = std::min(image.size() - at, static_cast<std::size_t>(Pick(1, 8)) * 4);
        Bytes run(image.begin() + static_cast<std::ptrdiff_t>(at), image.begin() + static_cast<std::ptrdiff_t>(at + n));
        image.insert(image.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
        break;
      }
    }
  }
}

int ImageMutator::Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

std::size_t ImageMutator::Index(std::size_t size) {
  return size == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, size - 1)(random_);
}

std::uint32_t ImageMutator::InterestingWord() {
  if (Pick(0, 3) == 0) return static_cast<std::uint32_t>(Pick(0, 400));
  return interesting_words_[Index(interesting_words_.size())];
}

}  // namespace dvcommon
