// The exports on the line buffers of masks. A buffer reaches a script through
// DVAppGetBBHandle (the mask's current one, which the mask owns) or DVBBHDupBBH (a new one
// the script owns until DVBBHReleaseBBH). Every buffer knows its mask, so a buffer handed
// to a mask of another table, or released while a mask still works on it, is refused or
// unhooked first rather than left to write into the wrong record buffer.
#include <cstdint>
#include <memory>

#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/mask_lines.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "dvapp/call_form.h"

namespace {

using dvapp::kNoObject;
using dvapp::Kind;
using dvapp::Mask;

QVTBigBuf* Lines(std::int32_t id) { return dvapp::ResolveAs<QVTBigBuf>(id, Kind::kLineBuffer); }

template <typename Call>
std::int32_t WithLines(std::int32_t id, Call&& call) {
  QVTBigBuf* lines = Lines(id);
  return lines != nullptr ? call(*lines) : kNoObject;
}

}  // namespace

DVAPP_EXPORT std::int32_t DVAppGetBBHandle(std::int32_t mask) {
  const QVTMask* m = Mask(mask);
  return m != nullptr ? dvapp::Register(Kind::kLineBuffer, m->Lines().Current()) : 0;
}
// Neither buffer is copied or freed; a buffer made for another mask is refused (-1).
DVAPP_EXPORT std::int32_t DVAppSetBBHandle(std::int32_t mask, std::int32_t lines) {
  QVTMask* m = Mask(mask);
  QVTBigBuf* buffer = Lines(lines);
  if (m == nullptr || buffer == nullptr) return kNoObject;
  return m->Lines().SetCurrent(buffer) ? 0 : kNoObject;
}
// Empties the mask's current buffer, which is this one only when the script made it current.
DVAPP_EXPORT std::int32_t DVBBHClear(std::int32_t lines) {
  return WithLines(lines, [](QVTBigBuf& b) {
    b.Mask().Lines().Clear();
    return 0;
  });
}
DVAPP_EXPORT std::int32_t DVBBHRead(std::int32_t lines, std::int32_t n) {
  return WithLines(lines, [&](QVTBigBuf& b) {
    b.Read(n);
    return 0;
  });
}
DVAPP_EXPORT std::int32_t DVBBHWrite(std::int32_t lines, std::int32_t n) {
  return WithLines(lines, [&](QVTBigBuf& b) {
    b.Write(n);
    return 0;
  });
}
DVAPP_EXPORT std::int32_t DVBBHInsert(std::int32_t lines, std::int32_t n) {
  return WithLines(lines, [&](QVTBigBuf& b) {
    b.Insert(n);
    return 0;
  });
}
DVAPP_EXPORT std::int32_t DVBBHDelete(std::int32_t lines, std::int32_t n) {
  return WithLines(lines, [&](QVTBigBuf& b) {
    b.Delete(n);
    return 0;
  });
}
DVAPP_EXPORT std::int32_t DVBBHGetCount(std::int32_t lines) {
  return WithLines(lines, [](QVTBigBuf& b) { return b.GetCount(); });
}
DVAPP_EXPORT std::int32_t DVBBHSetCount(std::int32_t lines, std::int32_t n) {
  return WithLines(lines, [&](QVTBigBuf& b) { return b.SetCount(n); });
}
DVAPP_EXPORT std::int32_t DVBBHGetMaxLine(std::int32_t lines) {
  return WithLines(lines, [](QVTBigBuf& b) { return b.GetMaxLine(); });
}
// A new, empty buffer for the same mask with the same geometry; the script's until released.
DVAPP_EXPORT std::int32_t DVBBHDupBBH(std::int32_t lines) {
  const QVTBigBuf* original = Lines(lines);
  if (original == nullptr) return 0;
  std::unique_ptr<QVTBigBuf> copy = original->CloneLines();
  const std::int32_t id = dvapp::Register(Kind::kLineBuffer, copy.get());
  if (id != 0) copy.release();
  return id;
}
// None is ignored. A buffer its mask owns is not the script's to free (-1); one a mask
// still works on goes back to the mask's own buffer first.
DVAPP_EXPORT std::int32_t DVBBHReleaseBBH(std::int32_t lines) {
  if (lines == 0) return 0;
  QVTBigBuf* buffer = Lines(lines);
  if (buffer == nullptr || buffer->Mask().Lines().Owns(buffer)) return kNoObject;
  dvapp::ReleaseLineBuffer(buffer);
  return 0;
}
