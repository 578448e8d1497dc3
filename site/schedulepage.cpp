#include "schedulepage.h"

#include "strgeneralutils.h"

#include <QStringView>

#include <algorithm>

namespace {

// Lower-cases without moving any character: a position in the result is the same position in the text.
// Each UTF-16 unit (or surrogate pair) is lower-cased on its own with the single-character mapping, which
// QString::toLower would also give except where it lengthens a character (İ becomes i plus a combining
// dot). Letters of the ASCII range, nearly all of a page, are done without the Unicode tables: toLower
// spends ten times as long on a page as the readers' own scans.
QString lowerKeepingPositions(const QString& text)
{
    QString lowered = text;
    QChar* out = lowered.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            if (unit >= u'A' && unit <= u'Z')
                out[i] = QChar(char16_t(unit + (u'a' - u'A')));
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            if (QChar::requiresSurrogates(lower)) {
                out[i] = QChar(QChar::highSurrogate(lower));
                out[i + 1] = QChar(QChar::lowSurrogate(lower));
            }
            ++i;
            continue;
        }
        out[i] = QChar(unit).toLower();
    }
    return lowered;
}

// Whether the characters at pos, lower-cased, are the (small-letter ASCII) pattern.
bool matchesLowerAt(QStringView text, qsizetype pos, QLatin1StringView pattern)
{
    if (pos < 0 || pos + pattern.size() > text.size())
        return false;
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        if (text[pos + k].toLower() != QLatin1Char(pattern[k]))
            return false;
    }
    return true;
}

// The first occurrence of a pattern at or after a position, for callers whose positions only move forward:
// a found occurrence is remembered until the position passes it, so each stretch of text is scanned once.
class ForwardFinder
{
public:
    ForwardFinder(QStringView text, QStringView pattern) : m_text(text), m_pattern(pattern) {}

    qsizetype from(qsizetype pos)
    {
        const bool cached = m_searchedFrom >= 0 && pos >= m_searchedFrom && (m_found < 0 || m_found >= pos);
        if (!cached) {
            m_searchedFrom = pos;
            m_found = pos >= m_text.size() ? -1 : m_text.indexOf(m_pattern, pos);
        }
        return m_found;
    }

private:
    QStringView m_text;
    QStringView m_pattern;
    qsizetype m_searchedFrom = -1;
    qsizetype m_found = -1;
};

// A found position when the whole pattern lies before windowEnd, otherwise -1.
qsizetype insideWindow(qsizetype found, qsizetype patternSize, qsizetype windowEnd)
{
    return found >= 0 && found + patternSize <= windowEnd ? found : -1;
}

constexpr QLatin1StringView TableOpen("<table");
constexpr QLatin1StringView TableClose("</table>");
constexpr qsizetype TableStartScan = 400;
constexpr qsizetype NameLookBehind = 30;
constexpr qsizetype NameWindow = 400;
constexpr qsizetype TimeCellEndScan = 400;
constexpr qsizetype TimeCellStartScan = 10;

} // namespace

