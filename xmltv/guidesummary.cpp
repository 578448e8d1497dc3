/*
 * Builds the sentence from counted phrases, so that each number agrees with its noun.
 */
#include "guidesummary.h"

namespace {

// Only 1 takes the singular; 0 gives the plural, as in "0 programas".
QString Counted(qint64 count, const QString& one, const QString& many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

QString GuideReadSummary(const XmltvGuide& guide)
{
    QString text = QStringLiteral("Guia lido: ") +
                   Counted(guide.programmes.size(), QStringLiteral("programa"), QStringLiteral("programas"));
    auto addSkipped = [&text](qint64 count, const QString& why) {
        // A zero count adds nothing, so a guide without left-out programmes ends after the first
        // phrase.
        if (count > 0)
            text += QStringLiteral("; ") +
                    Counted(count, QStringLiteral("ignorado"), QStringLiteral("ignorados")) +
                    QStringLiteral(" (") + why + u')';
    };
    addSkipped(guide.skippedProgrammes, QStringLiteral("horário inválido"));
    addSkipped(guide.programmesWithoutChannel, QStringLiteral("sem canal"));
    return text;
}
