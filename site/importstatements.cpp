/*
 * Builds the SQL text that removes and adds rows of the tv table; nothing is executed here.
 */
#include "importstatements.h"

#include "strgeneralutils.h"
#include "weekdaynames.h"

namespace {

QString q(const QString& text)
{
    return QuotedWith(text, QStringLiteral("'"));
}

QString timeLiteral(const QString& text)
{
    return QuotedWith(text, QStringLiteral("#"));
}

} // namespace

QString ImportDeleteStatement(const QString& programa, const QString& canal, const QString& duracao)
{
    // The stored duration is trimmed before comparing but the argument is not, so duracao must
    // come without surrounding blanks to match.
    return QStringLiteral("delete from tv where programa=") + q(programa) + QStringLiteral(" and canal=") +
           q(canal) + QStringLiteral("and trim(duracao)=") + q(duracao);
}

QString ImportInsertStatement(const QString& programa, const QString& modofalar, const QString& canal,
                              const QString& hora, int weekday, const QString& duracao)
{
    // One weekday fills both day columns, so number and name agree. It must be a valid index into
    // WeekdayNames: the cast turns a negative into a huge one.
    return QStringLiteral("insert into tv (programa,modofalar,canal,hora,diasemana,diasemanastr,duracao) values (") +
           q(programa) + QLatin1Char(',') + q(modofalar) + QLatin1Char(',') + q(canal) + QLatin1Char(',') +
           timeLiteral(hora) + QLatin1Char(',') + q(QString::number(weekday)) + QLatin1Char(',') +
           q(WeekdayNames[std::size_t(weekday)]) + QLatin1Char(',') + timeLiteral(duracao) + QLatin1Char(')');
}
