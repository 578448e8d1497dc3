/*
 * Checks the guide's base address on its way into the settings and fetches it for the code that
 * reads pages. An address that is empty after trimming counts as not set in both directions, and
 * the reading side answers it with a notice and no value.
 */
#include "guideaddress.h"

#include "dialogs.h"
#include "services.h"
#include "settingskeys.h"

#include <QSettings>
#include <QUrl>

void AskSiteBaseUrl(Dialogs& dialogs, QSettings& settings)
{
    const std::optional<QString> typed =
        dialogs.inputBox(QStringLiteral("Endereço do guia da NET"),
                         QStringLiteral("Endereço do guia (por exemplo http://servidor.exemplo):"),
                         SettingKeys::siteBaseUrl.value(settings).toString());
    if (!typed)
        return;
    QString address = typed->trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    // An answer of slashes alone, such as "/", also ends up here and clears the setting.
    if (address.isEmpty()) {
        SettingKeys::siteBaseUrl.remove(settings);
        return;
    }
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        dialogs.message(QStringLiteral("Endereço inválido: \"%1\". Informe um endereço http, como "
                                       "http://servidor.exemplo.")
                            .arg(address),
                        QStringLiteral("Erro!"), Dialogs::Icon::Error);
        return;
    }
    SettingKeys::siteBaseUrl.setValue(settings, address);
}

QString NoSiteBaseUrlText()
{
    return QStringLiteral("O endereço do guia da NET não está configurado. Informe-o no menu Configuração, "
                          "item \"Endereço do guia da NET...\".");
}

std::optional<QString> SiteBaseUrlOrNotice(const Services& services)
{
    // The callback may be unset; that reads as no address, and testing it first avoids calling an
    // empty one.
    const QString address = services.siteBaseUrl ? services.siteBaseUrl().trimmed() : QString();
    if (address.isEmpty()) {
        services.dialogs.message(NoSiteBaseUrlText(), QStringLiteral("Atenção"), Dialogs::Icon::Warning);
        return std::nullopt;
    }
    return address;
}
