// The exports on the masks of an application's file set. A mask reaches a script only
// through DVAppGetDBHandle, which registers it; the other exports take it from the live
// table, so a wrong kind or a mask of a closed application answers -1 (0 for the tests)
// and reaches no mask method.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_text_lines.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtdb/tables/qvtfile.h"
#include "dvapp/call_form.h"

namespace {

using dvapp::Kind;
using dvapp::OwnedText;
using dvapp::App;
using dvapp::Mask;
using dvapp::kNoObject;

// Fields whose flag word has one of these bits take no copy preset.
constexpr std::uint32_t kNoCopyFlags = 0x201;
constexpr std::int32_t kPlausibility = 2;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

template <typename Call>
std::int32_t WithMask(std::int32_t mask, Call&& call) {
  QVTMask* m = Mask(mask);
  return m != nullptr ? call(*m) : kNoObject;
}

}  // namespace

// Record links: a null address is refused.
DVAPP_EXPORT std::int32_t DVAppDBGetRecordLink(std::int32_t mask, std::int64_t* link) {
  if (link == nullptr) return kNoObject;
  return WithMask(mask, [&](QVTMask& m) { return m.ScriptServer().DVDBGetRecordLink(link); });
}
DVAPP_EXPORT std::int32_t DVAppDBReadRecno(std::int32_t mask, std::int64_t* link) {
  if (link == nullptr) return kNoObject;
  return WithMask(mask, [&](QVTMask& m) { return m.ScriptServer().DVDBReadRecno(link); });
}
DVAPP_EXPORT std::int32_t DVAppDBRead(std::int32_t mask, std::int32_t mode, std::int32_t key, std::int32_t flag) {
  auto* k = dvapp::ResolveAs<QVTDVKey>(key, Kind::kKey);
  if (k == nullptr) return kNoObject;
  return WithMask(mask, [&](QVTMask& m) { return m.ScriptServer().DVDBRead(mode, k, flag != 0); });
}
DVAPP_EXPORT std::int32_t DVAppDBWrite(std::int32_t mask) {
  return WithMask(mask, [](QVTMask& m) { return m.ScriptServer().DVDBWrite(); });
}
DVAPP_EXPORT std::int32_t DVAppDBSelect(std::int32_t mask) {
  return WithMask(mask, [](QVTMask& m) { return m.Select(); });
}
DVAPP_EXPORT std::int32_t DVAppDBInvalidate(std::int32_t mask) {
  return WithMask(mask, [](QVTMask& m) {
    m.clearbuf();
    if (m.File() != nullptr) m.File()->Invalidate();
    return 0;
  });
}
// Masks of different tables: -1, nothing copied.
DVAPP_EXPORT std::int32_t DVAppDBCopyFields(std::int32_t target, std::int32_t source) {
  QVTMask* to = Mask(target);
  QVTMask* from = Mask(source);
  if (to == nullptr || from == nullptr) return kNoObject;
  if (to->GetTableName() != from->GetTableName()) return -1;
  const std::int32_t count = std::min(to->FieldCount(), from->FieldCount());
  for (std::int32_t i = 1; i <= count; ++i) {
    const char* value = from->Field(i).GetData();
    to->Field(i).Copy(value != nullptr ? value : "");
  }
  return 0;
}
// By the set's short name, then by the table name, in any letter case; none without a match.
DVAPP_EXPORT std::int32_t DVAppGetDBHandle(std::int32_t app, DVStrArg name) {
  const OwnedText text(name);
  auto* a = dvapp::ResolveAs<QVTBaseApp>(app, Kind::kApplication);
  if (a == nullptr) return 0;
  const std::string wanted = Lower(std::string(text.Get().View()));
  for (std::int32_t place = 1; place <= a->Files().PlaceCount(); ++place) {
    QVTMask* mask = a->Files().MaskAt(place);
    if (mask == nullptr) continue;
    const std::string shortName = Lower(a->Files().Alias(place));
    if ((!shortName.empty() && shortName == wanted) || Lower(mask->GetTableName()) == wanted)
      return dvapp::Register(Kind::kMask, mask);
  }
  return 0;
}
DVAPP_EXPORT std::int32_t DVAppGetDBFullName(std::int32_t mask, SString* text) {
  if (text == nullptr) return kNoObject;
  return WithMask(mask, [&](QVTMask& m) {
    text->Assign(m.GetFullName().c_str());
    return 0;
  });
}
DVAPP_EXPORT std::int32_t DVAppGetDBTableName(std::int32_t mask, SString* text) {
  if (text == nullptr) return kNoObject;
  return WithMask(mask, [&](QVTMask& m) {
    text->Assign(m.GetTableName().c_str());
    return 0;
  });
}
// The counter text, empty when the counter record could not be read (then 0).
DVAPP_EXPORT std::int32_t DVAppReadCounter(std::int32_t mask, std::int32_t keyNumber, DBFieldBase* field,
                                           SString* text) {
  if (text == nullptr) return kNoObject;
  DField* first = dvapp::AsDField(field);
  return WithMask(mask, [&](QVTMask& m) {
    text->Assign("");
    if (first == nullptr) return 0;
    const char* counter = m.ReadCounter(keyNumber, first);
    if (counter == nullptr) return 0;
    text->Assign(counter);
    return 1;
  });
}
// The plausibility range as the value of each selected field; beyond the last field the
// field count, else 0.
DVAPP_EXPORT std::int32_t DVAppPlCopy(std::int32_t /*ignored*/, std::int32_t mask, std::int32_t first,
                                      std::int32_t flags) {
  return WithMask(mask, [&](QVTMask& m) {
    const std::int32_t count = m.FieldCount();
    const std::int32_t from = std::max(first, 1);
    if (from > count) return count;
    for (std::int32_t i = from; i <= count; ++i) {
      DField& field = m.Field(i);
      const std::uint32_t own = field.GetFlags();
      if (flags != 0 && (own & static_cast<std::uint32_t>(flags)) == 0) continue;
      if ((own & kNoCopyFlags) != 0) continue;
      field.Copy(field.GetStringExtension(kPlausibility).c_str());
    }
    return 0;
  });
}
DVAPP_EXPORT std::int32_t DVDBReadTextline(std::int32_t mask, SString* text, DVStrArg fieldName) {
  const OwnedText name(fieldName);
  if (text == nullptr) return 0;
  QVTMask* m = Mask(mask);
  if (m == nullptr) return 0;
  CString value;
  const int found = ReadMaskTextLine(*m, value, name.CStr());
  text->Assign(value.c_str());
  return found;
}
DVAPP_EXPORT std::int32_t DVDBWriteTextline(std::int32_t mask, SString* text, DVStrArg fieldName,
                                            DVStrArg typeFieldName) {
  const OwnedText name(fieldName), marker(typeFieldName);
  if (text == nullptr) return 0;
  QVTMask* m = Mask(mask);
  if (m == nullptr) return 0;
  const std::string value(text->View());
  return WriteMaskTextLine(*m, value.c_str(), name.CStr(), marker.CStr());
}
DVAPP_EXPORT std::int32_t DVDBIsTextline(std::int32_t mask) {
  const QVTMask* m = Mask(mask);
  return m != nullptr && m->RecType() == 1 ? 1 : 0;
}
