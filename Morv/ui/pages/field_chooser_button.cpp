/*
 * Builds a button whose click runs the field chooser modally; the handler refers to tables without
 * copying them, so the vector must stay in place as long as the page can be clicked.
 */
#include "Morv/ui/pages/field_chooser_button.h"

#include <utility>

namespace morvpages {

QPushButton* NewFieldChooserButton(QWidget* page, const std::vector<morvui::FieldTable>& tables,
                                   morvui::FieldCallback chosen) {
  auto* button = new QPushButton(QStringLiteral("Ändern"), page);
  button->setObjectName(QStringLiteral("chooseField"));
  QObject::connect(button, &QPushButton::clicked, page, [page, &tables, chosen = std::move(chosen)] {
    morvui::CFieldSelect chooser(page, tables, chosen, true);
    chooser.DoModal();
  });
  return button;
}

}  // namespace morvpages
