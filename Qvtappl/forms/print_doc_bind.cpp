// QVTPrintDoc::Initialize: binding the items to the application's fields and every group
// and item to the functions of the document's program, by symbol and suffix.
#include <string>

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/symbol_not_found.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_control.h"

namespace {

// The record type under which a group's data items are looked up in masks: text lines
// (record type 1) for a run-time "Textzeile" group.
std::int32_t GroupRecordType(const CPrintGroup& group, bool designer) {
  // A designer document looks up under record type 0 whatever the group is; only a run-time text
  // line group gives 1.
  return !designer && group.ID() == kGroupTextLine ? 1 : 0;
}

// Binds an entry by symbol and suffix; a name the program lacks binds 0.
ItemFunction FindBound(dvrun::MacMacro& program, const CString& symbol, const char* suffix) {
  // The entry name is plain concatenation: symbol "zzgroup" with suffix "@ONINIT" asks for
  // "zzgroup@ONINIT".
  return program.FindFunction((symbol + suffix).c_str());
}

// A colour function is looked up only if the item carries a text for that colour; without one the
// function is left as it is.
void BindFontFunctions(dvrun::MacMacro& program, CPrintFont& font) {
  if (!font.Look().GetBkColorText().empty()) font.Look().SetBkColorFunction(FindBound(program, font.GetSymbol(), "@ONGETBKCOLOR"));
  if (!font.Look().GetTextColorText().empty()) {
    font.Look().SetTextColorFunction(FindBound(program, font.GetSymbol(), "@ONGETFGCOLOR"));
  }
}

void BindDataFunctions(dvrun::MacMacro& program, CPrintData& data) {
  const CString& symbol = data.GetSymbol();
  // Bound for each data item without a look at any script text, unlike the data function below,
  // which needs a data script.
  data.Link().SetNoEditFunction(FindBound(program, symbol, "@ISNOEDIT"));
  if (!data.Binding().GetDataScript().empty()) data.Binding().SetDataFunction(FindBound(program, symbol, "@ONDATA"));
  // The control kinds are tried in turn and at most one branch runs. A button needs a click script
  // for its entry, whereas combo boxes and info boxes are bound in any case and get 0 if the
  // program has no such function.
  if (auto* button = dynamic_cast<CPrintButton*>(&data)) {
    if (!button->Options().GetClickScript().empty()) button->Options().SetClickFunction(FindBound(program, symbol, "@ONCLICKED"));
  } else if (auto* combo = dynamic_cast<CPrintComboBox*>(&data)) {
    combo->Options().SetFillFunction(FindBound(program, symbol, "@ONFILL"));
    combo->Options().SetSelectFunction(FindBound(program, symbol, "@ONSELECT"));
  } else if (auto* box = dynamic_cast<CPrintInfoBox*>(&data)) {
    box->Options().SetSelectFunction(FindBound(program, symbol, "@ONSELECT"));
    box->Options().SetClickFunction(FindBound(program, symbol, "@ONCLICKED"));
  }
}

// The tests stand side by side instead of in an else chain, so an item that passes several of
// them, such as a font item that is also a data item, gets the functions of each.
void BindItemFunctions(dvrun::MacMacro& program, CPrintItem& item) {
  const CString& symbol = item.GetSymbol();
  if (auto* font = dynamic_cast<CPrintFont*>(&item)) BindFontFunctions(program, *font);
  if (CPrintData* data = item.IsCPrintData()) BindDataFunctions(program, *data);
  if (auto* column = dynamic_cast<CInfoField*>(&item)) column->Binding().SetDataFunction(FindBound(program, symbol, "@ONDATA"));
  if (auto* picture = dynamic_cast<CPrintBitmap*>(&item)) {
    picture->SetNameFunction(FindBound(program, symbol, "@BITMAPNAME"));
  }
  if (auto* text = dynamic_cast<CPrintTextEx*>(&item)) text->SetTextFunction(FindBound(program, symbol, "@ONTEXT"));
  if (!item.Access().GetInvisibleText().empty()) item.Access().SetInvisibleFunction(FindBound(program, symbol, "@ISINVISIBLE"));
}

}  // namespace

// The order matters: the base class sets up the program between the two binding steps, and
// BindFunctions takes its entries from GetMac(). If BindFields throws, neither the base class's
// Initialize nor the function binding is reached.
void QVTPrintDoc::Initialize(DocApplication* application, const CString& name) {
  BindFields(application);
  QVTDataDoc::Initialize(application, name);
  dvrun::MacMacro* program = GetMac();
  conditionFunction_ = program != nullptr ? program->FindFunction("QVTForm@CONDITION") : 0;
  BindFunctions();
}

