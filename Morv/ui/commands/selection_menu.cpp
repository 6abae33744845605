/*
 * Builds the canvas's popup menu for the present selection and ties the menu and the command keys
 * to a view. Each context-menu request builds a new menu, because the enabled states are worked
 * out once while building. A chosen entry runs its command on the view, asking first through a
 * RunDialog where a value is needed. The keys reach the same copy, cut and type check commands
 * without the menu, and leave search, next hit and test generation to hooks. The stored callbacks
 * hold the view by reference, so they may not be run after it is gone.
 */
#include "Morv/ui/commands/selection_menu.h"

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <cstdlib>
#include <string>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/ui/commands/clipboard_commands.h"
#include "Morv/ui/commands/mask_commands.h"
#include "Morv/ui/commands/selection_commands.h"
#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/morv_view.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace morvui {
namespace {

// An empty run means the dialog's own modal loop; a caller that passes one can answer the dialog
// without showing it.
bool Ask(const RunDialog& run, qvtwin::Dialog& dialog) {
  return run ? run(dialog) : dialog.DoModal() == qvtwin::kIdOk;
}

// A level prompt: the entered text read as a decimal number, as atoi reads it.
bool AskLevel(const RunDialog& run, QWidget* parent, const char* prompt, std::int32_t* level) {
  // On cancel the level is left untouched. Text without a leading number gives 0, and "12abc"
  // gives 12.
  CGetPropValueDlg dialog(prompt, parent);
  if (!Ask(run, dialog)) return false;
  *level = std::atoi(dialog.Value().c_str());
  return true;
}

// One entry of the conversion submenu; the command number becomes the action's object name.
struct ConvertEntry {
  const char* text;
  int command;
  InputKind kind;
};
// One row for each InputKind. A new kind needs a row here as well as a case in Converted.
constexpr ConvertEntry kConvertEntries[] = {
    {"in Eingabefeld", 32831, InputKind::kEdit},     {"in Datenfeld", 32832, InputKind::kData},
    {"in Combobox", 32833, InputKind::kComboBox},    {"in Infobox", 32834, InputKind::kInfoBox},
    {"in Button", 32835, InputKind::kButton},        {"in Datumsfeld", 32836, InputKind::kDateBox},
};

}  // namespace

// The menu is a child of the view and is also held by the returned pointer, so it must be released
// before the view is destroyed. Its enabled states describe the selection at this moment and do
// not follow later changes.
std::unique_ptr<QMenu> MakeSelectionMenu(CMorvView& view, RunDialog run) {
  auto menu = std::make_unique<QMenu>(QString::fromUtf8("Selection"), &view);
  const std::size_t selected = view.Canvas().Selection().size();
  // The label is a single-byte text, hence the conversion and the escapes such as \xF6 in the
  // calls below. The command number as object name lets an entry be found without its label.
  const auto add = [&menu](const char* text1252, int command, bool enabled, std::function<void()> action) {
    QAction* item = menu->addAction(qvtwin::ToQString(text1252), std::move(action));
    item->setObjectName(QString::number(command));
    item->setEnabled(enabled);
  };
  add("&Ausschneiden", 57635, selected > 0, [&view] { CutSelection(view); });
  add("&Kopieren", 57634, selected > 0, [&view] { CopySelection(view); });
  add("Am &Raster ausrichten", 32789, view.Doc().IsGridShown(), [&view] { AlignSelectionToGrid(view); });
  add("&L\xF6schen", 32790, true, [&view] { view.DeleteSelection(); });
  add("&Zeichensatz anpassen", 32800, selected > 0, [&view] { AdjustCharacterSet(view); });
  // run is captured by value because the action is triggered after this function has returned. A
  // cancelled dialog changes nothing.
  add("Bedingung setzen", 32873, selected > 0, [&view, run] {
    CSetIfDefDlg dialog(&view);
    if (Ask(run, dialog)) SetCondition(view, CString(dialog.Value().c_str()));
  });
  add("Typname setzen", 32887, selected > 0, [&view, run] {
    CSetDefTypeDlg dialog(&view);
    if (Ask(run, dialog)) SetTypeName(view, CString(dialog.Value().c_str()));
  });
  add("Anzeigeebene setzen", 242, selected > 0, [&view, run] {
    std::int32_t level = 0;
    if (AskLevel(run, &view, "Anzeigeebene setzen", &level)) SetDisplayLevel(view, level);
  });
  // The label asks for the change level, and the change level is what it sets.
  add("\xC4nderungsebene setzen", 243, selected > 0, [&view, run] {
    std::int32_t level = 0;
    if (AskLevel(run, &view, "\xC4nderungsebene setzen", &level)) SetChangeLevel(view, level);
  });
  CPrintItem* first = selected > 0 ? view.Canvas().Selection().front() : nullptr;
  // The count is tested first, since first is null when nothing is selected.
  const bool oneData = selected == 1 && first->IsCPrintData() != nullptr;
  add("&Summe bilden", 32807, oneData, [&view] { StartSumField(view); });
  add("E&xport", 32815, selected > 0, [&view] { ExportCommand(view); });
  // Only a mask converts its items; in a form the entries stay disabled.
  QMenu* convert = menu->addMenu(qvtwin::ToQString("Konvertieren"));
  // The first selected object alone decides, because ConvertFirstSelected converts only that one.
  const bool convertible = view.Canvas().IsMask() && first != nullptr && first->IsCPrintData() != nullptr;
  for (const auto& entry : kConvertEntries) {
    const auto& [text, command, kind] = entry;
    // The clang of the sanitizer build refuses to capture a structured binding: capture a copy.
    const auto to = kind;
    QAction* item = convert->addAction(qvtwin::ToQString(text), [&view, to] { ConvertFirstSelected(view, to); });
    item->setObjectName(QString::number(command));
    item->setEnabled(convertible);
  }
  // The selection is read again when the entry is triggered, as it may have changed since the menu
  // was built.
  add("&Eigenschaften", 32795, selected == 1, [&view] {
    if (view.openProperties && view.Canvas().Selection().size() == 1)
      view.openProperties(view.Canvas().Selection().front());
  });
  return menu;
}

