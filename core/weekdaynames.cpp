#include "weekdaynames.h"

const std::array<QString, 8> WeekdayNames = {
    QString(),
    QStringLiteral("domingo"),
    QStringLiteral("segunda"),
    QStringLiteral("terça"),
    QStringLiteral("quarta"),
    QStringLiteral("quinta"),
    QStringLiteral("sexta"),
    QStringLiteral("sábado"),
};
