#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running program per data folder: a second start hands the first a request to show its window and
// ends, instead of giving a second tray icon and speaking everything twice.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // folder: the data folder (where tv.mdb is); one program per folder and user.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);

    // True when this is the only program for the folder (it then answers later starts); false when another
    // one runs, which has been asked to show itself. A socket left behind by a crash does not count.
    bool becomePrimary();

    QString serverName() const { return m_name; }

signals:
    // A later start asked to see the window.
    void showRequested();

private:
    QString m_name;
    QLocalServer m_server;
};
