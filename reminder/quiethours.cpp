/*
 * Parses, stores and tests a daily span of silence. Typed text and stored settings both pass
 * through Span, which yields no quiet hours unless both times are valid and different. The dialog
 * ties these together: it offers the stored span as text, parses the answer, and writes or clears
 * the two settings.
 */
#include "quiethours.h"

#include "dialogs.h"
#include "settingskeys.h"

#include <QRegularExpression>
#include <QSettings>

namespace {

const QString kFormat = QStringLiteral("HH:mm");

// Two clock times make quiet hours when both are valid and they differ.
std::optional<QuietHours> Span(const QTime& from, const QTime& until)
{
    // Equal ends must not get through: contains() would take them as a span across midnight and
    // hold every minute of the day.
    if (!from.isValid() || !until.isValid() || from == until)
        return std::nullopt;
    return QuietHours{from, until};
}

} // namespace

bool QuietHours::contains(const QTime& moment) const
{
    const QTime minute(moment.hour(), moment.minute());
    if (from < until)
        return from <= minute && minute < until;
    // For 22:00 to 07:00, 23:30 meets the first test and 06:59 the second, while 07:00 meets
    // neither.
    return minute >= from || minute < until; // across midnight
}

QString QuietHours::text() const
{
    return from.toString(kFormat) + QStringLiteral(" às ") + until.toString(kFormat);
}

std::optional<QuietHours> ParseQuietHours(const QString& text)
{
    static const QRegularExpression span(
        QStringLiteral(R"(^\s*(\d{1,2}:\d{2})\s*(?:às|as|a|-)\s*(\d{1,2}:\d{2})\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = span.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Padding turns 7:00 into 07:00 to fit the two-digit hour format. The pattern checks digits
    // only, so 25:00 matches it but gives an invalid time, which Span refuses.
    return Span(QTime::fromString(match.captured(1).rightJustified(5, u'0'), kFormat),
                QTime::fromString(match.captured(2).rightJustified(5, u'0'), kFormat));
}

std::optional<QuietHours> ConfiguredQuietHours(const QSettings& settings)
{
    // One unreadable end is enough to leave the quiet hours off.
    return Span(QTime::fromString(SettingKeys::quietFrom.value(settings).toString(), kFormat),
                QTime::fromString(SettingKeys::quietUntil.value(settings).toString(), kFormat));
}

void SetQuietHours(QSettings& settings, const std::optional<QuietHours>& hours)
{
    if (!hours) {
        SettingKeys::quietFrom.remove(settings);
        SettingKeys::quietUntil.remove(settings);
        return;
    }
    SettingKeys::quietFrom.setValue(settings, hours->from.toString(kFormat));
    SettingKeys::quietUntil.setValue(settings, hours->until.toString(kFormat));
}

void AskQuietHours(Dialogs& dialogs, QSettings& settings)
{
    const std::optional<QuietHours> current = ConfiguredQuietHours(settings);
    AskUntilAccepted(
        dialogs, QStringLiteral("Silêncio"),
        QStringLiteral("Não falar das HH:MM às HH:MM (por exemplo 22:00 às 07:00; vazio desliga):"),
        current ? current->text() : QString(),
        [&settings](const QString& typed) {
            // Blank text is handled before parsing, which would refuse it as an invalid span.
            if (typed.trimmed().isEmpty()) {
                SetQuietHours(settings, std::nullopt);
                return true;
            }
            const std::optional<QuietHours> hours = ParseQuietHours(typed);
            if (hours)
                SetQuietHours(settings, hours);
            // False marks the answer as not accepted, and the settings stay as they were.
            return hours.has_value();
        },
        [](const QString& typed) {
            return QStringLiteral("Valor inválido: \"%1\". Informe o início e o fim do silêncio, por "
                                  "exemplo 22:00 às 07:00.")
                .arg(typed);
        });
}
