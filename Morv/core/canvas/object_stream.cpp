// Writing and reading the canvas's object stream (layout in object_stream.h).
//
// Reading runs in two steps so that a damaged stream changes nothing: first every object
// is loaded and checked into a list of our own (only the form classes may be created,
// every coordinate must lie within kCanvasLimit, so that a map-mode conversion cannot
// overflow), and the symbols are made unique; only then do groups enter the document.
#include "Morv/core/canvas/object_stream.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "Qvtappl/forms/form_classes.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// The smallest stored object: a class record and an item part.
constexpr std::int64_t kMinObjectBytes = 16;

// Moves a group to upper edge 0 while it is written, and back however the write ends.
class GroupAtZero {
 public:
  // Y grows upward here, so GetBottom() is the group's upper edge. An upper edge of -600 gives dy_
  // = -600: the group is shifted by +600 to 0, and the destructor shifts it by -600 again. A null
  // group, as for loose items, makes both shifts do nothing.
  explicit GroupAtZero(CPrintGroup* group) : group_(group), dy_(group != nullptr ? group->GetBottom() : 0) {
    if (group_ != nullptr) group_->ShiftGroup(0, -dy_);
  }
  ~GroupAtZero() {
    if (group_ != nullptr) group_->ShiftGroup(0, dy_);
  }
  // A copy would run the destructor's shift a second time and leave the group off its place.
  GroupAtZero(const GroupAtZero&) = delete;
  GroupAtZero& operator=(const GroupAtZero&) = delete;

 private:
  CPrintGroup* group_;
  std::int32_t dy_;
};

// Both limits belong to the range: kCanvasLimit itself passes, one more fails.
bool Within(std::int32_t value) { return value >= -kCanvasLimit && value <= kCanvasLimit; }
bool Within(const CRect& r) { return Within(r.left) && Within(r.top) && Within(r.right) && Within(r.bottom); }
bool Within(const CPoint& p) { return Within(p.x) && Within(p.y); }

// A line's ends and a font's text offsets are values of their own beside the frame, so a frame in
// range says nothing about them. Groups are checked through all their levels; one bad inner item
// refuses the whole object.
bool GeometryFits(const CPrintItem& item) {
  if (!Within(item.Frame().GetBounds())) return false;
  if (const auto* line = dynamic_cast<const CPrintLine*>(&item)) {
    if (!Within(line->GetStart()) || !Within(line->GetEnd())) return false;
  }
  if (const auto* font = dynamic_cast<const CPrintFont*>(&item)) {
    if (!Within(font->Look().GetTextOffsetX()) || !Within(font->Look().GetTextOffsetY())) return false;
  }
  if (const auto* group = dynamic_cast<const CPrintGroup*>(&item)) {
    for (const auto& inner : group->GetItemList()) {
      if (!GeometryFits(*inner)) return false;
    }
  }
  return true;
}

// The objects stay in this local list until the last one has passed, so a throw part of the way
// frees those already loaded and leaves the caller's list as it was.
std::vector<std::unique_ptr<CPrintItem>> LoadAll(persistent_store& store, std::int32_t& mapMode, CString& shortName) {
  std::int32_t count = 0;
  store >> mapMode >> shortName >> count;
  // Checked before any object is loaded, since Convert later hands this value to ChangeMapMode as
  // the source mode.
  if (mapMode != 4 && mapMode != 5) throw QVTError(kBadStreamError);
  const std::int64_t left = store.BytesLeft();
  // Stops a forged or garbled count before the loop: with 160 bytes left, at most 160 / 16 = 10
  // objects are accepted and 11 throws. A negative BytesLeft() switches this upper bound off; a
  // negative count is refused in either case.
  if (count < 0 || (left >= 0 && count > left / kMinObjectBytes)) throw QVTError(kBadStreamError);
  const qvtprint::ItemLoadScope designer(true);
  std::vector<std::unique_ptr<CPrintItem>> objects;
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<persistent> object = persistent::load(store, qvtforms::FormStoredClasses());
    auto* item = dynamic_cast<CPrintItem*>(object.get());
    // The cast also yields null when load returned null, so one test covers both cases. Until the
    // release below, object still owns the item, and a throw here frees it.
    if (item == nullptr || !GeometryFits(*item)) throw QVTError(kBadStreamError);
    object.release();
    objects.emplace_back(item);
  }
  return objects;
}

// Map mode and prefix are handled apart: equal modes skip the scaling, equal prefixes end the
// function early. The prefix goes to the object itself and then to each item directly in a group's
// list.
void Convert(CPrintItem& object, std::int32_t from, std::int32_t to, const CString& oldPrefix, const CString& newPrefix) {
  auto* group = dynamic_cast<CPrintGroup*>(&object);
  if (from != to) {
    object.ChangeMapMode(from, to);
    // A group scales only its items; its band goes along here.
    if (group != nullptr) group->CPrintItem::ChangeMapMode(from, to);
  }
  if (oldPrefix == newPrefix) return;
  object.ChangeAppSymbol(oldPrefix, newPrefix);
  if (group != nullptr) {
    for (const auto& item : group->GetItemList()) item->ChangeAppSymbol(oldPrefix, newPrefix);
  }
}

