#pragma once

#include "guidebrowser.h"

#include <QObject>

#include <memory>
#include <optional>

class QThread;

// Builds a GuideBrowser on a worker thread, so that a large guide's pass leaves the window responsive. One
// build at a time: a request made while one runs waits, and only the latest waiting one is built. The result
// comes back on the indexer's own thread with the ticket its request was given.
class GuideIndexer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        XmltvGuide guide; // shares the data of the guide it was copied from
        QHash<QString, QString> storedMapping;
        QList<NumberedChannel> registered;
        QTimeZone zone;
    };

    explicit GuideIndexer(QObject* parent = nullptr);
    ~GuideIndexer() override; // waits for a running build

    quint64 start(Request request);
    bool running() const { return m_thread != nullptr; }

signals:
    void indexed(std::shared_ptr<const GuideBrowser> browser, quint64 ticket);

private:
    void startThread(Request request, quint64 ticket);
    void finishThread();

    QThread* m_thread = nullptr;
    std::optional<std::pair<Request, quint64>> m_waiting;
    quint64 m_lastTicket = 0;
};
