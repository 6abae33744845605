// MorvDocGenerator: writing the DURVO program of a form, info list or mask. The names
// written here are the ones the run time binds (QVTPrintDoc::Initialize, QVTDataDoc::RunHook):
// a group's or item's symbol followed by its suffix, "QVTForm@CONDITION", and the hooks
// named by the short name followed by the event.
#include "Dvclib/base/compiler_messages.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/forms/morv_doc_generator.h"
#include "Morv/core/mem_source.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/text/codepage.h"

namespace {

// Reads the mark that ApplyIfDefs sets shortly before the source is written. Objects whose
// condition is not met get no prototype and no body.
bool TakesPart(const CPrintItem& object) { return !object.Flags().Is(kItemSwitchedOff); }

// One of the two texts is enough for a function. WritePrototypes and WriteBodies both ask here, so
// they agree on which functions exist.
bool HasText(const CString& first, const CString& second) { return !first.empty() || !second.empty(); }

// The pieces of a group's functions: its own text and the generated one.
struct GroupTexts {
  // References, not copies: the struct must not outlive the group, and it shows the texts as they
  // are when read.
  const CString& init;
  const CString& generatedInit;
  const CString& record;
  const CString& generatedRecord;
  const CString& end;
  const CString& generatedEnd;
};

GroupTexts TextsOf(CPrintGroup& group) {
  return {group.GetInitText(), group.Generated().GeneratedInit(), group.GetRecordText(),
          group.Generated().GetGeneratedData(), group.GetEndText(), group.Generated().GeneratedEnd()};
}

}  // namespace

void MorvDocGenerator::OpenApplication() {
  if (doc_.GetShortName().empty() || doc_.GetBoundApplication() != nullptr) return;
  // Asking for the application is the attempt to open it. A failure is reported as a message and
  // the generation goes on, so the remaining problems can be found in the same run.
  if (doc_.GetApplication() != nullptr) return;
  static const CString cannotOpen = platform::FromUtf8(platform::CodePage::k1252, "Kann die Anwendung nicht öffnen : ");
  dvclib::MacError(0, (cannotOpen + doc_.GetShortName() + doc_.GetLastErrorText()).c_str());
}

void CMorvDoc::Generate() { MorvDocGenerator(*this).Run(); }

void MorvDocGenerator::Run() {
  {
    CFormatMemFile source;
    DirScope mainFolder(QVTMainPath().GetData());
    // When the generation cannot begin, the method ends here and the registration text below is
    // not run either.
    if (!doc_.App().BeginGeneration(&doc_, source)) return;
    GenerationLevel level(doc_.App());
    dvclib::MacError(1, doc_.GetTitle().c_str());
    CheckItemPositions();
    // WriteSource declares each field of this list, so fields left from an earlier run have to go
    // first.
    doc_.ClearGlobalFields();
    WriteGlobalExterns(source);
    WriteFlagDefines(source);
    OpenApplication();
    // Has to run before WriteSource, which decides by these marks what takes part. The argument
    // makes no difference to the program, because the excluded mark is set in either case.
    doc_.ApplyIfDefs(doc_.ShowExcluded());
    CheckSymbolPairs();
    try {
      WriteSource(source);
    } catch (const dvclib::MacFatal& fatal) {
      doc_.App().Ui().ShowError(fatal.what());
    }
    doc_.App().CompileGenerated(&doc_, source, true);
  }
  // Runs after the block has closed, so the folder scope, the generation level and the source
  // buffer are already gone. Messages of the compiler do not prevent it.
  const CString& registration = doc_.Properties().GetRegistration();
  if (!registration.empty()) doc_.App().RegisterFromString(registration);
}

