// For test programs with windows (library qvtwindow_testing): one QApplication for the
// whole program, created on the thread that runs the tests, on Qt's offscreen platform
// unless QT_QPA_PLATFORM says otherwise, with the fixed test font (DejaVu Sans) so that
// measured sizes are stable and the user's language (German) as programs install it; and the folder where tests leave screenshots for a person to
// look at.
#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <string>

namespace qvtwin::testing {

QApplication* EnsureGuiApplication();

// Renders a widget to "<build>/screenshots/<name>.png", a window under a title bar that
// shows its caption, and returns the widget's own image (without the bar).
QImage SaveScreenshot(QWidget& widget, const std::string& name);

// True when the image has at least two different pixel values (something was drawn).
bool HasContent(const QImage& image);

}  // namespace qvtwin::testing