QString parametro_data(const QDate& date)
{
    // Joined piece by piece: "%2F" in an arg() pattern would itself be read as a place marker.
    const QLatin1StringView slash("%2F");
    return QString::number(date.day()) + slash + QString::number(date.month()) + slash +
           QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString montar_url(const QString& baseUrl, int idcanal, const QString& dateParam)
{
    // A base address typed with a closing slash would otherwise give "//NETServ".
    QStringView base(baseUrl);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base.toString() + QLatin1StringView("/NETServ/br/prog/canais_detalhes.jsp?selecaoid=-1&canalid=") +
           QString::number(idcanal) + QLatin1StringView("&data=") + dateParam;
}

QString extrair_tabela(const QString& pageText, int scanBound)
{
    // Positions below are 0-based; the marker's 1-based position m is marker + 1, or 0 when it is absent, and
    // the i-th window back begins at m - i (1-based), clamped to the start of the page.
    const qsizetype m = pageText.indexOf(u"Horário") + 1;
    qsizetype start = -1;
    for (qsizetype i = 1; i <= TableStartScan; ++i) {
        const qsizetype window = std::max<qsizetype>(0, m - i - 1);
        if (matchesLowerAt(pageText, window, TableOpen)) {
            start = window;
            break;
        }
        if (window == 0)
            break; // every further window is clamped to this same place
    }
    if (start < 0)
        return {};

    const QStringView taken = QStringView(pageText).sliced(start);
    qsizetype length = taken.size();
    const qsizetype lastStart = std::min<qsizetype>(scanBound, taken.size() - TableClose.size() + 1);
    for (qsizetype p = 0; p < lastStart; ++p) {
        if (taken[p] == QLatin1Char('<') && matchesLowerAt(taken, p, TableClose)) {
            length = p + TableClose.size();
            break;
        }
    }
    return taken.first(length).toString();
}

QStringList coletar_nomes(const QString& tableText, const QString& searchedName)
{
    QStringList names;
    if (searchedName.isEmpty())
        return names;

    const QString search = lowerKeepingPositions(tableText);
    const QString key = lowerKeepingPositions(searchedName);
    const QStringView table(tableText);
    ForwardFinder tagEnd(table, u">");
    ForwardFinder closingTag(table, u"</");
    ForwardFinder cellEnd(table, u"</td>");

    // The front of the table that the rules cut away is kept as an offset; both texts share it.
    qsizetype offset = 0;
    qsizetype at = search.indexOf(key, offset);
    while (at >= 0) {
        const qsizetype windowStart = std::max(offset, at - NameLookBehind);
        const qsizetype windowEnd = std::min(windowStart + NameWindow, table.size());
        const qsizetype gt = insideWindow(tagEnd.from(windowStart), 1, windowEnd);
        const qsizetype close = insideWindow(closingTag.from(windowStart), 2, windowEnd);
        const qsizetype nameStart = gt >= 0 ? gt + 1 : windowStart;
        names.append(close > nameStart ? table.sliced(nameStart, close - nameStart).toString() : QString());

        // The cut is the occurrence's 1-based position plus the 1-based position of "</td>" in the window
        // (0 when the window has none), both counted as the rules count them.
        const qsizetype cell = insideWindow(cellEnd.from(windowStart), 5, windowEnd);
        const qsizetype cellInWindow = cell >= 0 ? cell - windowStart + 1 : 0;
        offset = std::min(at + 1 + cellInWindow, table.size());
        at = search.indexOf(key, offset);
    }
    return names;
}

QStringList coletar_horarios(const QString& tableText, const QString& programName)
{
    QStringList times;
    if (programName.isEmpty())
        return times;

    const QString work = lowerKeepingPositions(tableText);
    const QString key = lowerKeepingPositions(programName);
    ForwardFinder cellEnd(work, u"</td>");

    // The occurrences only move forward, so the nearest "</td>" before each one is found by walking the
    // "</td>"s forward once rather than scanning back from every occurrence.
    qsizetype nearestCellEnd = -1;
    qsizetype nextCellEnd = cellEnd.from(0);
    qsizetype offset = 0;
    qsizetype at = work.indexOf(key, offset);
    while (at >= 0) {
        while (nextCellEnd >= 0 && nextCellEnd < at) {
            nearestCellEnd = nextCellEnd;
            nextCellEnd = cellEnd.from(nextCellEnd + 1);
        }
        if (nearestCellEnd >= std::max(offset, at - TimeCellEndScan)) {
            const qsizetype t = nearestCellEnd;
            for (qsizetype j = 1; j <= TimeCellStartScan && t - j >= offset; ++j) {
                if (work[t - j] == QLatin1Char('>')) {
                    times.append(converter_horario(work.sliced(t - j + 1, j - 1)));
                    break;
                }
            }
        }
        // The search goes on one character past the end of the name, as the rules have it.
        offset = std::min(at + key.size() + 1, work.size());
        at = work.indexOf(key, offset);
    }
    return times;
}

QString converter_horario(const QString& cellText)
{
    const qsizetype h = lowerKeepingPositions(cellText).indexOf(QLatin1Char('h'));
    if (h < 0)
        return {};
    QString time = cellText;
    time[h] = QLatin1Char(':');
    return time + QLatin1StringView(":00");
}

QList<ListingRow> listar_programas(const QString& tableText)
{
    QList<ListingRow> rows;
    const QString work = lowerKeepingPositions(tableText);
    ForwardFinder cellOpen(work, u"<td");
    ForwardFinder tagEnd(work, u">");
    ForwardFinder cellEnd(work, u"</td>");
    qsizetype offset = 0;

    // Reads the next cell into text; false when it is not read (no "<td" left, or no ">" after it).
    const auto readCell = [&](QString& text) {
        const qsizetype open = cellOpen.from(offset);
        if (open < 0)
            return false;
        offset = open + 3;
        const qsizetype gt = tagEnd.from(offset);
        if (gt < 0)
            return false;
        const qsizetype close = cellEnd.from(offset);
        QStringView content;
        if (close < 0) {
            offset = std::min(offset + 4, work.size());
        } else {
            if (close > gt + 1)
                content = QStringView(work).sliced(gt + 1, close - gt - 1);
            offset = close + 5;
        }
        text = StripHtmlTags(content.toString());
        return true;
    };

    for (;;) {
        ListingRow row;
        const bool first = readCell(row.first);
        const bool second = readCell(row.second);
        if (!first && !second)
            break;
        rows.append(row);
    }
    return rows;
}
