#pragma once

#include "dialogs.h"
#include "errors.h"

#include <QString>

#include <exception>
#include <utility>

// The application's title, the caption of the general error display.
QString ApplicationTitle();

// The error's text as the general error display shows it: a full stop is added when the last character
// sorts after "." (letters and digits do), so "... integer value" becomes "... integer value.".
QString ErrorDisplayText(const QString& message);

// Shows an error the way every handler reports failures: its text, the application's title, the error icon.
void ShowError(Dialogs& dialogs, const QString& message);

// Runs one event or timer handler; any failure ends the handler and is shown, never crossing the event loop.
// True when the handler ran to its end.
template <typename Handler> bool RunGuarded(Dialogs& dialogs, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const Error& e) {
        ShowError(dialogs, e.message());
    } catch (const std::exception& e) {
        ShowError(dialogs, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(dialogs, QStringLiteral("Erro desconhecido"));
    }
    return false;
}

// For a window that reloads itself when activated: closing an error box activates the window again, and
// reloading then would fail the same way and show the box again, without end. A handler that failed
// marks the next activation as the box's, which is then passed over; the one after is the user's again.
class ErrorBoxActivation
{
public:
    void handlerFailed() { m_skipNext = true; }
    // True when this activation is the user's (and the window should reload).
    bool takeActivation()
    {
        const bool user = !m_skipNext;
        m_skipNext = false;
        return user;
    }

private:
    bool m_skipNext = false;
};
