#include "appicons.h"

#include <QString>

// The resource lives in a static library: registering it from here makes every program that asks for an icon
// link it in as well.
static void InitIconResource()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(registered);
}

QIcon WindowIcon()
{
    InitIconResource();
    QIcon icon;
    icon.addFile(u":/icons/tv32.png"_qs);
    icon.addFile(u":/icons/tv48.png"_qs);
    icon.addFile(u":/icons/tv128.png"_qs);
    return icon;
}

QVector<QIcon> TrayFrames()
{
    InitIconResource();
    return {QIcon(u":/icons/tray1.png"_qs), QIcon(u":/icons/tray2.png"_qs)};
}
