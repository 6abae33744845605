// A proxy over the application's style whose standardIcon returns an icon engine that
// asks the style for the real icon on first use and forwards everything to it.
#include "platform/window/deferred_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <optional>

namespace qvtwin {

namespace {

// What the style needs to make the icon later: which one, the option's copy (its layout
// direction picks the arrow's side) and the widget while it lives.
class DeferredStandardIcon final : public QIconEngine {
 public:
  DeferredStandardIcon(const QStyle& style, QStyle::StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget)
      : style_(const_cast<QStyle*>(&style)), which_(which), widget_(const_cast<QWidget*>(widget)) {
    if (option != nullptr) option_ = *option;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Real().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  // The caller's icon scales for the device pixel ratio; the real one must not again.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Real().availableSizes(mode, state);
  }
  bool isNull() override { return Real().isNull(); }
  QString iconName() override { return Real().name(); }
  QString key() const override { return QStringLiteral("qvtwin::DeferredStandardIcon"); }
  QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

 private:
  DeferredStandardIcon(const DeferredStandardIcon&) = default;

  QIcon& Real() {
    if (!real_) {
      // The style goes with the application; an icon that outlives it is empty.
      real_ = style_ == nullptr ? QIcon()
                                : style_->standardIcon(which_, option_ ? &*option_ : nullptr, widget_.data());
    }
    return *real_;
  }

  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  std::optional<QStyleOption> option_;
  QPointer<QWidget> widget_;
  std::optional<QIcon> real_;
};

class DeferringStyle final : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    return QIcon(new DeferredStandardIcon(*baseStyle(), which, option, widget));
  }
};

}  // namespace

void DeferStandardIcons() {
  // Asking for the style would make the default one only to replace it: the application
  // carries a mark instead.
  constexpr char kMark[] = "qvtwin.deferredStandardIcons";
  if (qApp->property(kMark).toBool()) return;
  qApp->setProperty(kMark, true);
  QApplication::setStyle(new DeferringStyle);
}

}  // namespace qvtwin
