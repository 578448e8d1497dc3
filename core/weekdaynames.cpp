#include "weekdaynames.h"

#include <array>

QString WeekdayName(int weekday)
{
    static const std::array<QString, 8> names = {
        QString(),
        QStringLiteral("domingo"),
        QStringLiteral("segunda"),
        QStringLiteral("terça"),
        QStringLiteral("quarta"),
        QStringLiteral("quinta"),
        QStringLiteral("sexta"),
        QStringLiteral("sábado"),
    };
    return weekday >= 1 && weekday <= 7 ? names[std::size_t(weekday)] : QString();
}
