// Reading the header of a device-independent bitmap, checked against its bytes.
#include "Qvtappl/print/dib_info.h"

#include "Qvtcom/base/byte_order.h"

namespace {

std::int32_t DefaultDibColors(std::int32_t bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

}  // namespace

bool ReadDibInfo(std::span<const std::uint8_t> dib, DibInfo& info) {
  info = DibInfo{};
  if (dib.size() < 4) return false;
  info.headerSize = qvtcom::GetU32(dib.data());
  std::int32_t usedColors = 0;
  if (info.headerSize == kDibInfoHeaderSize && dib.size() >= kDibInfoHeaderSize) {
    info.width = qvtcom::GetI32(dib.data() + 4);
    info.height = qvtcom::GetI32(dib.data() + 8);
    info.bitCount = qvtcom::GetU16(dib.data() + 14);
    info.compression = qvtcom::GetU32(dib.data() + 16);
    usedColors = static_cast<std::int32_t>(qvtcom::GetU32(dib.data() + 32));
    info.entrySize = 4;
  } else if (info.headerSize == kDibCoreHeaderSize && dib.size() >= kDibCoreHeaderSize) {
    info.width = qvtcom::GetU16(dib.data() + 4);
    info.height = qvtcom::GetU16(dib.data() + 6);
    info.bitCount = qvtcom::GetU16(dib.data() + 10);
    info.entrySize = 3;
  } else {
    return false;
  }
  // An index of 1, 4 or 8 bits reaches 2, 16 or 256 colours; direct colours carry at most
  // a table of 256 for the display's palette.
  const std::int64_t reachable = info.bitCount <= 8 ? std::int64_t{1} << info.bitCount : 256;
  if (usedColors < 0 || usedColors > reachable) return false;
  info.colors = usedColors != 0 ? usedColors : DefaultDibColors(info.bitCount);
  info.bitsOffset = std::uint64_t{info.headerSize} + std::uint64_t(info.colors) * std::uint64_t(info.entrySize);
  return info.bitsOffset <= dib.size();
}
