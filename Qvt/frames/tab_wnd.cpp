/*
 * Writes each tab's digit into its label and later finds the tab by reading that digit back from
 * the text, so the label format and its parser must change together.
 */
#include "Qvt/frames/tab_wnd.h"

#include <string>

#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

CString TabText(int digit, const CString& name) {
  return "&" + std::to_string(digit) + "-" + name;
}

// The digit after "&" of a label, -1 when it has none.
int HotDigit(const QString& label) {
  // The first "&" is the one TabText puts in front, so an "&" inside the name does not matter.
  const qsizetype amp = label.indexOf('&');
  if (amp < 0 || amp + 1 >= label.size() || !label[amp + 1].isDigit()) return -1;
  return label[amp + 1].digitValue();
}

}  // namespace

std::vector<TabLabel> BuildTabLabels(const std::vector<TabEntry>& jobs,
                                     const std::vector<TabEntry>& extras) {
  std::vector<TabLabel> labels;
  bool maintenance_tab = false;
  for (const TabEntry& job : jobs) {
    // Jobs 1, 10 and 20 all give 0 and share the one maintenance tab; job 12 gives 2, as job 2
    // does.
    const int digit = job.number == 1 ? 0 : job.number % 10;
    if (digit == 0) {
      if (maintenance_tab) continue;
      maintenance_tab = true;
      labels.push_back({TabText(0, "Verwaltung"), false});
    } else {
      labels.push_back({TabText(digit, job.name), false});
    }
  }
  for (const TabEntry& extra : extras)
    labels.push_back({TabText(extra.number % 10, extra.name), true});
  return labels;
}

QVTTabWnd::QVTTabWnd(QWidget* parent) : QTabBar(parent) {
  qvtwin::SetControlId(this, kControlId);
}

void QVTTabWnd::SetLabels(const std::vector<TabLabel>& labels) {
  while (count() > 0) removeTab(0);
  for (const TabLabel& label : labels) addTab(qvtwin::ToQString(label.text));
}

int QVTTabWnd::FindTabNumber(int digit) const {
  for (int i = 0; i < count(); ++i)
    if (HotDigit(tabText(i)) == digit) return i;
  return -1;
}

bool QVTTabWnd::SelectTabByNumber(int digit) {
  const int index = FindTabNumber(digit);
  if (index < 0) return false;
  // Qt emits currentChanged only if the index changes; the answer is true either way.
  setCurrentIndex(index);
  return true;
}

int QVTTabWnd::GetCurTabNumber() const {
  return currentIndex() < 0 ? -1 : HotDigit(tabText(currentIndex()));
}
