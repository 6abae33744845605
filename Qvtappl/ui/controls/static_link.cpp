// CStaticLink and CHyperlink. The address check sits in Navigate, the one door to the
// opener, so no caller can hand it a program name.
#include "Qvtappl/ui/controls/static_link.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>

#include "platform/base/hook_registry.h"
#include "platform/processes/process.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace {

// Empty: the desktop's opener.
struct LinkOpenerHook {
  using Value = CHyperlink::Opener;
  static constexpr char kName[] = "qvtappl.link_opener";
};

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool CHyperlink::IsAddress(const std::string& target) {
  for (const std::string_view scheme : {"http://", "https://", "mailto:"}) {
    if (StartsWithNoCase(target, scheme) && target.size() > scheme.size()) {
      // One word: a blank or control character would make the opener see more.
      for (const char c : target)
        if (static_cast<unsigned char>(c) <= ' ') return false;
      return true;
    }
  }
  return false;
}

CHyperlink::Opener CHyperlink::SetOpener(Opener opener) {
  return platform::ProgramHooks().Install<LinkOpenerHook>(std::move(opener));
}

bool CHyperlink::Navigate() const {
  if (!IsAddress(target_)) return false;
  // The opener expects UTF-8, while the target is held as 1252 bytes.
  const std::string address = qvtwin::ToQString(target_).toStdString();
  const Opener opener = platform::ProgramHooks().Get<LinkOpenerHook>();
  return opener ? opener(address) : platform::OpenDocument(address);
}

const QColor CStaticLink::g_colorUnvisited(0, 0, 255);
const QColor CStaticLink::g_colorVisited(128, 0, 128);

CStaticLink::CStaticLink(const std::string& target, bool /*delete_on_destroy*/) : link_(target) {
  ApplyLook();
}

bool CStaticLink::SubclassDlgItem(int id, QWidget* parent, const std::string& target) {
  auto* label = qvtwin::FindControlAs<QLabel>(parent, id);
  // After an earlier call this control carries the id itself; without the second test it would
  // copy from and then delete itself.
  if (label == nullptr || label == this) return false;
  if (!target.empty()) link_ = target;
  // The label may sit in a nested container, so its direct parent is used, not the window
  // searched.
  QWidget* holder = label->parentWidget();
  setParent(holder);
  setText(label->text());
  setFont(label->font());
  setAlignment(label->alignment());
  setGeometry(label->geometry());
  qvtwin::SetControlId(this, id);
  // The swap must come before the delete, while the label still holds its place in the layout.
  if (holder != nullptr && holder->layout() != nullptr) holder->layout()->replaceWidget(label, this);
  delete label;
  // The copied font replaced the underline, so the look is applied again; show is needed because
  // setParent hides a widget.
  ApplyLook();
  show();
  return true;
}

void CStaticLink::SetNoLink(bool no_link) {
  no_link_ = no_link;
  ApplyLook();
}

void CStaticLink::ApplyLook() {
  QFont look = font();
  look.setUnderline(!no_link_);
  setFont(look);
  QPalette colors = palette();
  colors.setColor(QPalette::WindowText,
                  no_link_ ? QApplication::palette().color(QPalette::WindowText) : color_);
  setPalette(colors);
  setCursor(no_link_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
  update();
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (no_link_ || event->button() != Qt::LeftButton) return;
  // Tried in this order until one opens. An entry that is no address simply fails in Navigate, and
  // the next gets its turn.
  const std::string candidates[] = {link_, qvtwin::FromQString(text()),
                                    qvtwin::LoadStringResource(qvtwin::ControlId(this))};
  for (const std::string& candidate : candidates) {
    if (CHyperlink(candidate).Navigate()) {
      color_ = g_colorVisited;
      ApplyLook();
      return;
    }
  }
  qvtwin::Beep();
  // Later clicks now return early, without a beep. SetNoLink(false) brings the link back in the
  // colour kept in color_.
  SetNoLink(true);
}
