/*
 * Words failures and shows them for RunGuarded, whose catch branches end in ShowError.
 */
#include "errordisplay.h"

QString ApplicationTitle()
{
    return QStringLiteral("Zelinto");
}

QString ErrorDisplayText(const QString& message)
{
    // back() needs a non-empty text; "Falha!" stays unchanged.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowError(Dialogs& dialogs, const QString& message)
{
    dialogs.message(ErrorDisplayText(message), ApplicationTitle(), Dialogs::Icon::Error);
}
