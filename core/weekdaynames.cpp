/*
 * Supplies the weekday words and joins those of given weekday numbers into one phrase.
 */
#include "weekdaynames.h"

#include <QStringList>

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

QString WeekdayNameList(const QList<int>& weekdays)
{
    QStringList words;
    // at() throws std::out_of_range outside 0 to 7; 0 adds an empty word.
    for (int weekday : weekdays)
        words << WeekdayNames.at(std::size_t(weekday));
    return words.join(QStringLiteral(", "));
}