void MorvDocGenerator::WriteSource(CFormatMemFile& source) {
  // A loop of its own, so all groups are empty before the first text is generated. Clearing inside
  // the next loop could wipe text that the work on an earlier group had put into a later one.
  for (const auto& group : doc_.GetGroups()) group->Generated().ClearGeneratedTexts();
  for (const auto& group : doc_.GetGroups()) {
    if (!TakesPart(*group)) continue;
    // This pass has to be finished before any prototype is written: whether a function such as
    // ONDATA exists depends on the generated texts as well as on the user's own.
    PrepareGroupChange(*group);
    for (const auto& item : group->GetItemList()) {
      CPrintData* data = item->IsCPrintData();
      if (TakesPart(*item) && data != nullptr && item->Flags().Is(kItemSumField)) GenerateSumField(*data);
    }
  }
  // B. and C.: the document's declarations and its program-wide fields.
  if (!doc_.GetGlobals().empty()) {
    MemPrintf(source, "// Data Declarations for %s\n", doc_.GetShortName().c_str());
    // Scripts go in as arguments for %s and never as the format itself, so a percent sign in a
    // user's text stays as typed.
    MemPrintf(source, "%s\n", doc_.GetGlobals().c_str());
  }
  if (!doc_.GetGlobalFields().empty()) {
    MemPrintf(source, "// Formular - Variable\n");
    // Written after the pass over groups and items, so that fields collected there are declared as
    // well.
    for (const auto& field : doc_.GetGlobalFields()) MemPrintf(source, "EXTERN DBFIELD %s;\n", field->Symbol().GetData());
    MemPrintf(source, "\n");
  }
  // D. The document's own references to the application.
  CheckSymbol(doc_.monthQueryField);
  CheckSymbol(doc_.dateQueryField);
  CheckSymbolList(doc_.sortField);
  // E. Declarations and prototypes.
  for (const auto& group : doc_.GetGroups()) {
    // The prototypes of all groups come before the first body. A script can therefore call a
    // function of a group that follows later in the document.
    if (TakesPart(*group)) WritePrototypes(source, *group);
  }
  // F. Hooks.
  doc_.Hooks().ProcessHookString(CString(doc_.Hooks().GetHookSource()));
  // Each hook is declared ahead of the hook source, so hooks may call one another in any order.
  for (const DurvoHook& hook : doc_.Hooks().GetHooks()) MemPrintf(source, "FUNCTION INT %s();\n", hook.function.c_str());
  if (!doc_.Hooks().GetHookSource().empty()) MemPrintf(source, "%s\n", doc_.Hooks().GetHookSource().c_str());
  // G. The form condition.
  if (!doc_.formCondition.empty()) {
    // The condition is an expression placed behind RETURN. It has a line of its own, so a //
    // comment at its end cannot swallow the closing semicolon.
    MemPrintf(source, "FUNCTION INT QVTForm@CONDITION()\n{RETURN \n%s\n;};\n", doc_.formCondition.c_str());
  }
  // H. Bodies.
  for (const auto& group : doc_.GetGroups()) {
    if (TakesPart(*group)) WriteBodies(source, *group);
  }
  MemPrintf(source, "\n\n");
  // Ends the text, so nothing may be written to the source after it.
  MemTerminate(source);
}

