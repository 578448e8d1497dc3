/*
 * Turns one row of the guide comparison into SQL text without running it: updates and the delete
 * find their event by the schedule's old values, while the values they write come from the row's
 * guide fields.
 */
#include "guidecheckstatements.h"

#include "importstatements.h"
#include "strgeneralutils.h"

namespace {

// The one stored event the row was made from.
QString WhereEvent(const GuideDifference& row)
{
    return QStringLiteral(" where programa=") + TextLiteral(row.programa) + QStringLiteral(" and canal=") +
           TextLiteral(row.canal) + QStringLiteral(" and diasemana=") + QString::number(row.diasemana) +
           QStringLiteral(" and hora=") + TimeLiteral(row.hora) + QStringLiteral(" and duracao=") +
           TimeLiteral(row.duracao);
}

} // namespace

QString GuideChangeStatement(const GuideDifference& row)
{
    switch (row.change) {
    case GuideChange::Moved:
        // A move from 21:00 to 21:15 sets hora to 21:15 where hora is still 21:00, so the row must
        // keep its old start for the condition.
        return QStringLiteral("update tv set hora=") + TimeLiteral(row.guideHora) +
               QStringLiteral(", duracao=") + TimeLiteral(row.guideDuracao) + WhereEvent(row);
    case GuideChange::DurationChanged:
        return QStringLiteral("update tv set duracao=") + TimeLiteral(row.guideDuracao) + WhereEvent(row);
    case GuideChange::NotAiring:
        return QStringLiteral("delete from tv") + WhereEvent(row);
    case GuideChange::NewAiring:
        return ImportInsertStatement(row.programa, row.modofalar, row.canal, row.guideHora, row.diasemana,
                                     row.guideDuracao);
    case GuideChange::Confirmed:
        break;
    }
    return QString();
}
