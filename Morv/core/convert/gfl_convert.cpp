// GflReader::ConvertToForm and ConvertToInfoList: the loaded list as groups and items of
// a form, or as the columns of an info list.
#include <algorithm>
#include <memory>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/convert/companion_file.h"
#include "Morv/core/convert/rules_tables/formula_rule.h"
#include "Morv/core/convert/gfl_reader.h"
#include "Qvtappl/docs/doc_application.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_data.h"

namespace {

constexpr std::uint32_t kGroupItemFlagTitleOnce = 0x2;

// Only label, length, type, flags, position and symbol go into the DField. Source and formula are
// left out, so BuildRange has to set them on the item's binding itself.
std::unique_ptr<DField> MakeDField(const GflField& field) {
  return std::make_unique<DField>(nullptr, field.label.c_str(), nullptr, nullptr, nullptr, field.length, field.type,
                                  field.flags, field.column, field.line, nullptr, 0, field.symbol.c_str());
}

// The data item of that symbol anywhere in the document, null when none.
CPrintData* DataItem(CMorvDoc& doc, const CString& symbol) {
  // A sum field without a source ends here as "not found" instead of searching for an empty
  // symbol.
  if (symbol.empty()) return nullptr;
  CPrintItem* item = doc.FindSymbol(symbol);
  return item == nullptr ? nullptr : item->IsCPrintData();
}

}  // namespace

void GflReader::BuildRange(DesignCanvas& canvas, std::int32_t code, std::int32_t groupKind, std::int32_t& offset) {
  const GflRange range = Range(code);
  // An empty range makes no group and leaves offset alone, so the current group is still the
  // earlier one. Callers that change the group afterwards must test the range first.
  if (range.first == 0) return;
  CMorvDoc& doc = canvas.Doc();
  if (groupKind != 0) {
    canvas.NewGroup(static_cast<PrintGroupID>(groupKind));
    offset = 0;
  }
  doc.GetDefaultFormat().SetFaceName("Courier New");
  for (std::int32_t i = range.first; i <= range.last; ++i) {
    // This is a reference: the changes to type, length, source and symbol below stay in the field
    // table and are seen by later readers of it.
    GflField& field = fields_[static_cast<std::size_t>(i)];
    // The type is mapped before the length is looked at, so a field of type 25 and length 8
    // becomes a date of length 10.
    if (field.type >= 21 && field.type <= 30) field.type = kTypeDate;
    if (field.type >= 51 && field.type <= 60) field.type = 0;
    if (field.type == kTypeDate && field.length == 8) field.length = 10;
    const bool positioned = (field.flags & kGflNotPositioned) == 0;
    if (positioned) canvas.Locate(field.column, field.line + offset);
    if (!field.label.empty()) {
      canvas.InsertFieldText(*MakeDField(field));
      // The item follows its label directly: a label of 5 characters at column 10 puts the item at
      // column 15. A field that is not positioned stays at the canvas's insertion point.
      if (positioned) canvas.Locate(field.column + static_cast<std::int32_t>(field.label.size()), field.line + offset);
    }
    CString calculation;
    // The source "__seite" becomes a calculation instead of a reference and replaces the field's
    // own formula. The symbol is filled in first because the script assigns to it, as in "zzseite
    // = __seite;".
    if (field.source == "__seite") {
      field.source.clear();
      if (field.symbol.empty()) field.symbol = "zzseite";
      calculation = field.symbol + " = __seite;";
      if (field.type == 6) {
        field.type = 0;
        field.length = 5;
      }
    } else {
      calculation = field.formula;
    }
    // A field of length 0 is only a label, which has been placed by now.
    if (field.length == 0) continue;
    CPrintData* item = canvas.CreateItem(*MakeDField(field), 0);
    if (item == nullptr) continue;
    const CPrintData* summed = nullptr;
    // The summed item must already be in the document, so the order of the ranges matters. A
    // source "betrag" is looked up as "betrag", then as "zzbetrag". The new item can be found as
    // well; it must not sum itself and then falls back to a plain reference.
    if ((field.flags & kGflSumField) != 0) {
      summed = DataItem(doc, field.source);
      if (summed == nullptr && !field.source.empty()) summed = DataItem(doc, "zz" + field.source);
      if (summed == item) summed = nullptr;
    }
    if (summed != nullptr) {
      DesignCanvas::MakeSumField(*summed, *item);
      item->Binding().SetReference(CString());
    } else {
      item->Binding().SetReference(field.source);
    }
    if (!calculation.empty()) item->Binding().SetDataScript(ApplyFormulaRule(calculation, item->GetSymbol()));
  }
  offset += range.lines;
  CPrintGroup* group = canvas.CurrentGroup();
  if (groupKind == kGroupFree && group != nullptr) {
    // Collects the sources from the range's first field on, for as long as each field carries the
    // flag. If fields 5 and 6 have it and 7 does not, all three sources are added. The end of the
    // field table is the bound here, not range.last.
    for (std::int32_t i = range.first; i <= static_cast<std::int32_t>(fields_.size()) - 1; ++i) {
      const GflField& field = fields_[static_cast<std::size_t>(i)];
      group->GetTextList().push_back(field.source);
      if ((field.flags & kGflGroupChangeGoesOn) == 0) break;
    }
  }
}

