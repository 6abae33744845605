// The scratch folder of the engine's fuzz targets (see Qvtcom/fuzz/fuzz_scratch.h), and
// writing an input into a file of it.
#pragma once

#include <cstdint>
#include <string>

#include "Qvtcom/fuzz/fuzz_scratch.h"

namespace qvtdb_fuzz {

using qvtfuzz::ScratchFolder;

// Empties the scratch folder, then writes the bytes to `name` in it and returns its
// path: each input starts in a folder that holds only its own file.
inline std::string WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
  qvtfuzz::EmptyScratchFolder();
  return qvtfuzz::WriteScratchFile(name, data, size);
}

}  // namespace qvtdb_fuzz