void MorvDocGenerator::WritePrototypes(CFormatMemFile& source, CPrintGroup& group) {
  const char* symbol = group.GetSymbol().c_str();
  // The group's declarations precede its prototypes and, since the bodies come in a later pass,
  // every function that uses them.
  if (!group.GetDataText().empty()) {
    MemPrintf(source, "// Data Declarations for %s\n", symbol);
    MemPrintf(source, "%s\n", group.GetDataText().c_str());
  }
  if (!group.Generated().GetGeneratedDeclarations().empty()) {
    MemPrintf(source, "// Auto Declarations for %s\n", symbol);
    MemPrintf(source, "%s\n", group.Generated().GetGeneratedDeclarations().c_str());
  }
  const GroupTexts texts = TextsOf(group);
  // The conditions from here on mirror those in WriteBodies. A new kind of function needs the same
  // test in both places, or a declared function has no body.
  if (HasText(texts.init, texts.generatedInit)) MemPrintf(source, "FUNCTION VOID %s@ONINIT();\n", symbol);
  if (HasText(texts.record, texts.generatedRecord)) MemPrintf(source, "FUNCTION VOID %s@ONDATA();\n", symbol);
  if (HasText(texts.end, texts.generatedEnd)) MemPrintf(source, "FUNCTION VOID %s@ONFINISH();\n", symbol);
  if (!group.Access().GetInvisibleText().empty()) MemPrintf(source, "FUNCTION INT %s@ISINVISIBLE();\n", symbol);
  if (!group.Generated().AutoCondition().empty()) MemPrintf(source, "FUNCTION INT %s@AUTOGROUPCOND();\n", symbol);
  if (!group.GetConditionScript().empty()) MemPrintf(source, "FUNCTION INT %s@GROUPCOND();\n", symbol);

  for (const auto& owned : group.GetItemList()) {
    CPrintItem& item = *owned;
    if (!TakesPart(item)) continue;
    const CString& name = item.GetSymbol();
    const char* itemSymbol = name.c_str();
    // The lookup by name has to lead back to this very item. If two items are called "Preis", it
    // finds one of them and the other is reported; the writing continues.
    if (doc_.FindSymbol(name) != &item) dvclib::MacError(0, ("Symbol doppelt : " + name).c_str());
    // The type tests are separate ifs, not a chain, because one item can be several things at
    // once, for instance a font item and a data field.
    if (auto* font = dynamic_cast<CPrintFont*>(&item)) {
      if (!font->Look().GetBkColorText().empty()) MemPrintf(source, "FUNCTION INT %s@ONGETBKCOLOR();\n", itemSymbol);
      if (!font->Look().GetTextColorText().empty()) MemPrintf(source, "FUNCTION INT %s@ONGETFGCOLOR();\n", itemSymbol);
    }
    if (CPrintData* data = item.IsCPrintData()) {
      if (HasText(data->Binding().GetDataScript(), data->Binding().GetGeneratedData())) {
        MemPrintf(source, "FUNCTION VOID %s@ONDATA();\n", itemSymbol);
      }
      const CString& reference = data->Binding().GetReference();
      if (!reference.empty()) {
        // A reference is looked up in the document first, where it has to name a data field. A
        // name the document does not know is passed to CheckSymbol.
        if (CPrintItem* named = doc_.FindSymbol(reference)) {
          if (named->IsCPrintData() == nullptr) dvclib::MacError(0, ("Verweis kein Datenfeld : " + reference).c_str());
        } else {
          CheckSymbol(reference);
        }
      }
      const CString& coField = data->Settings().GetFunctionField();
      // Unlike the reference above, this field has to be in the document itself; there is no
      // second lookup.
      if (!coField.empty() && doc_.FindSymbol(coField) == nullptr) {
        dvclib::MacError(0, ("CoFeld Symbol nicht gefunden : " + coField).c_str());
      }
      if (auto* button = dynamic_cast<CPrintButton*>(data)) {
        if (!button->Options().GetClickScript().empty()) MemPrintf(source, "FUNCTION VOID %s@ONCLICKED();\n", itemSymbol);
      } else if (auto* combo = dynamic_cast<CPrintComboBox*>(data)) {
        if (!combo->Options().GetFillScript().empty()) MemPrintf(source, "FUNCTION STRING %s@ONFILL();\n", itemSymbol);
        if (!combo->Options().GetSelectScript().empty()) MemPrintf(source, "FUNCTION VOID %s@ONSELECT();\n", itemSymbol);
      } else if (auto* box = dynamic_cast<CPrintInfoBox*>(data)) {
        if (!box->Options().GetSelectScript().empty()) MemPrintf(source, "FUNCTION VOID %s@ONSELECT();\n", itemSymbol);
        if (!box->Options().GetClickScript().empty()) MemPrintf(source, "FUNCTION VOID %s@ONCLICKED();\n", itemSymbol);
      }
    }
    if (auto* column = dynamic_cast<CInfoField*>(&item)) {
      // Info columns have a binding of their own and are handled apart from the data fields. Their
      // reference has to name another column, or else pass CheckSymbol.
      if (HasText(column->Binding().GetDataScript(), column->Binding().GetGeneratedData())) {
        MemPrintf(source, "FUNCTION VOID %s@ONDATA();\n", itemSymbol);
      }
      const CString& reference = column->Binding().GetReference();
      if (!reference.empty()) {
        if (CPrintItem* named = doc_.FindSymbol(reference)) {
          if (dynamic_cast<CInfoField*>(named) == nullptr) {
            dvclib::MacError(0, ("Verweis kein InfoFeld : " + reference).c_str());
          }
        } else {
          CheckSymbol(reference);
        }
      }
    }
    // Needs no test for text: WriteBodies always has something to return, the dynamic assignment
    // or else the file name.
    if (dynamic_cast<CPrintBitmap*>(&item) != nullptr) MemPrintf(source, "FUNCTION STRING %s@BITMAPNAME();\n", itemSymbol);
    if (auto* text = dynamic_cast<CPrintTextEx*>(&item)) {
      if (!text->GetTextScript().empty()) MemPrintf(source, "FUNCTION STRING %s@ONTEXT();\n", itemSymbol);
    }
    if (!item.Access().GetInvisibleText().empty()) MemPrintf(source, "FUNCTION INT %s@ISINVISIBLE();\n", itemSymbol);
  }
}

