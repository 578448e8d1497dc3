#include "guidesummary.h"

namespace {

QString Counted(qint64 count, const QString& one, const QString& many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

QString GuideReadSummary(const XmltvGuide& guide)
{
    QString text = QStringLiteral("Guia lido: ") +
                   Counted(guide.programmes.size(), QStringLiteral("programa"), QStringLiteral("programas"));
    if (guide.skippedProgrammes > 0)
        text += QStringLiteral("; ") +
                Counted(guide.skippedProgrammes, QStringLiteral("ignorado"), QStringLiteral("ignorados")) +
                QStringLiteral(" (horário inválido)");
    return text;
}
