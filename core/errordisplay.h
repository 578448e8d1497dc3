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
template <typename Handler>
void RunGuarded(Dialogs& dialogs, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const Error& e) {
        ShowError(dialogs, e.message());
    } catch (const std::exception& e) {
        ShowError(dialogs, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(dialogs, QStringLiteral("Erro desconhecido"));
    }
}
