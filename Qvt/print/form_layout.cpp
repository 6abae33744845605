/*
 * Places a form's groups on pages. OutputGroups walks them in print order, draws those matching
 * the requested flags and kind at the cursor, and breaks the page when the room left above the
 * bottom margin and the foot reserve is too small. Heights run downwards: y_ falls from the top
 * towards the negative y0_. A break calls OutputGroups again for the page-end and page-start
 * groups, so the request is saved around each call and breaking_ stops a break within a break.
 * Failed device pages and refused questions leave as QVTFormError.
 */
#include "Qvt/print/form_layout.h"

#include <algorithm>
#include <cstdio>

#include "Qvt/print/form_page_device.h"

namespace qvtprint {

namespace {

// The trace writes the flag names as the document's group flag text does.
constexpr const char* kFlagNames[] = {
    "StartPage",  "EndPage",    "AlignTop", "AlignFloat", "AlignBottom",
    "AutoReset",  "BeginPrint", "EndPrint", "DontUse1",   "StartGroup",
    "AlingFloatLeft", "PageGroup", "ChangePage", "TriggerEndPage", "ChangeLine",
};

bool IsPageOfItsOwn(const LayoutGroup& group) {
  return group.Id() == kGroupClosingPage || group.Id() == kGroupTitlePage;
}

}  // namespace

std::string FormLayout::FlagText(std::uint32_t mask) {
  std::string text;
  for (std::size_t bit = 0; bit < std::size(kFlagNames); ++bit) {
    // Bit n stands for entry n, so the table must keep the order of the flag bits: mask 5 gives
    // "StartPage,AlignTop,". Bits beyond the table are left out.
    if ((mask & (1u << bit)) == 0) continue;
    text += kFlagNames[bit];
    text += ',';
  }
  return text;
}

std::string FormLayout::KindName(int kind) {
  switch (kind) {
    case 0: return "NORECTYPE";
    case 1: return "DATA";
    case 2: return "TEXT";
    case 3: return "SCREENPAGE";
    case 4: return "ENDDATA";
    case 10: return "META";
    case 11: return "ENDPAGE";
    case 12: return "STARTPAGE";
    default: return "INVALID";
  }
}

FormLayout::FormLayout(std::string formName, std::vector<LayoutGroup*> groups,
                       FormPageDevice& device, Margins margins)
    : formName_(std::move(formName)),
      loadOrder_(std::move(groups)),
      printOrder_(loadOrder_),
      device_(device),
      margins_(margins) {
  // The stable sort keeps groups of equal order as they were loaded. It must precede the choice of
  // the foot, which measures blocks along this order. The groups are held by plain pointers and
  // have to outlive the layout.
  std::stable_sort(printOrder_.begin(), printOrder_.end(),
                   [](const LayoutGroup* a, const LayoutGroup* b) { return a->Order() < b->Order(); });
  ChooseFootGroup();
}

FormLayout::~FormLayout() = default;

bool FormLayout::OpenTrace(const std::string& path) {
  trace_.reset(std::fopen(path.c_str(), "wb"));
  return trace_ != nullptr;
}

// Picks the foot whose height is kept free on each page. The last-page foot wins unless it is
// missing, only the ordinary foot is TypeDetermining, or neither is and the ordinary one is
// higher: with 300 against 200 the ordinary foot is taken.
void FormLayout::ChooseFootGroup() {
  const LayoutGroup* foot = nullptr;
  const LayoutGroup* last = nullptr;
  for (const LayoutGroup* g : printOrder_) {
    if (g->Id() == kGroupFoot && !foot) foot = g;
    if (g->Id() == kGroupFootLast && !last) last = g;
  }
  foot_ = last;
  if (!foot) return;
  const bool lastDetermines = last && (last->Flags() & flags::TypeDetermining);
  const bool footDetermines = foot->Flags() & flags::TypeDetermining;
  if (!last || (!lastDetermines && footDetermines) ||
      (!lastDetermines && !footDetermines && BlockHeight(*foot) > BlockHeight(*last))) {
    foot_ = foot;
  }
}

// Adds the visible groups of the same id that follow in print order, so that a block stays
// together. Heights 100, 50 (invisible) and 30 give 130 from the first group and 30 from the last.
int FormLayout::BlockHeight(const LayoutGroup& group) const {
  int height = group.Height();
  if (group.Id() == 1 || (group.Flags() & flags::TypeIndependent)) return height;
  auto it = std::find(printOrder_.begin(), printOrder_.end(), &group);
  if (it == printOrder_.end()) return height;
  for (++it; it != printOrder_.end(); ++it) {
    LayoutGroup* next = *it;
    if (next->Id() != group.Id() || (next->Flags() & flags::TypeIndependent)) continue;
    if (next->IsVisible()) height += next->Height();
  }
  return height;
}

int FormLayout::GroupBlockHeight(int id) const {
  for (const LayoutGroup* g : printOrder_)
    if (g->Id() == id) return BlockHeight(*g);
  return 0;
}

bool FormLayout::GroupOverflows(const LayoutGroup& group) const {
  int need = margins_.bottom;
  need += (singleHeights_ || IsPageOfItsOwn(group)) ? group.Height() : BlockHeight(group);
  if (!(group.Flags() & flags::AlignBottom) && !IsPageOfItsOwn(group)) {
    // The foot's own check leaves out its reserve: counted twice it would never fit
    // where the reserve kept room for it.
    if (foot_ && foot_ != &group && !(group.Flags() & flags::TriggerEndPage))
      need += BlockHeight(*foot_);
    // Data and text also keep room for the kGroupGroup block; that group itself is left out, as
    // its own height is already in need.
    if (hasApplication_ && !singleHeights_ && group.Id() != kGroupGroup &&
        (group.Kind() == kKindData || group.Kind() == kKindText)) {
      need += GroupBlockHeight(kGroupGroup);
    }
  }
  // With y_ at -900, y0_ at -1000, a bottom margin of 20, a block of 50 and a foot of 40, the
  // result is -1010 and the group overflows; without the foot, -970 fits. An exact fit is no
  // overflow.
  return y_ - need < y0_;
}

bool FormLayout::FloatOverflows(const LayoutGroup& group) const {
  return x1_ < x_ + margins_.right + group.Width();
}

bool FormLayout::FitsOnPage(int lines) const {
  // Without an open page the next output starts a fresh one, so there is nothing to measure yet.
  if (!started_ || !pageOpen_) return true;
  int need = margins_.bottom + (foot_ ? BlockHeight(*foot_) : 0);
  for (const LayoutGroup* g : printOrder_) {
    if (g == foot_) continue;
    const std::uint32_t f = g->Flags();
    if (!(f & flags::AutoReset) || !(f & (flags::AlignFloat | flags::FloatLeft))) continue;
    // A text group is counted once per line, others once: height 10 and 5 lines need 50.
    need += g->Kind() == kKindText ? g->Height() * lines : g->Height();
  }
  return y_ - need >= y0_;
}

void FormLayout::WarnNoRoom(const LayoutGroup& group) {
  const std::string text = "Formular: " + formName_ + "\r\n" +
                           "Der bedruckbare Bereich reicht nicht aus, um\r\n\"" + group.GroupName() +
                           "\" korrekt zu drucken\r\n";
  // Without a question handler printing simply goes on; a handler that answers false ends the
  // output through the exception.
  if (question_ && !question_(text)) throw QVTFormError(text);
}

void FormLayout::StartPage() {
  if (pageOpen_) return;
  if (!device_.StartPage()) throw QVTFormError(device_.Error1252());
  pageOpen_ = true;
  x1_ = device_.PrintableWidth();
  y0_ = device_.PrintableBottom();
  x_ = margins_.left;
  y_ = -margins_.top;
  rowHeight_ = 0;
  // The head layout draws on this layout's page with its own cursor at the corner. Its pageOpen_
  // is set during the call so that it does not start a device page itself, and cleared again
  // because the page belongs to this layout.
  if (head_) {
    head_->x1_ = x1_;
    head_->y0_ = y0_;
    head_->x_ = 0;
    head_->y_ = 0;
    head_->rowHeight_ = 0;
    head_->pageOpen_ = true;
    head_->started_ = true;
    head_->OutputGroups(flags::ChangePage, 0);
    head_->pageOpen_ = false;
  }
}

void FormLayout::EndPage() {
  if (!pageOpen_) return;
  // Cleared before the callback or the device runs, so a further EndPage meanwhile returns at once
  // and the page is not ended twice.
  pageOpen_ = false;
  if (pageEnd_) {
    pageEnd_();
    return;
  }
  if (!device_.EndPage()) throw QVTFormError(device_.Error1252());
}

void FormLayout::Finish() {
  if (started_) OutputGroups(flags::EndPrint, kKindData);
  EndPage();
}

void FormLayout::TraceStep(const LayoutGroup& group, const char* step, bool result) {
  if (!trace_) return;
  std::string line(static_cast<std::size_t>(depth_) * 4, ' ');
  char head[256];
  // A long symbol is cut to the buffer, which also holds the closing zero.
  std::snprintf(head, sizeof head, "%s(I=%d,L=%d,R=%s) ", group.Symbol().c_str(), group.Id(),
                group.Order(), result ? "true" : "false");
  line += head;
  line += step;
  line += ' ' + KindName(requestKind_) + ' ' + FlagText(printFlags_) + "\r\n";
  std::fwrite(line.data(), 1, line.size(), trace_.get());
}

bool FormLayout::NextIsSameVisible(const LayoutGroup& group) const {
  // Looks in load order, not print order: only the group loaded directly behind counts.
  auto it = std::find(loadOrder_.begin(), loadOrder_.end(), &group);
  if (it == loadOrder_.end() || ++it == loadOrder_.end()) return false;
  return (*it)->Id() == group.Id() && (*it)->IsVisible();
}

void FormLayout::PageBreak(const LayoutGroup& group, std::uint32_t mask) {
  const auto endGroups = [&] {
    // Page-end groups that were drawn normally end the page themselves, so it is ended here only
    // when none was. In the same way a drawn start group has already opened the new page.
    if (!OutputGroups(flags::EndPage, 0)) EndPage();
  };
  const auto startGroups = [&] {
    if (!OutputGroups(flags::StartPage, 0)) StartPage();
  };
  // The cases depend on what was being printed. Start groups that do not fit would hardly fit on
  // the next page either, so the question comes first; end groups ask only if no page-end group
  // was drawn; all others ask only if the cursor stands where it was, since the new page then
  // gained no room.
  if (mask & (flags::StartPage | flags::BeginPrint)) {
    WarnNoRoom(group);
    endGroups();
    startGroups();
  } else if (mask & (flags::EndPage | flags::EndPrint)) {
    if (!OutputGroups(flags::EndPage, 0)) {
      WarnNoRoom(group);
      EndPage();
    }
    startGroups();
  } else {
    const int before = y_;
    endGroups();
    startGroups();
    if (y_ == before) WarnNoRoom(group);
  }
}

bool FormLayout::OutputGroups(std::uint32_t mask, int kind) {
  const std::uint32_t savedFlags = printFlags_;
  const int savedKind = requestKind_;
  printFlags_ = mask;
  requestKind_ = kind;
  ++depth_;
  bool drawn = false;
  // The destructor puts the caller's request back even when an exception leaves the loop.
  struct Restore {
    FormLayout& f; std::uint32_t flags; int kind;
    ~Restore() { --f.depth_; f.printFlags_ = flags; f.requestKind_ = kind; }
  } restore{*this, savedFlags, savedKind};

  for (LayoutGroup* g : printOrder_) {
    int k = g->Kind();
    // Groups of kind 0 answer every request but a text one, where they count as data and are
    // skipped. A request of kind 0, as page breaks make, reaches only groups of kind 0.
    if (kind == kKindText && k != kKindText) k = kKindData;
    const std::uint32_t f = g->Flags();
    if (!(f & mask) || (k != 0 && k != kind)) continue;

    g->CalcFormat();
    TraceStep(*g, "CalcFormat", false);
    const bool cond = g->IsGroupCondition();
    TraceStep(*g, "IsGroupCondition", cond);
    const bool vis = g->IsVisible();
    TraceStep(*g, "IsVisible", vis);
    // A failed condition skips everything below, including Finish for groups flagged
    // FinishWhenInvisible.
    if (!cond) continue;

    if (vis) {
      if (!g->FormTemplate().empty() && formatSwitch_) formatSwitch_(g->FormTemplate());
      if (IsPageOfItsOwn(*g)) {
        EndPage();
        StartPage();
      } else if (!pageOpen_) {
        StartPage();
      }
      if (GroupOverflows(*g)) {
        // A group that overflows while a break is already under way (a page-end group
        // without room) is drawn where it is after the question, instead of breaking
        // again and again.
        if (breaking_) {
          WarnNoRoom(*g);
        } else {
          breaking_ = true;
          // Resets the mark on an exception too; left set, it would turn every later overflow into
          // a question instead of a break.
          struct Clear { bool& b; ~Clear() { b = false; } } clear{breaking_};
          PageBreak(*g, mask);
        }
      }
    }

    // Comes after the break, so page-end groups are printed before this group's values are worked
    // out. It may change the visibility, which is therefore asked again.
    g->Calculate();
    TraceStep(*g, "Calculate", false);
    const bool vis2 = g->IsVisible();
    TraceStep(*g, "IsVisible", vis2);
    if (vis2) {
      // A group that became visible only now still needs a page to be drawn on.
      if (!pageOpen_) StartPage();
      // Floating groups stand side by side until one no longer fits: with width 1000, no margins
      // and three groups of 400, the third moves to the left margin of the next row.
      if (f & flags::FloatLeft) {
        rowHeight_ = std::max(rowHeight_, g->Height());
        if (FloatOverflows(*g)) {
          x_ = margins_.left;
          y_ -= rowHeight_;
        }
      } else if (rowHeight_ != 0) {
        // The first group that does not float closes the row: at y_ -100 and a row height of 30 it
        // starts at -130.
        x_ = margins_.left;
        y_ -= rowHeight_;
        rowHeight_ = 0;
      }
      // A group at the left margin begins a line, so the ChangeLine groups print first; the mask
      // test keeps them from calling themselves again.
      if (x_ == margins_.left && mask != flags::ChangeLine) OutputGroups(flags::ChangeLine, kind);
      if (f & flags::AlignTop) {
        x_ = margins_.left;
        y_ = -margins_.top;
      } else if (f & flags::AlignBottom) {
        x_ = margins_.left;
        // Places the block so that it ends at the bottom margin: y0_ -1000, margin 20 and block 50
        // give a top of -930 and an end of -980.
        y_ = margins_.bottom + y0_ + BlockHeight(*g);
      }
      g->CalcColor();
      g->Draw(device_, x_, y_);
      TraceStep(*g, "DrawItems", false);
      if (f & flags::FloatLeft) {
        x_ += g->Width();
      } else {
        y_ -= g->Height();
      }
      if (IsPageOfItsOwn(*g)) {
        EndPage();
      } else {
        // The page stays open while a visible group of the same id follows, so that a page-end
        // block of several groups lands on one page.
        if ((f & flags::EndPage) && !NextIsSameVisible(*g)) EndPage();
        if (f & flags::TriggerEndPage) {
          EndPage();
          OutputGroups(flags::StartPage, 0);
        }
      }
      // Finish runs once per pass: here after drawing, or below for flagged groups, whether drawn
      // or not.
      if (!(f & flags::FinishWhenInvisible)) {
        g->Finish();
        TraceStep(*g, "Finish", false);
      }
      drawn = true;
    }
    if (f & flags::FinishWhenInvisible) {
      g->Finish();
      TraceStep(*g, "Finish", false);
    }
  }
  return drawn;
}

}  // namespace qvtprint