void MorvDocGenerator::WriteBodies(CFormatMemFile& source, CPrintGroup& group) {
  const char* symbol = group.GetSymbol().c_str();
  const GroupTexts texts = TextsOf(group);
  if (HasText(texts.init, texts.generatedInit)) {
    // The user's text comes first and the generated one follows in the same function, so the
    // generated statements find what the user's statements have set. The same order holds for
    // ONDATA and ONFINISH.
    MemPrintf(source, "FUNCTION VOID %s@ONINIT()\n{\n%s%s\n};\n", symbol, texts.init.c_str(), texts.generatedInit.c_str());
  }
  if (HasText(texts.record, texts.generatedRecord)) {
    MemPrintf(source, "FUNCTION VOID %s@ONDATA()\n{\n%s%s\n};\n", symbol, texts.record.c_str(),
              texts.generatedRecord.c_str());
  }
  if (HasText(texts.end, texts.generatedEnd)) {
    MemPrintf(source, "FUNCTION VOID %s@ONFINISH()\n{\n%s%s\n};\n", symbol, texts.end.c_str(), texts.generatedEnd.c_str());
  }
  if (!group.Access().GetInvisibleText().empty()) {
    // The text is an expression and gets its RETURN here: the text "x > 5" becomes "RETURN x >
    // 5;". The scripts of ONINIT, by contrast, are whole statements.
    MemPrintf(source, "FUNCTION INT %s@ISINVISIBLE()\n{\nRETURN %s;};\n", symbol, group.Access().GetInvisibleText().c_str());
  }
  if (!group.Generated().AutoCondition().empty()) {
    MemPrintf(source, "FUNCTION INT %s@AUTOGROUPCOND()\n{\nRETURN %s;};\n", symbol, group.Generated().AutoCondition().c_str());
  }
  if (!group.GetConditionScript().empty()) {
    MemPrintf(source, "FUNCTION INT %s@GROUPCOND()\n{\nRETURN %s;};\n", symbol, group.GetConditionScript().c_str());
  } else if (!group.Generated().AutoCondition().empty()) {
    // Without a script of its own the group condition passes on the automatic one: for a group
    // "Kopf", Kopf@GROUPCOND returns Kopf@AUTOGROUPCOND(). With a script, the script decides, and
    // it may call the automatic condition itself.
    MemPrintf(source, "FUNCTION INT %s@GROUPCOND()\n{\nRETURN %s@AUTOGROUPCOND();};\n", symbol, symbol);
  }

  for (const auto& owned : group.GetItemList()) {
    CPrintItem& item = *owned;
    if (!TakesPart(item)) continue;
    const char* itemSymbol = item.GetSymbol().c_str();
    if (auto* picture = dynamic_cast<CPrintBitmap*>(&item)) {
      // The common head ends in RETURN and the branches complete it. A fixed file name is put in
      // quotes as a string; a dynamic assignment stays bare, so that it is evaluated when the
      // function runs.
      MemPrintf(source, "FUNCTION STRING %s@BITMAPNAME()\n{\nRETURN ", itemSymbol);
      if (picture->GetDynamicAssignment().empty()) {
        MemPrintf(source, "\"%s\";};\n", picture->GetFileName().c_str());
      } else {
        MemPrintf(source, "%s;};\n", picture->GetDynamicAssignment().c_str());
      }
    }
    if (auto* text = dynamic_cast<CPrintTextEx*>(&item)) {
      if (!text->GetTextScript().empty()) {
        // No RETURN is added, so the script has to return the text itself.
        MemPrintf(source, "FUNCTION STRING %s@ONTEXT()\n{\n%s\n}\n", itemSymbol, text->GetTextScript().c_str());
      }
    }
    if (!item.Access().GetInvisibleText().empty()) {
      MemPrintf(source, "FUNCTION INT %s@ISINVISIBLE()\n{\nRETURN %s;};\n", itemSymbol, item.Access().GetInvisibleText().c_str());
    }
    if (auto* font = dynamic_cast<CPrintFont*>(&item)) {
      if (!font->Look().GetBkColorText().empty()) {
        // A colour script is a list of statements too and has to return its value itself, unlike
        // the expression in ISINVISIBLE.
        MemPrintf(source, "FUNCTION INT %s@ONGETBKCOLOR()\n{\n%s\n};\n", itemSymbol, font->Look().GetBkColorText().c_str());
      }
      if (!font->Look().GetTextColorText().empty()) {
        MemPrintf(source, "FUNCTION INT %s@ONGETFGCOLOR()\n{\n%s\n};\n", itemSymbol, font->Look().GetTextColorText().c_str());
      }
    }
    if (CPrintData* data = item.IsCPrintData()) {
      if (HasText(data->Binding().GetDataScript(), data->Binding().GetGeneratedData())) {
        // One ONDATA per data field, again with the user's script ahead of the generated text.
        MemPrintf(source, "FUNCTION VOID %s@ONDATA()\n{\n%s%s\n};\n", itemSymbol, data->Binding().GetDataScript().c_str(),
                  data->Binding().GetGeneratedData().c_str());
      }
      // Here the tests do form a chain, in the same order as in WritePrototypes, so a field gets
      // the functions of the first type that fits.
      if (auto* button = dynamic_cast<CPrintButton*>(data)) {
        if (!button->Options().GetClickScript().empty()) {
          MemPrintf(source, "FUNCTION VOID %s@ONCLICKED()\n{\n%s\n};\n", itemSymbol, button->Options().GetClickScript().c_str());
        }
      } else if (auto* combo = dynamic_cast<CPrintComboBox*>(data)) {
        if (!combo->Options().GetFillScript().empty()) {
          // The fill script returns a string and brings its own RETURN, whereas ONSELECT below is
          // VOID and needs none.
          MemPrintf(source, "FUNCTION STRING %s@ONFILL()\n{\n%s\n};\n", itemSymbol, combo->Options().GetFillScript().c_str());
        }
        if (!combo->Options().GetSelectScript().empty()) {
          MemPrintf(source, "FUNCTION VOID %s@ONSELECT()\n{\n%s\n};\n", itemSymbol, combo->Options().GetSelectScript().c_str());
        }
      } else if (auto* box = dynamic_cast<CPrintInfoBox*>(data)) {
        if (!box->Options().GetSelectScript().empty()) {
          MemPrintf(source, "FUNCTION VOID %s@ONSELECT()\n{\n%s\n};\n", itemSymbol, box->Options().GetSelectScript().c_str());
        }
        if (!box->Options().GetClickScript().empty()) {
          MemPrintf(source, "FUNCTION VOID %s@ONCLICKED()\n{\n%s\n};\n", itemSymbol, box->Options().GetClickScript().c_str());
        }
      }
    }
    if (auto* column = dynamic_cast<CInfoField*>(&item)) {
      // The same test as for the column's prototype, so a column without any data text gets
      // neither.
      if (HasText(column->Binding().GetDataScript(), column->Binding().GetGeneratedData())) {
        MemPrintf(source, "FUNCTION VOID %s@ONDATA()\n{\n%s%s\n};\n", itemSymbol, column->Binding().GetDataScript().c_str(),
                  column->Binding().GetGeneratedData().c_str());
      }
    }
  }
}
