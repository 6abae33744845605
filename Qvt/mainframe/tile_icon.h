// The frame's own small pictures: a coloured 16 by 16 tile with a letter, for the pane's
// tree and the tool bar.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

QIcon TileIcon(const QColor& colour, const QString& letter);
