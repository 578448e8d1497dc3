/*
 * Helpers for quoting text, converting between clock texts and minutes, and removing tags. They
 * share no state and work on their arguments alone. Only the conversion of digits can throw,
 * through PieceToInt.
 */
#include "strgeneralutils.h"

#include "errors.h"

QString QuotedWith(const QString& text, const QString& quoteSet)
{
    QString result = text;
    // Runs from the last quote to the first, so the first one ends up outermost. With the single
    // quote alone, a'b becomes 'a''b'; an empty set returns the text unchanged.
    for (qsizetype i = quoteSet.size() - 1; i >= 0; --i) {
        const QChar q = quoteSet.at(i);
        QString doubled;
        doubled.reserve(result.size() + 2);
        doubled.append(q);
        for (QChar c : std::as_const(result)) {
            doubled.append(c);
            if (c == q)
                doubled.append(q);
        }
        doubled.append(q);
        result = std::move(doubled);
    }
    return result;
}

namespace {

// A whole number in decimal, as the standard integer conversion reads it; anything else is a conversion
// error.
int PieceToInt(const QString& piece)
{
    bool ok = false;
    const int value = piece.toInt(&ok, 10);
    // toInt() ignores surrounding spaces, so the trimmed comparison is what refuses " 7".
    if (!ok || piece.trimmed() != piece)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(piece));
    return value;
}

} // namespace

// "07:45" gives 7 * 60 + 45 = 465. Text under five characters gives 0 without an error; the
// separator and the ranges are not checked.
int TimeTextToMinutes(const QString& text)
{
    if (text.size() < 5)
        return 0;
    const int hours = PieceToInt(text.mid(0, 2));
    const int minutes = PieceToInt(text.mid(3, 2));
    return hours * 60 + minutes;
}

// 125 gives "2 horas e 5 minutos", 60 gives "1 hora", and 0 gives an empty text.
QString MinutesToHoursText(int minutes)
{
    const int h = minutes / 60; // truncates toward zero, as the words expect
    const int m = minutes - 60 * h;

    QString hoursPart;
    if (h == 1)
        hoursPart = QStringLiteral("1 hora");
    else if (h != 0)
        hoursPart = QString::number(h) + QStringLiteral(" horas");

    QString minutesPart;
    if (m == 1)
        minutesPart = QStringLiteral("1 minuto");
    else if (m != 0)
        minutesPart = QString::number(m) + QStringLiteral(" minutos");

    if (!hoursPart.isEmpty() && !minutesPart.isEmpty())
        minutesPart.prepend(QStringLiteral(" e "));
    return hoursPart + minutesPart;
}

// Minutes from b forward to a, across midnight if needed: a = 10 and b = 1430 give -1420 + 1440 =
// 20. Both must be minutes of a day, 0 to 1439.
int ClockMinutesBetween(int a, int b)
{
    const int d = a - b;
    return d < 0 ? d + 1440 : d;
}

QString StripHtmlTags(const QString& text)
{
    // One pass with an offset: every "<...>" goes; an unclosed "<" and what follows it stay as they are.
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        out.append(QStringView(text).mid(pos, open - pos));
        pos = close + 1;
    }
    // Adds the text after the last complete tag: "a<b>c<d" becomes "ac<d".
    out.append(QStringView(text).mid(pos));
    return out;
}
