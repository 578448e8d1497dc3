/*
 * Presents guide airings as table rows and turns episode numbers, airing marks and durations into
 * Portuguese text. setAirings swaps the rows together with the browser that supplies their
 * channels and time zone, while setReminders only changes the coverage and repaints. Views call
 * data(), which builds each cell through text(). The airings point at programmes held by the
 * browser, so the shared pointer kept here is what keeps those programmes alive.
 */
#include "guideairingsmodel.h"

#include <QDateTime>
#include <QFont>
#include <QStringList>

#include <array>
#include <optional>

namespace {

// Indexed by the Column enum, so the order here must follow it.
const std::array<QString, GuideAiringsModel::ColumnCount> kHeaders = {
    QStringLiteral("Dia"),       QStringLiteral("Hora"),     QStringLiteral("Canal"),
    QStringLiteral("Título"),    QStringLiteral("Episódio"), QStringLiteral("Duração"),
    QStringLiteral("Categoria"), QStringLiteral("Exibição"), QStringLiteral("Lembrete")};

// One part of an xmltv_ns number: "1", "1/10" or blank, counted from zero; the number counted from one, and
// the total when given.
struct NsPart
{
    std::optional<int> number;
    std::optional<int> total;
};

// Only the number is shifted to count from one: "4/10" gives number 5 and total 10. A blank,
// non-numeric or negative number stays unset, and so does a total that is not positive.
NsPart ReadNsPart(const QString& part)
{
    NsPart read;
    const QStringList pieces = part.split(u'/');
    bool ok = false;
    const int number = pieces.value(0).trimmed().toInt(&ok);
    if (ok && number >= 0)
        read.number = number + 1;
    if (pieces.size() > 1) {
        const int total = pieces[1].trimmed().toInt(&ok);
        if (ok && total > 0)
            read.total = total;
    }
    return read;
}

// Season and episode of an xmltv_ns text "season.episode.part".
std::pair<NsPart, NsPart> SeasonAndEpisode(const QString& ns)
{
    // "1.4/10.0" gives season 2 and episode 5 of 10; the third part is ignored. Text without a dot
    // yields two unset parts.
    const QStringList parts = ns.split(u'.');
    if (parts.size() < 2)
        return {};
    return {ReadNsPart(parts[0]), ReadNsPart(parts[1])};
}

} // namespace

QString EpisodeText(const XmltvProgramme& programme)
{
    // The on-screen text wins here, whereas EpisodeWords prefers the numbering and falls back to
    // this text.
    if (!programme.episodeOnscreen.trimmed().isEmpty())
        return programme.episodeOnscreen.trimmed();
    const auto [season, episode] = SeasonAndEpisode(programme.episodeNs);
    QStringList words;
    if (season.number)
        words << QStringLiteral("T%1").arg(*season.number);
    if (episode.number)
        words << QStringLiteral("E%1").arg(*episode.number);
    return words.join(u' ');
}

QString EpisodeWords(const XmltvProgramme& programme)
{
    const auto [season, episode] = SeasonAndEpisode(programme.episodeNs);
    QStringList words;
    if (season.number)
        words << QStringLiteral("temporada %1").arg(*season.number);
    if (episode.number) {
        QString text = QStringLiteral("episódio %1").arg(*episode.number);
        if (episode.total)
            text += QStringLiteral(" de %1").arg(*episode.total);
        words << text;
    }
    if (!words.isEmpty())
        return words.join(QStringLiteral(", "));
    return programme.episodeOnscreen.trimmed();
}

QString AiringMarks(const XmltvProgramme& programme)
{
    QStringList marks;
    if (programme.isNew)
        marks << QStringLiteral("inédito");
    if (programme.premiere)
        marks << QStringLiteral("estreia");
    // An airing flagged both new and previously shown is listed as "inédito" only, so the two
    // contradictory marks do not appear together.
    if (programme.previouslyShown && !programme.isNew)
        marks << QStringLiteral("reprise");
    return marks.join(QStringLiteral(", "));
}