void QVTPrintDoc::BindFields(DocApplication* application) {
  const bool designer = IsDesignerDocument();
  // Null for no application and also for an application that is not a QVTBaseApp; the second kind
  // is asked through its general FindSymbol below.
  auto* base = dynamic_cast<QVTBaseApp*>(application);
  for (auto& group : groups_) {
    const std::int32_t recordType = GroupRecordType(*group, designer);
    for (auto& item : group->GetItemList()) {
      if (CPrintData* data = item->IsCPrintData()) {
        // The old link is dropped before the lookup, so a throw further down does not leave this
        // item tied to a field from an earlier binding.
        data->Binding().SetLinkedField(nullptr);
        const CString& reference = data->Binding().GetReference();
        if (application == nullptr || reference.empty()) {
          // Without an application or a reference the item works on its own value, so it still has
          // a field to read and write.
          data->Binding().SetLinkedField(&data->GetValue());
          continue;
        }
        DBFieldBase* field = nullptr;
        if (base == nullptr) {
          field = application->FindSymbol(reference, recordType).maskField;
        } else if (QVTMask* mask = base->Files().FindFile(reference.c_str())) {
          std::int32_t index = 0;
          field = mask->FindSymbol(reference.c_str(), recordType, &index);
        }
        // Second attempt: the reference may be the symbol of another data item in this document.
        // An unknown symbol and an item of another kind both end in SymbolNotFound.
        if (field == nullptr) {
          CPrintItem* named = FindSymbol(reference);
          CPrintData* source = named != nullptr ? named->IsCPrintData() : nullptr;
          if (source == nullptr) throw SymbolNotFound(reference);
          // If the source is already linked, its target is taken over and both items share one
          // field; if it has no link, its own value is used. With A bound to an application field
          // and a later B referring to A, B ends at that same application field.
          field = source->Binding().GetLinkedField() != nullptr ? source->Binding().GetLinkedField() : &source->GetValue();
        }
        data->Binding().SetLinkedField(field);
      } else if (auto* column = dynamic_cast<CInfoField*>(item.get())) {
        column->Binding().SetLinkedField(nullptr);
        const CString& reference = column->Binding().GetReference();
        if (!reference.empty()) {
          DBFieldBase* field = nullptr;
          // Columns take the field itself where data items take the mask field, and they ask the
          // application directly instead of going through a mask.
          if (application != nullptr) field = application->FindSymbol(reference, recordType).field;
          if (field == nullptr) {
            // The cast of a null result is null again, so an unknown symbol and a symbol of
            // something other than an info field are caught by the same test.
            auto* source = dynamic_cast<CInfoField*>(FindSymbol(reference));
            if (source == nullptr) throw SymbolNotFound(reference);
            // Uses the source column's own value and does not follow its link, which differs from
            // the data items above.
            field = &source->GetValue();
          }
          column->Binding().SetLinkedField(field);
        }
        // Catches the columns without a reference, so a column that gets through this loop always
        // has a linked field.
        if (column->Binding().GetLinkedField() == nullptr) column->Binding().SetLinkedField(&column->GetValue());
      }
    }
  }
}

// Without a program the script functions are left as they are, but the co-fields are still linked,
// since they join items of the document and need no script.
void QVTPrintDoc::BindFunctions() {
  dvrun::MacMacro* program = GetMac();
  for (auto& group : groups_) {
    if (program != nullptr) {
      const CString& symbol = group->GetSymbol();
      group->Functions().SetInitFunction(FindBound(*program, symbol, "@ONINIT"));
      group->Functions().SetDataFunction(FindBound(*program, symbol, "@ONDATA"));
      group->Functions().SetEndFunction(FindBound(*program, symbol, "@ONFINISH"));
      // Looked up for each group, whereas BindItemFunctions asks for an item's entry only if its
      // invisible text is filled.
      group->Access().SetInvisibleFunction(FindBound(*program, symbol, "@ISINVISIBLE"));
      group->Functions().SetConditionFunction(FindBound(*program, symbol, "@GROUPCOND"));
    }
    for (auto& item : group->GetItemList()) {
      if (program != nullptr) BindItemFunctions(*program, *item);
      CPrintData* data = item->IsCPrintData();
      if (data == nullptr || data->Settings().GetFunctionField().empty()) continue;
      // The function field is searched by symbol in the whole document, so the co-field may sit in
      // another group. It must be a data item; anything else throws and leaves the groups after
      // this one unbound.
      CPrintItem* named = FindSymbol(data->Settings().GetFunctionField());
      CPrintData* coField = named != nullptr ? named->IsCPrintData() : nullptr;
      if (coField == nullptr) throw SymbolNotFound(data->Settings().GetFunctionField());
      data->Link().SetCoField(coField);
    }
  }
}