// The order of the calls is part of the result: a range with groupKind 0 joins whichever group is
// current, and sum fields find only items built before them. The document's query, sort and script
// values follow once the groups stand.
void GflReader::ConvertToForm(DesignCanvas& canvas) {
  CMorvDoc& doc = canvas.Doc();
  SymbolBatch batch(doc);
  canvas.SetBulkMode(true);
  // A layout that would leave the canvas ends the conversion; the canvas leaves bulk mode.
  struct BulkEnd {
    DesignCanvas& canvas;
    // Also runs on the normal path, after the explicit call below, so bulk mode is then switched
    // off twice.
    ~BulkEnd() { canvas.SetBulkMode(false); }
  } bulkEnd{canvas};
  std::int32_t offset = 0;
  BuildRange(canvas, 204, kGroupFormHead, offset);
  BuildRange(canvas, 221, kGroupTitle, offset);
  BuildRange(canvas, 206, kGroupPositions, offset);
  // Tests last, not first: a 226 record with first 0 may still have last set. Range 205 then
  // becomes the last form foot and no form foot is made. Without a 226 record, 205 is the form
  // foot.
  if (Range(226).last != 0) {
    CPrintGroup* last = nullptr;
    CPrintGroup* foot = nullptr;
    if (Range(205).first != 0) {
      BuildRange(canvas, 205, kGroupLastFormFoot, offset);
      last = canvas.CurrentGroup();
    }
    if (Range(226).first != 0) {
      BuildRange(canvas, 226, kGroupFormFoot, offset);
      foot = canvas.CurrentGroup();
    }
    if (last != nullptr && foot != nullptr) foot->SetGroupFlags(foot->GetGroupFlags() & ~kGroupEndPrint);
  } else {
    BuildRange(canvas, 205, kGroupFormFoot, offset);
  }
  BuildRange(canvas, 212, 0, offset);
  BuildRange(canvas, 211, 0, offset);
  for (std::int32_t code : {213, 214, 215, 216}) BuildRange(canvas, code, kGroupFree, offset);
  BuildRange(canvas, 225, kGroupTextLine, offset);
  // Without this test an empty range would leave the previous group current, and its flags and
  // order would be changed instead.
  if (Range(217).first != 0) {
    BuildRange(canvas, 217, kGroupFree, offset);
    CPrintGroup& group = *canvas.CurrentGroup();
    group.SetGroupFlags((group.GetGroupFlags() & ~kGroupEndPrint) | kGroupStartPage | kGroupStartGroup | kGroupPageGroup);
    group.SetOrder(group.GetOrder() + 1);
  }
  if (Range(228).first != 0) {
    BuildRange(canvas, 228, kGroupTitle, offset);
    CPrintGroup& group = *canvas.CurrentGroup();
    group.SetConditionScript("PageNumber < 2");
    group.Flags().SetFlag(kGroupItemFlagTitleOnce);
    group.SetOrder(group.GetOrder() + 2);
  }
  canvas.SetBulkMode(false);

  // Field numbers begin at 1, so 0 means that no field has job code 6.
  if (pageResetField_ != 0) {
    const GflField& field = fields_[static_cast<std::size_t>(pageResetField_)];
    // The item took the symbol itself or with the "zz" that item symbols begin with.
    CPrintGroup* holder = nullptr;
    if (!field.symbol.empty()) {
      holder = doc.FindSymbol(field.symbol) != nullptr ? doc.FindGroup(field.symbol) : doc.FindGroup("zz" + field.symbol);
    }
    CPrintGroup* foot = doc.FindGroup(kGroupFormFoot);
    // The page number is reset only if the field's item sits in the form head, a form foot exists
    // and the field has a source. The statement is appended, which keeps the foot's present
    // script.
    if (holder != nullptr && holder->ID() == kGroupFormHead && foot != nullptr && !field.source.empty()) {
      foot->GetTextList().push_back(field.source);
      foot->SetDataText(foot->GetDataText() + "PageNumber = 1;");
    }
  }
  if (queryKind_ == 1) {
    doc.queryOnDate = 1;
    doc.dateQueryField = queryField_;
  } else if (queryKind_ == 2) {
    doc.queryOnMonth = 1;
    doc.monthQueryField = queryField_;
  }
  if (sortField_ != 0) doc.sortField = fields_[static_cast<std::size_t>(sortField_)].source;
  doc.formCondition = macroCondition_;
  doc.SetGlobals(declarations_);
  doc.formTemplate = formName_;
  ReadTitleFile(doc);
}

