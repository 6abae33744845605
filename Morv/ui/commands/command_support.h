// Small helpers the canvas commands share: messages through the view's hook and file
// names for the Qt-free readers and writers.
#pragma once

#include <QFile>
#include <QString>
#include <string>

#include "Morv/ui/morv_view.h"
#include "platform/window/text.h"

namespace morvui {

inline void ShowText(CMorvView& view, const QString& text) {
  if (view.showMessage) view.showMessage(qvtwin::FromQString(text));
}

// The path as the system's file functions take it.
inline std::string SystemFileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace morvui
