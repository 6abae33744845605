// Help ids of a mask from the help table, through the installation's script program
// "HELPIDS.DX". The program is taken from the main folder only, so that a program of the
// same name elsewhere on the search path is never run by the designer.
#include <memory>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/command_arguments.h"
#include "Dvrun/host/mac_macro.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/text/codepage.h"

namespace {

// Addresses of the four functions looked up by name; 0 means the program has no function of that
// name, which GenerateHelpIDs tests before it calls one.
struct HelpFunctions {
  SAddr open = 0;
  SAddr close = 0;
  SAddr id = 0;
  SAddr idText = 0;
};

// Looks the key up: an id of 1 or more and a non-empty HTML id are taken.
template <typename SetId, typename SetText>
void LookUp(dvrun::MacMacro& program, const HelpFunctions& functions, const CString& key, SetId setId,
            SetText setText) {
  // The key goes into argument 2 before either call, so the number and the HTML id are asked for
  // the same key.
  dvrun::SetCmdArg(2, key.c_str());
  const std::int32_t id = program.ExecAt(functions.id)->integer;
  // A result below 1 or an empty text never reaches its setter, so the value already stored in the
  // document stays.
  if (id >= 1) setId(id);
  const SString text = program.ExecAtS(functions.idText);
  if (text.Len() > 0) setText(CString(text.GetData()));
}

}  // namespace

// Loads the program, opens the table, looks up the mask and then its bound items, and closes the
// table. A caught QVTError is shown to the user and answered with false; the document is marked
// modified only after a complete pass.
bool CMorvDoc::GenerateHelpIDs(bool update) {
  const std::string programPath = std::string(QVTMainPath().GetData()) + "HELPIDS.DX";
  std::unique_ptr<dvrun::MacMacro> program;
  try {
    program = std::make_unique<dvrun::MacMacro>(SString(programPath.c_str()), std::nullopt, nullptr);
  } catch (const QVTError& error) {
    app_.Ui().ShowError(CString(error.ErrorText().GetData()));
    return false;
  }
  HelpFunctions functions{program->FindFunction("OpenIDTable"), program->FindFunction("CloseIDTable"),
                          program->FindFunction("GetHelpID"), program->FindFunction("GetHelpIDS")};
  if (functions.open == 0 || functions.close == 0 || functions.id == 0 || functions.idText == 0) {
    app_.Ui().ShowError("Makrofunktion nicht gefunden");
    return false;
  }
  const CString& table = app_.Project().HelpIds();
  try {
    // Arguments 1 and 4 must be in place before the open call; the lookups that follow replace
    // only argument 2.
    dvrun::SetCmdArg(1, table.c_str());
    dvrun::SetCmdArg(4, update ? "1" : "0");
    if (program->ExecAt(functions.open)->integer != 1) {
      app_.Ui().ShowError(platform::FromUtf8(platform::CodePage::k1252, "Kann Hilfetabelle in \"") + table +
                          platform::FromUtf8(platform::CodePage::k1252, "\" nicht öffnen"));
      return false;
    }
    if (QVTBaseApp* app = GetApp()) {
      QVTMask* main = app->Files().MaskAt(1);
      // The mask's own ids are stored under the table name of the application's mask 1. Without an
      // application, mask or table name this step is skipped and the items are still looked up.
      if (main != nullptr && !main->GetTableName().empty()) {
        LookUp(
            *program, functions, main->GetTableName(), [&](std::int32_t id) { Properties().SetHelpId(id); },
            [&](const CString& text) { Properties().SetHtmlHelpId(text); });
      }
    }
    for (const auto& group : GetGroups()) {
      for (const auto& item : group->GetItemList()) {
        CPrintData* data = item->IsCPrintData();
        // The field reference is the key, so texts, frames and unbound fields have nothing to look
        // up.
        if (data == nullptr || data->Binding().GetReference().empty()) continue;
        LookUp(
            *program, functions, data->Binding().GetReference(), [&](std::int32_t id) { data->Help().SetHelpId(id); },
            [&](const CString& text) { data->Help().SetHtmlHelpId(text); });
      }
    }
    program->ExecAt(functions.close);
  } catch (const QVTError& error) {
    app_.Ui().ShowError(CString(error.ErrorText().GetData()));
    return false;
  }
  MarkModified();
  return true;
}
