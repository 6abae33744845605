// The "Ändern" button of the data pages: opens the modal field chooser over the page's
// tables and hands the chosen field back to the page.
#pragma once

#include <QPushButton>
#include <vector>

#include "Morv/ui/design_dialogs.h"

namespace morvpages {

// tables is read when the button is clicked; the page owns it and the button.
QPushButton* NewFieldChooserButton(QWidget* page, const std::vector<morvui::FieldTable>& tables,
                                   morvui::FieldCallback chosen);

}  // namespace morvpages