QString DurationText(int seconds)
{
    // Leftover seconds are dropped and a negative duration counts as zero. 3599 seconds give "59
    // min", and 3900 give 65 minutes, written "1h05" thanks to the two-digit padding.
    const int minutes = qMax(0, seconds) / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1h%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void GuideAiringsModel::setAirings(std::shared_ptr<const GuideBrowser> browser,
                                   QVector<BrowsedAiring> airings, const QDate& day)
{
    // The airings must come from the browser passed with them, since their channel numbers index
    // its list. Changing both inside one reset keeps views from reading a mix of old and new.
    beginResetModel();
    m_browser = std::move(browser);
    m_airings = std::move(airings);
    m_day = day;
    endResetModel();
}

void GuideAiringsModel::setReminders(ReminderCoverage reminders)
{
    m_reminders = std::move(reminders);
    // The whole range is announced because coverage affects both the bold title and the Lembrete
    // column. An empty list has no corner cells to build a range from.
    if (!m_airings.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_airings.size()) - 1, ColumnCount - 1));
}

const BrowsedAiring* GuideAiringsModel::airingAt(int row) const
{
    return row >= 0 && row < m_airings.size() ? &m_airings[row] : nullptr;
}

int GuideAiringsModel::rowOf(const BrowsedAiring& airing) const
{
    for (int row = 0; row < m_airings.size(); ++row) {
        // Matches by the programme's address, not its content, so an airing taken from another
        // browser's guide is not found even when it looks identical.
        if (m_airings[row].programme == airing.programme)
            return row;
    }
    return -1;
}

int GuideAiringsModel::coveringAt(int row) const
{
    const BrowsedAiring* airing = airingAt(row);
    // Without a browser the channel number cannot be resolved to a canal, so the row counts as
    // uncovered.
    if (!airing || !m_browser)
        return NoReminder;
    return m_reminders.covering(*airing->programme, airing->startMs,
                                m_browser->channels().at(airing->channel).canal);
}

int GuideAiringsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_airings.size());
}

int GuideAiringsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString GuideAiringsModel::text(const BrowsedAiring& airing, int column) const
{
    const XmltvProgramme& programme = *airing.programme;
    // Times are shown in the browser's zone, the same one it uses to split airings into days, so a
    // row's date agrees with the day it is listed under.
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(airing.startMs, m_browser->zone());
    switch (column) {
    case ColumnDia:
        return start.toString(QStringLiteral("dd/MM"));
    case ColumnHora:
        if (m_day.isValid() && start.date() != m_day)
            return start.toString(QStringLiteral("dd/MM HH:mm"));
        return start.toString(QStringLiteral("HH:mm"));
    case ColumnCanal: {
        const BrowsedChannel& channel = m_browser->channels().at(airing.channel);
        // A guide channel tied to no registered one has an empty canal and shows the guide's own
        // name.
        return channel.canal.isEmpty() ? channel.name : channel.canal;
    }
    case ColumnTitulo:
        return programme.title;
    case ColumnEpisodio:
        // A subtitle takes the place of the episode number in this column.
        return programme.subTitle.isEmpty() ? EpisodeText(programme) : programme.subTitle;
    case ColumnDuracao:
        return DurationText(airing.durationSecs());
    case ColumnCategoria:
        return programme.categories.join(QStringLiteral(", "));
    case ColumnExibicao:
        return AiringMarks(programme);
    case ColumnLembrete:
        return ReminderKindsText(
            m_reminders.covering(programme, airing.startMs, m_browser->channels().at(airing.channel).canal));
    default:
        return QString();
    }
}

QVariant GuideAiringsModel::data(const QModelIndex& index, int role) const
{
    const BrowsedAiring* airing = index.isValid() ? airingAt(index.row()) : nullptr;
    // text() uses the browser unchecked, so this test has to come before any call to it.
    if (!airing || !m_browser)
        return {};
    if (role == Qt::DisplayRole)
        return text(*airing, index.column());
    // An airing a reminder covers stands out in the list.
    if (role == Qt::FontRole && index.column() == ColumnTitulo && coveringAt(index.row()) != NoReminder) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

QVariant GuideAiringsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return kHeaders[std::size_t(section)];
    // Vertical headers and other roles get Qt's defaults, which number the rows from one.
    return QAbstractTableModel::headerData(section, orientation, role);
}