void ConnectSelectionMenu(CMorvView& view, RunDialog run, std::function<QAction*(QMenu& menu, QPoint global)> exec) {
  // Replaces a handler set earlier. run and exec are moved into the stored function and live as
  // long as it does.
  view.openSelectionMenu = [&view, run = std::move(run), exec = std::move(exec)](QPoint global) {
    std::unique_ptr<QMenu> menu = MakeSelectionMenu(view, run);
    QAction* chosen = exec ? exec(*menu, global) : menu->exec(global);
    // QMenu::exec triggers the chosen action itself, so triggering it here too would run the
    // command twice. Only a supplied exec leaves that step to this line.
    if (exec && chosen != nullptr && chosen->isEnabled()) chosen->trigger();
  };
}

// Meant to be called once for a view: a second call would create a second shortcut for each key,
// and Qt then reports the key as ambiguous instead of activating either.
void ConnectCanvasKeys(CMorvView& view, CanvasKeyHooks hooks) {
  const auto bind = [&view](std::initializer_list<QKeySequence> keys, std::function<void()> action) {
    for (const QKeySequence& key : keys) {
      // The view is the parent and deletes the shortcuts. Each key of a list gets its own shortcut
      // and its own copy of the action.
      auto* shortcut = new QShortcut(key, &view);
      shortcut->setContext(Qt::WidgetWithChildrenShortcut);
      QObject::connect(shortcut, &QShortcut::activated, &view, action);
    }
  };
  bind({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}, [&view] {
    // A key has no disabled state as a menu entry has, so the selection is tested when it is
    // pressed.
    if (!view.Canvas().Selection().empty()) CopySelection(view);
  });
  bind({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}, [&view] {
    if (!view.Canvas().Selection().empty()) CutSelection(view);
  });
  bind({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}, [&view] {
    if (CanPaste()) PasteFromClipboard(view);
  });
  bind({QKeySequence(Qt::CTRL | Qt::Key_D)}, [&view] { CheckDataTypes(view); });
  // The hook is copied into the action because hooks is gone once this function returns; a missing
  // hook makes the key do nothing.
  bind({QKeySequence(Qt::CTRL | Qt::Key_F)}, [search = hooks.search] {
    if (search) search();
  });
  bind({QKeySequence(Qt::Key_F3)}, [&view, next = hooks.nextHit] {
    if (next && !view.Doc().SearchHits().empty()) next();
  });
  bind({QKeySequence(Qt::CTRL | Qt::Key_T)}, [&view, generate = hooks.testGenerate] {
    // The check may correct lengths and types, so it runs before the generation. Its result is not
    // used: generation follows even when errors were reported.
    CheckDataTypes(view);
    if (generate) {
      generate();
    } else {
      view.Doc().Generate();
    }
  });
}

}  // namespace morvui
