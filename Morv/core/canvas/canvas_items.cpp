// The canvas's item factory with the mask defaults, the insertion of database fields with
// their labels lined up in columns, the field links, and the pending items of the insert
// commands with their placing.
//
// Row lists: every field inserted downward with a label keeps a row (label, suffix, item,
// request) under its label column; after each insertion the rows of that column are
// lined up again, so the suffixes stand right of the widest label and the items right of
// the suffixes, numbers right-aligned. The rows only point into the document; they are
// forgotten with the selection.
#include <algorithm>
#include <atomic>
#include <charconv>

#include "Morv/core/canvas/design_canvas.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/char_format_font.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtappl/tools/tools_device.h"
#include "Qvtdb/fields/field_type.h"
#include "platform/text/case_map.h"

namespace {

// The label column of the previous field insertion in any canvas, for a continuation.
std::atomic<std::int32_t> lastLabelColumn{0};

// Skips leading blanks and reads digits up to the first other character, so "  30,2" gives 30.
// Text without a number and a number too large for 32 bits both give 0.
std::int32_t LeadingNumber(const CString& text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  return error == std::errc() ? value : 0;
}

CString FieldName(const DField& field) {
  return CString(field.Symbol().GetData(), static_cast<std::size_t>(field.Symbol().Len()));
}

// Null counts as not numeric, which lets AddRow pass the item of a row that has none.
bool IsNumeric(const CPrintData* item) { return item != nullptr && EnumType(item->GetValue().GetTy()) == kFieldNumeric; }

bool IsInputControl(const CPrintItem& item) {
  return dynamic_cast<const CPrintEdit*>(&item) != nullptr || dynamic_cast<const CPrintButton*>(&item) != nullptr;
}

// An empty prefix matches nothing, so NewPicture leaves the path whole when there is no project
// folder. The casts keep characters above 127 from reaching the case table as negative numbers.
bool StartsWithNoCase(const CString& text, const CString& prefix) {
  if (prefix.empty() || text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (platform::ToLower1252(static_cast<unsigned char>(text[i])) !=
        platform::ToLower1252(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

std::int32_t Width(const CPrintItem* item) { return item == nullptr ? 0 : item->Frame().GetWidth(); }

}  // namespace

// Works from the end of the label: "Name :" gives "Name" and ":", "Rabatt %" gives "Rabatt" and
// "%". One star behind the suffix is set aside and put back on the text, so "Name :*" gives
// "Name*" and ":". Without a suffix, found stays false and the text is the label less its trailing
// blanks. At most one suffix character is taken off.
SplitLabelResult SplitLabel(const CString& label) {
  SplitLabelResult result;
  CString text = label;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  bool star = false;
  while (!text.empty()) {
    const char last = text.back();
    if (last == ':' || last == '%') {
      result.suffix = CString(1, last);
      result.found = true;
      text.pop_back();
      break;
    }
    if (last == '*' && !star) {
      star = true;
      text.pop_back();
      continue;
    }
    break;
  }
  while (result.found && !text.empty() && text.back() == ' ') text.pop_back();
  if (star) text += '*';
  result.text = text;
  return result;
}

// ---- the factory ----

std::int32_t DesignCanvas::KindForField(const DField* field, std::uint32_t request) const {
  // Outside a mask, and for a command without a field, the answer is plain data. In a mask, a
  // visible data field becomes an edit or, on request, an info box.
  if (!IsMask() || field == nullptr) return CPrintItem::kData;
  std::int32_t kind = CPrintItem::kEdit;
  if ((request & kRequestInfoList) != 0 && field->IsVisible() && field->IsData()) {
    kind = CPrintItem::kInfoBox;
  } else if (!field->IsVisible() || !field->IsData()) {
    kind = CPrintItem::kData;
  }
  // Stands last so that it overrides the choices above: a yes/no field becomes a button even when
  // it is invisible or an info list was requested.
  if (EnumType(field->GetTy()) == kFieldYesNo) kind = CPrintItem::kButton;
  return kind;
}

// The kind must be the one the item was built for, since the button and info box branches cast by
// it unchecked. Items without font settings skip the colours. Without a field the item counts as
// editable.
void DesignCanvas::ApplyMaskDefaults(CPrintItem& item, std::int32_t kind, const DField* field) const {
  auto* font = dynamic_cast<CPrintFont*>(&item);
  if (font != nullptr) font->Look().SetTextColorIndex(kMaskForeground);
  const bool editable = field == nullptr || field->IsEdit();
  auto background = [&](std::int32_t number) {
    if (font != nullptr) font->Look().SetBkColorIndex(number);
  };
  switch (kind) {
    case CPrintItem::kData:
      background(kMaskDataBackground);
      break;
    case CPrintItem::kEdit:
    case CPrintItem::kComboBox:
      background(kMaskInputBackground);
      if (editable) item.Flags().SetFlag(kItemEditable);
      break;
    case kKindText:
    case kKindTextEx:
      background(kMaskTextBackground);
      break;
    case CPrintItem::kButton:
      background(kMaskTextBackground);
      if (field != nullptr && EnumType(field->GetTy()) == kFieldYesNo) {
        static_cast<CPrintButton&>(item).Options().SetStyle(kButtonCheckBox);
        if (editable) item.Flags().SetFlag(kItemEditable);
      }
      break;
    case CPrintItem::kInfoBox: {
      background(kMaskInputBackground);
      if (editable) item.Flags().SetFlag(kItemEditable);
      // The field's maximum is read as a number and the second setting is capped at 10: "30" gives
      // 30 and 10, "6" gives 6 and 6. Without a field both are 0.
      const std::int32_t length = field != nullptr ? LeadingNumber(field->Texts().GetPlMax()) : 0;
      auto& box = static_cast<CPrintInfoBox&>(item);
      box.Options().SetFirstSetting(length);
      box.Options().SetSecondSetting(std::min(length, 10));
      break;
    }
    default:
      break;
  }
}

// Kind 0 leaves the choice to KindForField. The item comes back without symbol, place or group;
// those are the caller's task.
std::unique_ptr<CPrintItem> DesignCanvas::NewItemOfKind(std::int32_t kind, const DField* field, std::uint32_t request) {
  if (kind == 0) kind = KindForField(field, request);
  std::unique_ptr<CPrintItem> item;
  switch (kind) {
    case CPrintItem::kData: item = std::make_unique<CPrintData>(); break;
    case CPrintItem::kEdit: item = std::make_unique<CPrintEdit>(); break;
    case kKindText: item = std::make_unique<CPrintText>(); break;
    case CPrintItem::kComboBox: item = std::make_unique<CPrintComboBox>(); break;
    case CPrintItem::kLabel: item = std::make_unique<CPrintLabel>(); break;
    case CPrintItem::kButton: item = std::make_unique<CPrintButton>(); break;
    case CPrintItem::kInfoBox: item = std::make_unique<CPrintInfoBox>(); break;
    case CPrintItem::kDateBox: item = std::make_unique<CPrintDateBox>(); break;
    case CPrintItem::kBarcode: item = std::make_unique<CPrintBarcode>(); break;
    case kKindTextEx: item = std::make_unique<CPrintTextEx>(); break;
    // An unknown kind gives null, which NewCommandItem passes on. MakeFieldItem does not check for
    // it, so a new kind returned by KindForField needs a case here too.
    default: return nullptr;
  }
  item->SetControlType(static_cast<CPrintItem::ControlType>(kind));
  if (IsMask()) ApplyMaskDefaults(*item, kind, field);
  if (CPrintData* data = item->IsCPrintData()) data->Settings().SetFormatFlags(doc_.GetNumberFormat());
  return item;
}

CPrintItem& DesignCanvas::AddItemAt(std::unique_ptr<CPrintItem> item, std::int32_t x, std::int32_t y) {
  // y grows upward on the canvas, so a frame's bottom, the larger y, is its upper edge on the page
  // and its top the lower one. Here just the left and the upper edge are set; both callers run
  // CalcSize next to get the size.
  item->Frame().SetRect({x, 0, 0, y});
  if (auto* font = dynamic_cast<CPrintFont*>(item.get())) font->GetCharFormat() = doc_.GetDefaultFormat();
  // The reference is taken before the pointer is moved away; the group owns the item from then on.
  // A current group must exist.
  CPrintItem& added = *item;
  current_->AddItem(std::move(item));
  return added;
}

// Edits and buttons keep their calculated size; other items are fitted to the grid while it is
// shown.
void DesignCanvas::SnapNewItem(CPrintItem& item) {
  if (!GridShown() || IsInputControl(item)) return;
  CRect bounds = item.Frame().GetBounds();
  doc_.GetGrid().SizeToGrid(bounds);
  item.Frame().SetRect(bounds);
}

// Works on the current group, so callers switch to the right one first. With the group's lower
// edge at -500 and a rectangle reaching down to -620, the edge moves by -120 when no grid is
// shown; with a grid the target is rounded to it first.
void DesignCanvas::GrowGroupToFit(const CRect& rect) {
  if (current_ == nullptr) return;
  const CRect group = NormalizedRect(current_->GetBounds());
  const CRect r = NormalizedRect(rect);
  if (r.left >= group.left && r.right <= group.right && r.top >= group.top && r.bottom <= group.bottom) return;
  CPoint edge{0, r.top};
  if (GridShown()) doc_.GetGrid().RoundToGridTop(edge);
  // Only downward: a rectangle that sticks out sideways or upwards must not pull the
  // group's lower edge above the items it already holds.
  if (edge.y < current_->GetTop()) LowerEdgeBy(edge.y - current_->GetTop());
  if (doc_.SnapGroupsToGrid()) doc_.MarkModified();
}

void DesignCanvas::FitGroupsToItems() {
  // GrowGroupToFit knows just the current group, so each group that is too short is made current
  // for the call and the former one is put back at the end.
  CPrintGroup* const current = current_;
  for (const auto& group : doc_.GetGroups()) {
    if (group->ID() == kGroupEnd || group->GetItemList().empty()) continue;
    const CRect real = group->GetRealBounds();
    if (real.top >= group->GetTop()) continue;
    current_ = group.get();
    GrowGroupToFit(real);
  }
  current_ = current;
}

// ---- fields ----

CPrintData& DesignCanvas::MakeFieldItem(const DField& field, std::uint32_t request, std::int32_t x, std::int32_t y) {
  // The order matters: Init gives the item its field and symbol before CalcSize measures it, and
  // the grid is applied to the finished size. The cast relies on the kinds KindForField returns
  // being built as data items.
  std::unique_ptr<CPrintItem> made = NewItemOfKind(0, &field, request);
  auto& data = static_cast<CPrintData&>(AddItemAt(std::move(made), x, y));
  data.Init(field, doc_.Symbols().MakeFieldSymbol(FieldName(field)));
  CalcSize(data);
  SnapNewItem(data);
  return data;
}

CPrintItem& DesignCanvas::MakeLabel(std::int32_t x, std::int32_t y, const CString& text, std::uint32_t request) {
  std::unique_ptr<CPrintItem> made;
  // A label is a plain text or, on request, a button with the text as its caption. Both are built
  // without NewItemOfKind, which is why the mask colours are set again below.
  if ((request & kRequestLabelButton) != 0) {
    auto button = std::make_unique<CPrintButton>();
    button->SetControlType(CPrintItem::kButton);
    button->Options().SetCaption(text);
    button->Options().SetCaptionSwitch(1);
    button->Settings().SetFormatFlags(doc_.GetNumberFormat());
    made = std::move(button);
  } else {
    auto label = std::make_unique<CPrintText>();
    label->SetControlType(static_cast<CPrintItem::ControlType>(kKindText));
    label->SetText(text);
    made = std::move(label);
  }
  if (IsMask()) {
    auto& font = static_cast<CPrintFont&>(*made);
    font.Look().SetBkColorIndex(kMaskTextBackground);
    font.Look().SetTextColorIndex(kMaskForeground);
  }
  made->SetSymbol(doc_.Symbols().MakeUniqueSymbol(made->StandardSymbol()));
  CPrintItem& label = AddItemAt(std::move(made), x, y);
  CalcSize(label);
  SnapNewItem(label);
  return label;
}

// Links two fields inserted one after the other. A source field leaves its symbol and maximum
// here, and the target field that follows picks them up. Any field in between that is no target
// drops the pending source.
void DesignCanvas::UpdateLinks(const DField& field, CPrintData& item, CPrintItem* label) {
  if ((field.GetFlags() & kFieldLinkTarget) == 0) linkSource_.clear();
  if ((field.GetFlags() & kFieldLinkSource) != 0) {
    linkSource_ = item.GetSymbol();
    linkText_ = field.Texts().GetPlMax();
    if (auto* control = dynamic_cast<CPrintControl*>(label)) control->Settings().SetFunctionField(item.GetSymbol());
  }
  if ((field.GetFlags() & kFieldLinkTarget) != 0 && !linkSource_.empty()) {
    // The source is looked up again by its symbol rather than kept as a pointer, because it may
    // have gone from the document since it was inserted.
    if (CPrintItem* found = doc_.FindSymbol(linkSource_); found != nullptr && found->IsCPrintData() != nullptr) {
      found->IsCPrintData()->Settings().SetFunctionField(item.GetSymbol());
    }
    if (auto* combo = dynamic_cast<CPrintComboBox*>(&item)) {
      const std::int32_t length = LeadingNumber(linkText_);
      combo->Options().SetFirstSetting(length);
      combo->Options().SetSecondSetting(std::min(length, 10));
    }
    // A source is used up by its first target; a second target in a row finds nothing to link to.
    linkSource_.clear();
  }
}

// Inserts the field without a label. An invisible field leaves the cursor where it is; otherwise
// the step is the item's height in insert mode 0 and its width in the other modes, with one
// character more while the grid is shown.
CPrintData* DesignCanvas::CreateItem(const DField& field, std::uint32_t request) {
  if (current_ == nullptr) return nullptr;
  CPrintData& item = MakeFieldItem(field, request, insertion_.x, insertion_.y);
  UpdateLinks(field, item, nullptr);
  if (!field.IsVisible()) {
    item.Flags().SetFlag(kItemInvisible);
  } else if (current_->GetInsertMode() == 0) {
    AdvanceCursor(0, item.Frame().GetHeight());
  } else {
    AdvanceCursor(item.Frame().GetWidth() + (GridShown() ? CharWidth() : 0), 0);
  }
  GrowGroupToFit(item.Frame().GetBounds());
  doc_.MarkModified();
  return &item;
}

void DesignCanvas::AddRow(std::int32_t x, const Row& row) {
  // The column is found by its position alone: the labels of one column differ in
  // length ('Name :', 'Postleitzahl :') and still line up.
  auto list = std::find_if(rowLists_.begin(), rowLists_.end(), [&](const RowList& l) { return l.x == x; });
  if (list == rowLists_.end()) {
    rowLists_.push_back({x, {}});
    // push_back may move the storage, so the iterator is fetched anew.
    list = rowLists_.end() - 1;
  }
  list->rows.push_back(row);
  // With labels 300 and then 420 wide, the second raises the widest label and both rows are lined
  // up again. A third of 350 changes no maximum, so just its own row is aligned.
  const std::int32_t label = std::max(list->widestLabel, Width(row.label));
  const std::int32_t suffix = std::max(list->widestSuffix, Width(row.suffix));
  const std::int32_t number = IsNumeric(row.item) ? std::max(list->widestNumber, Width(row.item)) : list->widestNumber;
  // Only a new widest entry moves the rows lined up before.
  const bool wider = label != list->widestLabel || suffix != list->widestSuffix || number != list->widestNumber;
  list->widestLabel = label;
  list->widestSuffix = suffix;
  list->widestNumber = number;
  if (!wider) {
    AlignRow(*list, row);
    return;
  }
  for (const Row& each : list->rows) AlignRow(*list, each);
}

// Shifts are differences from the present place, so a row with a label or suffix can be aligned
// repeatedly and ends at the same spot. With the label at 100, the widest label 420 and a suffix
// 20 wide, the suffix goes to 520 and the item to 540.
void DesignCanvas::AlignRow(const RowList& list, const Row& row) {
  if (row.suffix != nullptr && row.label != nullptr) {
    row.suffix->Shift(row.label->Frame().GetLeft() + list.widestLabel - row.suffix->Frame().GetLeft(), 0);
  }
  if (row.item == nullptr) return;
  if (row.suffix != nullptr) {
    row.item->Shift(row.suffix->Frame().GetRight() - row.item->Frame().GetLeft(), 0);
  } else if (row.label != nullptr) {
    row.item->Shift(row.label->Frame().GetLeft() + list.widestSuffix + list.widestLabel - row.item->Frame().GetLeft(), 0);
  }
  // Right-aligns numbers: with the widest at 200, an item 150 wide moves 50 further, so their
  // right edges meet. Rows that ask to keep their place are left out.
  if (IsNumeric(row.item) && (row.request & kRequestKeepPlace) == 0) {
    row.item->Shift(list.widestNumber - row.item->Frame().GetWidth(), 0);
  }
}

CPrintData* DesignCanvas::InsertField(const DField& field, std::uint32_t request) {
  if (current_ == nullptr) return nullptr;
  // A link source stays directly beside its label or suffix, even when it is numeric.
  if ((field.GetFlags() & kFieldLinkSource) != 0) request |= kRequestKeepPlace;
  const CString& description = field.GetBezeichnung();
  std::int32_t labelX = insertion_.x;
  const auto& items = current_->GetItemList();
  // A continuation needs a data item as the last one in the group. The new field then starts one
  // character to its right at the same upper edge, and its row joins the label column of the
  // previous insertion.
  if ((request & kRequestContinue) != 0 && !items.empty() && items.back()->IsCPrintData() != nullptr) {
    const CPrintItem& last = *items.back();
    insertion_ = {last.Frame().GetRight() + CharWidth(), last.Frame().GetBottom()};
    if (GridShown()) doc_.GetGrid().SnapToGrid(insertion_);
    labelX = lastLabelColumn.load();
  }
  const SplitLabelResult split = SplitLabel(description);
  CPrintData* result = nullptr;
  if (current_->GetInsertMode() == 1) {
    result = InsertFieldAcross(field, request, split);
    // InsertFieldAcross refuses before it adds anything, so no item is left behind in the
    // document.
    if (result == nullptr) return nullptr;
  } else {
    // A description of just ":" has a suffix but no text; then no label is made and the suffix
    // starts the row.
    const CString labelText = split.found ? split.text : description;
    std::int32_t x = insertion_.x;
    CPrintItem* label = nullptr;
    CPrintItem* suffix = nullptr;
    if (!labelText.empty()) {
      label = &MakeLabel(x, insertion_.y, labelText, request);
      x = label->Frame().GetRight();
    }
    if (split.found) {
      // The suffix stays plain text even when the label is requested as a button.
      suffix = &MakeLabel(x, insertion_.y, split.suffix, request & ~kRequestLabelButton);
      x = suffix->Frame().GetRight();
    }
    CPrintData& item = MakeFieldItem(field, request, x, insertion_.y);
    UpdateLinks(field, item, label);
    AddRow(labelX, {label, suffix, &item, request});
    // The cursor goes down by the taller of label and item: 50 and 70 give a step of 70.
    const std::int32_t height = std::max(label != nullptr ? label->Frame().GetHeight() : 0, item.Frame().GetHeight());
    insertion_.y -= height;
    if (GridShown()) doc_.GetGrid().SnapToGrid(insertion_);
    // Comes after AddRow, because the alignment may have shifted the item.
    GrowGroupToFit(item.Frame().GetBounds());
    result = &item;
  }
  lastLabelColumn.store(labelX);
  doc_.MarkModified();
  return result;
}

CPrintData* DesignCanvas::InsertFieldAcross(const DField& field, std::uint32_t request, const SplitLabelResult& split) {
  CPrintGroup* title = doc_.FindGroup(kGroupTitle);
  CPrintGroup* positions = doc_.FindGroup(kGroupPositions);
  // Both groups must exist and one of them must be current. This is checked before anything is
  // added, so a refusal changes nothing here.
  if (title == nullptr || positions == nullptr || (current_ != title && current_ != positions)) return nullptr;
  CPrintGroup* before = current_;
  // The distance from the group's upper edge, used in both groups so that label and field sit
  // equally deep. With the cursor at -230 and the edge at -200 it is -30; an upper edge of 0 in
  // the title group then puts the label at -30.
  const std::int32_t depth = insertion_.y - current_->GetBottom();
  // MakeLabel and MakeFieldItem add to the current group, hence the switch before each of them.
  SetCurrentGroup(title);
  CPrintItem& label = MakeLabel(insertion_.x, title->GetBottom() + depth, split.text, request);
  SetCurrentGroup(positions);
  CPrintData& item = MakeFieldItem(field, request, insertion_.x, positions->GetBottom() + depth);
  UpdateLinks(field, item, &label);
  // Label and field get the wider of their two widths, so they cover the same column; a numeric
  // field also passes its alignment to the label. The cursor step below can therefore use the
  // label's width for both.
  const std::int32_t width = std::max(label.Frame().GetWidth(), item.Frame().GetWidth());
  for (CPrintItem* narrow : {&label, static_cast<CPrintItem*>(&item)}) {
    CRect bounds = narrow->Frame().GetBounds();
    bounds.right = bounds.left + width;
    narrow->Frame().SetRect(bounds);
  }
  if (EnumType(field.GetTy()) == kFieldNumeric) {
    if (auto* font = dynamic_cast<CPrintFont*>(&label)) font->Look().SetTextAlign(item.Look().GetTextAlign());
  }
  insertion_.x += label.Frame().GetWidth() + (GridShown() ? CharWidth() : 0);
  // Both groups may have to grow, and GrowGroupToFit takes just the current one, so they are
  // visited in turn before the caller's group is restored.
  SetCurrentGroup(title);
  GrowGroupToFit(label.Frame().GetBounds());
  SetCurrentGroup(positions);
  GrowGroupToFit(item.Frame().GetBounds());
  SetCurrentGroup(before);
  return &item;
}

// Inserts just the description, without a data item. The text is made empty first and measured
// again once its content is set. For an invisible field it stays empty, is flagged, and the cursor
// does not move.
CPrintText* DesignCanvas::InsertFieldText(const DField& field) {
  if (current_ == nullptr) return nullptr;
  const CString& description = field.GetBezeichnung();
  const CPoint at = insertion_;
  auto& text = static_cast<CPrintText&>(MakeLabel(at.x, at.y, CString(), 0));
  SplitLabelResult split = SplitLabel(description);
  // A description of "%" alone would split into an empty text, so the whole description is used as
  // the text instead.
  if (split.found && split.suffix == "%" && split.text.empty()) split.text = description;
  if (!field.IsVisible()) {
    text.Flags().SetFlag(kItemInvisible);
  } else if (current_->GetInsertMode() == 0) {
    text.SetText(split.found ? split.text : description);
    CalcSize(text);
    SnapNewItem(text);
    if (split.found) {
      CPrintItem& suffix = MakeLabel(text.Frame().GetRight(), text.Frame().GetBottom(), split.suffix, 0);
      // The row has no item, so alignment moves just its suffix. Fields inserted later at the same
      // x share the column and its widest label.
      AddRow(at.x, {&text, &suffix, nullptr, 0});
    }
    insertion_.y -= text.Frame().GetHeight();
  } else {
    text.SetText(split.text);
    CalcSize(text);
    SnapNewItem(text);
    insertion_.x += text.Frame().GetWidth() + (GridShown() ? CharWidth() : 0);
  }
  GrowGroupToFit(text.Frame().GetBounds());
  doc_.MarkModified();
  return &text;
}

// ---- insert commands ----

std::unique_ptr<CPrintItem> DesignCanvas::NewCommandItem(std::int32_t kind) {
  // The item belongs to the caller and lies in no group until Place puts it there. Its symbol is
  // made now but not reserved, which is why Place checks it again.
  std::unique_ptr<CPrintItem> item = NewItemOfKind(kind, nullptr, 0);
  if (item == nullptr) return nullptr;
  item->SetSymbol(doc_.Symbols().MakeUniqueSymbol(item->StandardSymbol()));
  if (auto* font = dynamic_cast<CPrintFont*>(item.get())) font->GetCharFormat() = doc_.GetDefaultFormat();
  // New data items start with the length and type that KeepDefaults last took over from an item.
  if (CPrintData* data = item->IsCPrintData()) data->GetValue().SetLaTy(defaultLength_, defaultType_);
  if (auto* text = dynamic_cast<CPrintTextEx*>(item.get())) {
    // A formatted text gets a starting size as wide and high as the word "Text" in its own font.
    // The character format must be set before this, because the font is built from it. The device
    // gets its former font back after measuring.
    PrepareMeasure();
    LogicalFont logical;
    CharFormatToLogFont(logical, text->GetCharFormat(), doc_.MapMode(), 0, measure_.LogPixelsY());
    const qvtdraw::FontSpec old = measure_.SelectFont(FontSpecOf(logical));
    const qvtdraw::Size extent = measure_.GetTextExtent("Text");
    measure_.SelectFont(old);
    text->Frame().SetRect(NormalizedRect({0, -extent.cy, extent.cx, 0}));
    text->Look().SetTextOffset(0, 0);
  }
  return item;
}

void DesignCanvas::KeepDefaults(const CPrintData& item) {
  defaultLength_ = item.GetValue().GetLa();
  defaultType_ = item.GetValue().GetTy();
}

std::unique_ptr<CPrintData> DesignCanvas::NewPendingData(const CString& symbol) {
  std::unique_ptr<CPrintItem> made = NewItemOfKind(CPrintItem::kData, nullptr, 0);
  // The cast holds because kData builds a CPrintData. Ownership goes straight from one pointer to
  // the other.
  std::unique_ptr<CPrintData> data(static_cast<CPrintData*>(made.release()));
  data->SetSymbol(doc_.Symbols().MakeUniqueSymbol(symbol));
  return data;
}

std::unique_ptr<CPrintData> DesignCanvas::NewPageNumber() {
  std::unique_ptr<CPrintData> data = NewPendingData("zzseite");
  data->GetValue().SetLaTy(4, 0);
  // The script uses the symbol the item really got, which may differ from "zzseite" when that one
  // is taken.
  data->Binding().SetDataScript(data->GetSymbol() + " = PageNumber;");
  return data;
}

std::unique_ptr<CPrintData> DesignCanvas::NewDateField() {
  std::unique_ptr<CPrintData> data = NewPendingData("zzdatum");
  // Ten characters fit the format below: two digits, a dot, two digits, a dot and four digits.
  data->GetValue().SetLaTy(10, 10);
  data->Binding().SetDataScript(data->GetSymbol() + " = STIMEF(SYSTIME(),\"%d.%m.%Y\");");
  return data;
}

// Takes length and type from the source and a symbol derived from it, such as betragsum for
// betrag. The tie to the source is not made here but in MakeSumField, when Place is given the
// source.
std::unique_ptr<CPrintData> DesignCanvas::NewSumField(const CPrintData& source) {
  auto data = std::make_unique<CPrintData>();
  data->Settings().SetFormatFlags(doc_.GetNumberFormat());
  data->SetSymbol(doc_.Symbols().MakeUniqueSymbol(source.GetSymbol() + "sum"));
  data->GetValue().SetLaTy(source.GetValue().GetLa(), source.GetValue().GetTy());
  return data;
}

std::unique_ptr<CPrintBitmap> DesignCanvas::NewPicture(const CString& path, const CString& projectFile) {
  UnselectAll();
  auto picture = std::make_unique<CPrintBitmap>();
  picture->SetSymbol(doc_.Symbols().MakeUniqueSymbol(picture->StandardSymbol()));
  const CString folder = projectFile.empty() ? CString() : ExtractPathName(projectFile);
  // A picture below the project's folder is stored relative to it, compared without regard to
  // case; other paths stay whole. The name must be set before the picture is loaded.
  picture->SetFileName(StartsWithNoCase(path, folder) ? path.substr(folder.size()) : path);
  picture->LoadBitmapFile();
  return picture;
}

// The tie is the source's symbol, not a pointer, so it depends on the symbol the source has at
// this moment.
void DesignCanvas::MakeSumField(const CPrintItem& source, CPrintData& data) {
  data.Flags().SetFlag(kItemSumField);
  data.Settings().SetSumTarget(source.GetSymbol());
}

CPrintItem* DesignCanvas::Place(std::unique_ptr<CPrintItem> item, CPoint at, const CPrintData* sumSource) {
  // The point is snapped before the group is looked up, so the group is the one that holds the
  // final position. Without a group there, or if the switch to it does not take effect, the item
  // is destroyed and null returned.
  if (GridShown()) doc_.GetGrid().SnapToGrid(at);
  CPrintGroup* group = GroupAt(at);
  if (group != nullptr) SetCurrentGroup(group);
  if (group == nullptr || current_ != group) return nullptr;
  CSize size;
  if (auto* picture = dynamic_cast<CPrintBitmap*>(item.get())) {
    // Pictures take their size from the loaded bitmap, converted to the document's units; other
    // items are measured with the default format applied just before.
    size = LogSize(picture->BitmapSize(), doc_.MapMode());
  } else {
    if (auto* font = dynamic_cast<CPrintFont*>(item.get())) font->GetCharFormat() = doc_.GetDefaultFormat();
    CalcSize(*item);
    size = {item->Frame().GetWidth(), item->Frame().GetHeight()};
  }
  // The item hangs down from the point: 200 by 50 placed at (100, -300) covers x from 100 to 300
  // and y from -350 to -300.
  CRect bounds = NormalizedRect({at.x, at.y - size.cy, at.x + size.cx, at.y});
  if (GridShown()) doc_.GetGrid().SnapToGrid(bounds);
  item->Frame().SetRect(bounds);
  // A pending item took its symbol when it was made; another may have taken it since.
  if (item->GetSymbol().empty() || doc_.FindSymbol(item->GetSymbol()) != nullptr) RenameSymbols({item.get()});
  if (sumSource != nullptr && item->IsCPrintData() != nullptr) MakeSumField(*sumSource, *item->IsCPrintData());
  CPrintItem& placed = *item;
  current_->AddItem(std::move(item));
  GrowGroupToFit(bounds);
  doc_.MarkModified();
  return &placed;
}
