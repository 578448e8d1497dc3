#pragma once

#include "guidebrowser.h"
#include "remindercoverage.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QVector>

#include <memory>

// The airings the guide window lists: one channel's day, or what a search found over the whole guide. Each
// row tells whether a reminder covers the airing already; the texts are made when a row is shown, so a
// list of any length costs only its rows.
class GuideAiringsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ColumnDia,
        ColumnHora,
        ColumnCanal,
        ColumnTitulo,
        ColumnEpisodio,
        ColumnDuracao,
        ColumnCategoria,
        ColumnExibicao, // "inédito", "reprise"
        ColumnLembrete,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    // The airings to list; day is the one a channel's day is listed for, and an airing begun before it shows
    // its date beside its time. Without a day (a search's finds) the Dia column tells the date.
    void setAirings(std::shared_ptr<const GuideBrowser> browser, QVector<BrowsedAiring> airings,
                    const QDate& day = QDate());
    // The reminders the rows are checked against; every row is shown again.
    void setReminders(ReminderCoverage reminders);
    const ReminderCoverage& reminders() const { return m_reminders; }

    const BrowsedAiring* airingAt(int row) const;
    int rowOf(const BrowsedAiring& airing) const; // -1 when not listed
    // The reminder kinds covering a row's airing (see ReminderKind).
    int coveringAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const BrowsedAiring& airing, int column) const;

    std::shared_ptr<const GuideBrowser> m_browser;
    QVector<BrowsedAiring> m_airings;
    QDate m_day;
    ReminderCoverage m_reminders;
};

// A programme's episode as the list shows it: the guide's on-screen text, else the season and episode of
// its xmltv_ns numbering ("T2 E5"); empty when it gives none.
QString EpisodeText(const XmltvProgramme& programme);
// The same, in words for the details pane: "temporada 2, episódio 5 de 10".
QString EpisodeWords(const XmltvProgramme& programme);
// "inédito", "estreia", "reprise", joined; empty for none.
QString AiringMarks(const XmltvProgramme& programme);
// A duration as the lists write it: "45 min", "1h30".
QString DurationText(int seconds);