void GflReader::ReadTitleFile(CMorvDoc& doc) const {
  // Only Load sets path_; a list given as bytes has no folder to look in.
  if (path_.empty()) return;
  const std::string name = NameOf(path_);
  const std::optional<CString> text = ReadCompanion(path_, name.substr(0, name.find('.')) + ".TIT");
  if (!text) return;
  std::vector<CString> values;
  std::size_t start = 0;
  // Empty values are kept, also one after a final comma, so that each value keeps its index for
  // the replacement below.
  for (;;) {
    const std::size_t comma = text->find(',', start);
    values.push_back(text->substr(start, comma == CString::npos ? CString::npos : comma - start));
    if (comma == CString::npos) break;
    start = comma + 1;
  }
  if (values.size() >= 6) values[5] = formName_;
  CString joined;
  for (std::size_t v = 0; v < values.size(); ++v) {
    joined += values[v];
    // No comma follows the ninth value (index 8), so the tenth is joined directly to it.
    if (v != 8 && v + 1 < values.size()) joined += ",";
  }
  doc.Properties().SetRegistration(doc.Properties().GetRegistration() + joined);
}

// Condition and declarations are set even if no column can be added. The field table is only read
// here, and types go to the columns unmapped, unlike in BuildRange.
void GflReader::ConvertToInfoList(CMorvDoc& doc) {
  doc.formCondition = macroCondition_;
  doc.SetGlobals(declarations_);
  const GflRange range = Range(206);
  CPrintGroup* info = doc.FindGroup(kGroupScreenInfo);
  if (range.first == 0 || info == nullptr) return;
  SymbolBatch batch(doc);
  DocApplication* application = doc.GetApplication();
  std::int32_t column = 0;
  for (std::int32_t i = range.first; i <= range.last; ++i) {
    const GflField& field = fields_[static_cast<std::size_t>(i)];
    // Skipped fields use up no column number: lengths 5, 0 and 8 give columns 0 and 1.
    if (field.length <= 0) continue;
    CString label = field.label;
    if (label.empty() && application != nullptr && !field.source.empty()) {
      if (const AppSymbol found = application->FindSymbol(field.source, 0); found && found.maskField != nullptr) {
        label = found.maskField->GetBezeichnung();
      }
    }
    auto item = std::make_unique<CInfoField>();
    // A symbol of fewer than two characters is replaced by a unique one made from "zzinfo".
    item->SetSymbol(field.symbol.size() < 2 ? doc.Symbols().MakeUniqueSymbol("zzinfo") : doc.Symbols().MakeFieldSymbol(field.symbol));
    item->SetText(label);
    item->SetColumn(column++);
    item->SetWidth(field.length);
    item->GetValue().SetLaTy(field.length, field.type);
    // The grid shows columns by their number and width; the rectangle only has to lie
    // inside the group's band, as every item's does.
    const CRect band = info->GetBounds();
    // In a band less than 100 wide the rectangle ends at the band's right edge.
    item->Frame().SetRect({band.left, band.top, std::min(band.left + 100, band.right), band.bottom});
    if (!field.source.empty()) item->Binding().SetReference(field.source);
    if (!field.formula.empty()) item->Binding().SetDataScript(ApplyFormulaRule(field.formula, item->GetSymbol()));
    info->AddItem(std::move(item));
  }
  doc.MarkModified();
}
