// ImageMutator, for the mutation tests of the DX reader and the script loader: changes a
// sound program image a few places at a time (a byte, a word set to a value that often
// matters, a cut, a dropped or repeated run of words), repeatably from a seed.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace dvcommon {

class ImageMutator {
 public:
  // interesting_words: the values a mutated word takes most of the time (lengths, counts,
  // offsets, segment numbers and record types the image's reader treats specially).
  ImageMutator(std::uint32_t seed, std::vector<std::uint32_t> interesting_words);

  // One to four changes.
  void Mutate(std::vector<std::uint8_t>& image);

 private:
  int Pick(int low, int high);
  std::size_t Index(std::size_t size);
  std::uint32_t InterestingWord();

  std::mt19937 random_;
  std::vector<std::uint32_t> interesting_words_;
};

}  // namespace dvcommon