// The groups fit below the document's lowest edge together.
bool GroupsFit(const CMorvDoc& doc, const std::vector<std::unique_ptr<CPrintItem>>& objects) {
  // Starting at 0 means that an empty document is measured from the canvas's origin. Frame and
  // real bounds may differ, so the lower of the two counts.
  std::int64_t lowest = 0;
  for (const auto& group : doc.GetGroups()) {
    lowest = std::min<std::int64_t>({lowest, NormalizedRect(group->Frame().GetBounds()).top,
                                     group->GetRealBounds().top});
  }
  // Summed in 64 bits, because several groups that are each within the limit could together
  // overflow 32 bits.
  std::int64_t total = 0;
  for (const auto& object : objects) {
    if (auto* group = dynamic_cast<CPrintGroup*>(object.get())) {
      const CRect own = NormalizedRect(group->Frame().GetBounds());
      const CRect real = group->GetRealBounds();
      // The larger of stored and real height counts, subtracted in 64 bits. Loose items add
      // nothing, as they are not inserted here.
      total += std::max(std::int64_t{own.bottom} - own.top, std::int64_t{real.bottom} - real.top);
    }
  }
  // With the lowest edge at -3000 and new groups of 1000 and 2000, the result is -6000, which must
  // not lie below -kCanvasLimit.
  return lowest - total >= -kCanvasLimit;
}

}  // namespace

// The order and the 32-bit count must match what LoadAll reads.
void WriteObjects(persistent_store& store, CMorvDoc& doc, const std::vector<CPrintItem*>& objects) {
  store << doc.MapMode() << doc.GetShortName() << static_cast<std::int32_t>(objects.size());
  for (CPrintItem* object : objects) {
    // Lives for one pass of the loop, so each group is back in place before the next object is
    // written, and also when flush throws.
    const GroupAtZero atZero(dynamic_cast<CPrintGroup*>(object));
    object->flush(store);
  }
}

std::vector<std::uint8_t> CopyObjects(CMorvDoc& doc, const std::vector<CPrintItem*>& objects) {
  QVTMemFile file;
  {
    // The inner block ends the store before the file's bytes are taken.
    persistent_QVTMemFile store(file);
    WriteObjects(store, doc, objects);
  }
  // Copies the bytes, as the file's buffer does not outlive the function.
  return {file.Data(), file.Data() + file.Size()};
}

bool ExportObjectFile(const std::string& path, CMorvDoc& doc, const std::vector<CPrintItem*>& objects) {
  persistent_file store;
  // Only a failed open gives false; an error while writing leaves WriteObjects as an exception.
  if (store.open(path.c_str(), "w") == nullptr) return false;
  WriteObjects(store, doc, objects);
  store.close();
  return true;
}

ReadObjectsResult ReadObjects(persistent_store& store, DesignCanvas& canvas) {
  CMorvDoc& doc = canvas.Doc();
  const SymbolBatch batch(doc);
  // Happens before the load, so the selection is gone even if the stream turns out to be damaged.
  canvas.UnselectAll();
  std::int32_t mapMode = 0;
  CString shortName;
  std::vector<std::unique_ptr<CPrintItem>> objects;
  try {
    objects = LoadAll(store, mapMode, shortName);
  } catch (const QVTError&) {
    throw QVTError(kBadStreamError);
  } catch (const std::exception&) {
    throw QVTError(kBadStreamError);
  }
  // Conversion comes before GroupsFit, which compares heights with the document's own coordinates.
  // Both work on the local list, so a throw still leaves the document as it was.
  for (const auto& object : objects) Convert(*object, mapMode, doc.MapMode(), shortName, doc.GetShortName());
  if (!GroupsFit(doc, objects)) throw QVTError(kBadStreamError);
  std::vector<CPrintItem*> groups;
  for (const auto& object : objects) {
    if (dynamic_cast<CPrintGroup*>(object.get()) != nullptr) groups.push_back(object.get());
  }
  canvas.RenameSymbols(groups);

  ReadObjectsResult result;
  // Items left waiting from an earlier paste are dropped only now, once the new stream has been
  // accepted.
  canvas.Pasted().clear();
  for (auto& object : objects) {
    if (dynamic_cast<CPrintGroup*>(object.get()) != nullptr) {
      // Ownership moves from the list to the canvas without a gap; the dynamic_cast above makes
      // the static_cast valid.
      std::unique_ptr<CPrintGroup> group(static_cast<CPrintGroup*>(object.release()));
      canvas.InsertGroup(std::move(group));
      ++result.groups;
    } else {
      canvas.Pasted().push_back(std::move(object));
      ++result.items;
    }
  }
  // The loop emptied the pointers but not the list, so its size still tells whether the stream
  // held anything. Loose items alone mark the document too.
  if (!objects.empty()) doc.MarkModified();
  return result;
}

ReadObjectsResult PasteObjects(std::span<const std::uint8_t> bytes, DesignCanvas& canvas) {
  QVTMemFile file;
  // Tested before the size is narrowed to 32 bits for Write.
  if (bytes.size() > QVTMemFile::kMaxSize) throw QVTError(kBadStreamError);
  if (!bytes.empty() && file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size()) {
    throw QVTError(kBadStreamError);
  }
  persistent_QVTMemFile store(file);
  return ReadObjects(store, canvas);
}

ReadObjectsResult ImportObjectFile(const std::string& path, DesignCanvas& canvas) {
  persistent_file store;
  // The result {0, 0} looks the same as that of a file holding no objects; a damaged file throws
  // instead.
  if (store.open(path.c_str(), "r") == nullptr) return {};
  return ReadObjects(store, canvas);
}
