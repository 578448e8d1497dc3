#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

#include "connection.h"
#include "extraairings.h"

#include <QHash>
#include <QStringList>

class Clock;
class QSettings;
class XmltvLoader;
struct OneOffReminder;
struct XmltvGuide;

// Keeps the reminders that depend on the guide in step with it: the airings the title rules find in each
// guide read (kept in tv.mdb, see RuleAiringStore), and the one-off reminders, which follow their airing when
// the guide moves it. Each guide the refresh reads is handed in; a guide kept by other means (the import), or
// rules edited since, make this read the kept copy on a worker thread of its own. Nothing here blocks the
// window's thread for longer than a store write.
class GuideReminders : public QObject
{
    Q_OBJECT

public:
    // Everything handed in must outlive this object.
    GuideReminders(Connection& connection, QSettings& settings, const Clock& clock, QString keptCopyPath,
                   QObject* parent = nullptr);
    ~GuideReminders() override;

    // A guide was read (the refresh's): the rules' airings are found in it and the one-offs follow it.
    void guideRead(const XmltvGuide& guide);
    // The monitor's tick: keeps airings a busy store refused before, and reads the kept copy when it is newer
    // than the guide the airings were found in, or the rules changed since. Not while guideBusy (another read
    // of a guide runs). Throws DatabaseError.
    void tick(bool guideBusy);
    // The rules were edited: the airings of rules deleted go at once, the rest are found again in the kept
    // copy at the next tick.
    void rulesChanged();
    bool reading() const;

signals:
    // What the guide did to a one-off reminder (moved it, or no longer has it): each told once.
    void oneOffNews(const QString& text);
    // The rules' airings kept, or a one-off moved with its airing: what a calendar holds changed.
    void airingsChanged();

private:
    void findIn(const XmltvGuide& guide, const QString& keptAt);
    void storePending();
    void tickGuarded(bool guideBusy);
    void tellVanished(const QVector<OneOffReminder>& vanished);

    // What the rules' airings were found with besides the guide: the stored channel mapping and the
    // registered channels (a guide channel's name matches one of them). A change finds them again.
    struct ChannelsSeen
    {
        QHash<QString, QString> mapping;
        QStringList registered;
        bool operator==(const ChannelsSeen& other) const
        {
            return mapping == other.mapping && registered == other.registered;
        }
    };
    ChannelsSeen channelsNow() const;
    void noticeChannelChanges();

    Connection& m_connection;
    QSettings& m_settings;
    const Clock& m_clock;
    QString m_keptCopyPath;
    std::unique_ptr<XmltvLoader> m_loader;
    bool m_rulesChanged = false;
    bool m_oneOffsMoved = false;                   // since the airings were last kept
    std::optional<QVector<ExtraAiring>> m_pending; // found, not stored yet: the store was busy
    QString m_pendingKeptAt;
    std::optional<ChannelsSeen> m_channelsSeen;
    std::optional<Connection::ChangeStamp> m_channelsStamp; // the store as it was when they were looked at
};
