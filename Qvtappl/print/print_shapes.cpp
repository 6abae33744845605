// CPrintLabel and CPrintLine: stored parts and the label switch.
#include "Qvtappl/print/print_shapes.h"

#include <atomic>

#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"

namespace {

// Read by drawing threads while the designer switches it.
std::atomic<bool> labelCommentShown{false};

}  // namespace

CPrintLabel::CPrintLabel() : CPrintItem(kLabel) {}
CPrintLabel::~CPrintLabel() = default;

const char* CPrintLabel::StandardSymbol() const { return "zzlabel"; }

const char* CPrintLabel::ItemName() const { return "Label"; }

void CPrintLabel::CommentOn() { labelCommentShown = true; }

void CPrintLabel::CommentOff() { labelCommentShown = false; }

bool CPrintLabel::Comment() { return labelCommentShown; }

// The base item part goes first in both directions. Any direction other than storing takes the
// load branch, which has to read in exactly the order the store branch writes.
void CPrintLabel::serialize(persistent_store& store, direction dir) {
  CPrintItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintLabel"} << comment_ << std::int32_t{1}
          << persistent_label{"End CPrintLabel"};
    return;
  }
  // Takes the constant 1 written after the comment. The value is dropped, but it must be read so
  // that the stream stands at the end label.
  std::int32_t reserved = 0;
  store >> persistent_label{"CPrintLabel"} >> comment_ >> reserved >>
      persistent_label{"End CPrintLabel"};
}

CPrintLine::CPrintLine() = default;
CPrintLine::~CPrintLine() = default;

const char* CPrintLine::StandardSymbol() const { return "zzline"; }

const char* CPrintLine::ItemName() const { return "Linie"; }

void CPrintLine::serialize(persistent_store& store, direction dir) {
  CPrintItem::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintLine"} << penWidth_;
    // The colour goes through its own helper, which splits the chain in two; loading breaks at the
    // same place, between pen width and start point.
    StoreColor(store, color_);
    store << start_ << end_ << std::int32_t{0} << std::int32_t{0} << CString() << CString()
          << persistent_label{"End CPrintLine"};
    return;
  }
  // One variable serves both reserved numbers and one string both reserved texts: the second read
  // overwrites the first, and neither is kept.
  std::int32_t reserved = 0;
  CString reservedText;
  store >> persistent_label{"CPrintLine"} >> penWidth_;
  color_ = LoadColor(store);
  store >> start_ >> end_ >> reserved >> reserved >> reservedText >> reservedText >>
      persistent_label{"End CPrintLine"};
}
