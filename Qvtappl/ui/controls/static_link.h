// CHyperlink and CStaticLink: a link target, and a static text that works as a link to
// it. Only addresses are ever opened (http://, https://, mailto:), through the desktop's
// opener; a text that names a program or a file is not a link, whoever wrote it. A click
// tries the target, then the control's own text, then the string with the control's
// number; when none is an address that opens, the control beeps once and from then on is
// plain text. Qt header; GUI thread only; texts are 1252 bytes.
#pragma once

#include <QColor>
#include <QLabel>
#include <functional>
#include <string>

#include "Qvtappl/ui/export.h"

class QVTAPPL_UI_API CHyperlink {
 public:
  CHyperlink() = default;
  CHyperlink(const std::string& target) : target_(target) {}  // NOLINT: a text converts
  CHyperlink& operator=(const std::string& target) {
    target_ = target;
    return *this;
  }
  operator const std::string&() const { return target_; }

  // True for the addresses a link may open.
  static bool IsAddress(const std::string& target);
  // Opens the target when it is an address; false when it is empty, no address, or the
  // opener failed.
  bool Navigate() const;

  // Tests put a fake in place of the desktop's opener (null restores it). Returns the
  // opener set before.
  using Opener = std::function<bool(const std::string& address_utf8)>;
  static Opener SetOpener(Opener opener);

 private:
  std::string target_;
};

class QVTAPPL_UI_API CStaticLink : public QLabel {
 public:
  static const QColor g_colorUnvisited;  // blue
  static const QColor g_colorVisited;    // purple

  // delete_on_destroy: the link is owned by the window it joins (Qt deletes children with
  // their parent); otherwise its owner keeps it as a member. Either way it goes with the
  // window.
  explicit CStaticLink(const std::string& target = "", bool delete_on_destroy = false);

  // Takes the place of the static text with that id inside parent (its text, font,
  // alignment, geometry and place in a layout), with target as the link target. False
  // when parent has no label with that id.
  bool SubclassDlgItem(int id, QWidget* parent, const std::string& target = "");
  void SetNoLink(bool no_link);
  bool NoLink() const { return no_link_; }
  const CHyperlink& Link() const { return link_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ApplyLook();

  CHyperlink link_;
  QColor color_ = g_colorUnvisited;
  bool no_link_ = false;
};
