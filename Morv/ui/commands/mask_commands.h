// The mask view's commands: a data item turned into another input kind (32831 to
// 32836), and the master-data form ("Stammblatt") made from a mask's screen pages
// (32841). Qt header; GUI thread only.
#pragma once

#include <functional>

#include <string>

#include "Qvtappl/tools/tools_string.h"

class CMorvDoc;

namespace morvui {

class CMorvView;

enum class InputKind {
  kEdit,      // 32831 "in Eingabefeld"
  kData,      // 32832 "in Datenfeld"
  kComboBox,  // 32833 "in Combobox"
  kInfoBox,   // 32834 "in Infobox"
  kButton,    // 32835 "in Button"
  kDateBox,   // 32836 "in Datumsfeld"
};

// Replaces the first selected object, when it is a data item, by an item of the kind
// built from it (symbol, field, position, format and scripts carried over), at its
// place in its group. False when the first selected object is no data item.
bool ConvertFirstSelected(CMorvView& view, InputKind kind);

// Replaces every group of the form by copies of the mask's screen pages and its end
// group: data items (input kinds included) as plain data items, fixed texts as texts,
// nothing else; positions scaled by the ratio of the form's character width and line
// height to the mask's. The form takes the mask's global declarations and hook source.
void CopyScreenPages(CMorvDoc& mask, CMorvView& formView);

// The registration text of the master-data form of a mask with that short name.
CString MasterSheetRegistration(const CString& shortName);

// 32841 after the new form has been opened in formView: the form takes the mask's short
// name, its screen pages, the path formFolder + short name + ".fr" and the registration;
// then it is generated, registered and saved. False, with "Kein Dateiname in diesem
// Dokument" shown and the form unchanged, when the mask has no short name; false too
// when saving fails (reported by the save). A form of that name in the folder (in any
// letter case) is designed work: it is replaced only when mayReplace, asked with its
// path, answers true; without mayReplace, or on false, nothing is written and the
// answer is false.
bool CreateMasterSheet(CMorvDoc& mask, CMorvView& formView, const std::string& formFolder,
                       const std::function<bool(const std::string& path)>& mayReplace = {});
// The question before a generated form replaces an existing one.
CString ReplaceFormQuestion(const std::string& path);

}  // namespace morvui
