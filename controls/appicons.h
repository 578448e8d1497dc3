#pragma once

#include <QIcon>
#include <QVector>

// The program's icon (window, about box), in the sizes drawn for it.
QIcon WindowIcon();

// The tray icon's animation frames, 16x16; the first is the resting icon.
QVector<QIcon> TrayFrames();
