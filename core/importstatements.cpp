/*
 * Builds the SQL text with which an import replaces airings; nothing is executed here. A weekday's
 * delete has to run before its inserts, or it would also remove the new rows that match it.
 */
#include "importstatements.h"

#include "strgeneralutils.h"
#include "weekdaynames.h"

void RequireProgramName(const QString& programa)
{
    if (programa.trimmed().isEmpty())
        throw ProgramNameError(QStringLiteral("O programa não tem nome: informe o nome do programa antes de "
                                              "inserir os horários"));
}

QString ImportWeekdayDeleteStatement(const QString& programa, const QString& canal, const QString& duracao,
                                     int weekday)
{
    // Trimming the stored column lets a duration saved with blanks around it still match; weekday
    // 2 ends the text with "diasemana=2".
    return QStringLiteral("delete from tv where programa=") + TextLiteral(programa) +
           QStringLiteral(" and canal=") + TextLiteral(canal) + QStringLiteral(" and trim(duracao)=") +
           TextLiteral(duracao) + QStringLiteral(" and diasemana=") + QString::number(weekday);
}

QString ImportInsertStatement(const QString& programa, const QString& modofalar, const QString& canal,
                              const QString& hora, int weekday, const QString& duracao)
{
    RequireProgramName(programa);
    // The weekday is also the subscript into WeekdayNames, so it must be in range on arrival.
    return QStringLiteral(
               "insert into tv (programa,modofalar,canal,hora,diasemana,diasemanastr,duracao) values (") +
           TextLiteral(programa) + QLatin1Char(',') + TextLiteral(modofalar) + QLatin1Char(',') +
           TextLiteral(canal) + QLatin1Char(',') + TimeLiteral(hora) + QLatin1Char(',') +
           TextLiteral(QString::number(weekday)) + QLatin1Char(',') +
           TextLiteral(WeekdayNames[std::size_t(weekday)]) + QLatin1Char(',') + TimeLiteral(duracao) +
           QLatin1Char(')');
}
