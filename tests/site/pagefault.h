#pragma once

#include "importfixture.h"
#include "localhttpserver.h"

#include <QByteArray>
#include <QSet>
#include <QString>

// The ways a schedule page can fail to be read that the site tests set up.
enum class PageFault {
    NoAnswer,    // the server reads the request and never answers
    NotFound,    // HTTP 404
    ServerError, // HTTP 500
    NotHtml,     // answered as text/plain
};

// Makes the page at target fail in the given way; body is what the server sends with a fault that answers.
// A page that never answers is also noted in stalled, so that StallEndingLoader ends its wait at once.
inline void BreakPage(LocalHttpServer& server, QSet<QString>& stalled, const QByteArray& target,
                      PageFault fault, const QByteArray& body)
{
    switch (fault) {
    case PageFault::NoAnswer:
        server.stall(target);
        stalled.insert(server.url(target));
        break;
    case PageFault::NotFound:
        server.serve(target, kUtf8Html, body, 404);
        break;
    case PageFault::ServerError:
        server.serve(target, kUtf8Html, body, 500);
        break;
    case PageFault::NotHtml:
        server.serve(target, "text/plain; charset=utf-8", body);
        break;
    }
}
