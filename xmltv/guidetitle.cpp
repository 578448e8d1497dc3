/*
 * Delegates title keys to NameKey, so titles and names fold alike.
 */
#include "guidetitle.h"

#include "channelmatch.h"

QString GuideTitleKey(const QString& title)
{
    return NameKey(title);
}

bool SameGuideTitle(const QString& a, const QString& b)
{
    return GuideTitleKey(a) == GuideTitleKey(b);
}
