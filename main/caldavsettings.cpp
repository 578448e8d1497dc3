/*
 * Edits the calendar account: showing the dialog fills the fields from the settings and the
 * publisher, and OK validates, stores, hands over the password and publishes. The address and user
 * go to the settings, while the password goes only to the publisher. OK can stop at two points: a
 * refused address changes nothing, but a missing password is noticed after the address and user
 * have been stored.
 */
#include "caldavsettings.h"
#include "ui_caldavsettings.h"

#include "appwindows.h"
#include "calendarpublisher.h"
#include "dialogs.h"
#include "secretstore.h"
#include "services.h"
#include "settingskeys.h"

#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

const QString kCaption = QStringLiteral("Agenda na nuvem (CalDAV)");

// Decides from the text alone, without resolving names: apart from "localhost", a host name counts
// as remote even if it leads to this machine.
bool IsLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Parsed as the system parses addresses (Qt's address class is in the network module, not loaded here).
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

} // namespace

CalDavSettings::CalDavSettings(Services& services, AppWindows& windows, QWidget* parent)
    : QDialog(parent), m_services(services), m_windows(windows), m_ui(std::make_unique<Ui::CalDavSettings>())
{
    m_ui->setupUi(this);
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CalDavSettings::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &CalDavSettings::reject);
}

CalDavSettings::~CalDavSettings() = default;

void CalDavSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window;
    // refilling then would wipe what the user was typing.
    if (!event->spontaneous())
        fill();
}

void CalDavSettings::askForPassword()
{
    // The flag outlives this call, so the show event that follows fills the dialog with the same
    // request.
    m_askingPassword = true;
    fill();
}

void CalDavSettings::fill()
{
    CalendarPublisher& publisher = *m_windows.publisher;
    m_ui->address->setText(SettingKeys::calDavCollection.value(m_services.settings).toString());
    m_ui->user->setText(SettingKeys::calDavUser.value(m_services.settings).toString());
    m_ui->password->clear();
    // The field itself stays empty even when a password is known; the placeholder is the only sign
    // of it.
    const bool kept = !publisher.needsPassword() && !m_ui->user->text().isEmpty();
    m_ui->password->setPlaceholderText(kept ? QStringLiteral("(a senha guardada)") : QString());
    QString note = publisher.secrets().persistent()
                       ? QStringLiteral("A senha fica guardada no chaveiro da área de trabalho.")
                       : QStringLiteral("Não há chaveiro nesta sessão: a senha fica só na memória e é pedida "
                                        "de novo a cada início do programa.");
    if (m_askingPassword)
        note = QStringLiteral("Digite a senha da agenda para publicar os lembretes. ") + note;
    m_ui->passwordNote->setText(note);
    if (m_askingPassword)
        m_ui->password->setFocus();
}

QString CalDavSettings::refusal() const
{
    const QString text = m_ui->address->text().trimmed();
    // An empty address is accepted: it means no calendar, and accept() then removes the stored
    // one.
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https" && scheme != u"http"))
        return QStringLiteral("\"%1\" não é o endereço de uma agenda: use um endereço como "
                              "https://servidor/calendars/usuario/tv/.")
            .arg(text);
    // A password sent in the clear could be read by anyone on the way.
    if (scheme == u"http" && !m_ui->user->text().trimmed().isEmpty() && !IsLoopback(url.host()))
        return QStringLiteral("Use um endereço https:// para que a senha não viaje sem proteção.");
    return {};
}

void CalDavSettings::accept()
{
    const QString why = refusal();
    if (!why.isEmpty()) {
        m_services.dialogs.message(why, kCaption, Dialogs::Icon::Error);
        m_ui->address->setFocus();
        return;
    }
    QSettings& settings = m_services.settings;
    QString address = m_ui->address->text().trimmed();
    if (!address.isEmpty() && !address.endsWith(u'/'))
        address += u'/'; // a collection: its resources are named inside it
    const QString user = m_ui->user->text().trimmed();
    // Compared before the writes below, which would make both sides equal. The slash is already
    // added, so typing the same address without it does not count as a change.
    const bool changed = address != SettingKeys::calDavCollection.value(settings).toString() ||
                         user != SettingKeys::calDavUser.value(settings).toString();
    // With no address the typed user is not stored, and the earlier one remains in the settings.
    if (address.isEmpty()) {
        SettingKeys::calDavCollection.remove(settings);
    } else {
        SettingKeys::calDavCollection.setValue(settings, address);
        SettingKeys::calDavUser.setValue(settings, user);
    }
    if (changed) {
        // Another server: its certificate and its failures are new.
        SettingKeys::calDavAcceptedCertificate.remove(settings);
    }
    SettingKeys::calDavFailureTold.remove(settings);

    CalendarPublisher& publisher = *m_windows.publisher;
    // The account is reloaded after the settings are written and before the password is handed
    // over, so that the password is meant for the account just entered.
    publisher.reloadAccount();
    const QString password = m_ui->password->text();
    // An empty field means "keep the present password", not "erase it". A failed save is only a
    // warning, and the flow goes on with the password held for this session.
    if (!password.isEmpty() && !publisher.setPassword(password))
        m_services.dialogs.message(
            QStringLiteral("O chaveiro da área de trabalho não guardou a senha: ela vale só "
                           "até o Zelinto fechar e será pedida no próximo início."),
            kCaption, Dialogs::Icon::Warning);
    // Cleared on both paths below, so the typed password does not linger in the widget.
    m_ui->password->clear();
    // The dialog stays open here, but the settings are already written, so Cancel from this point
    // does not bring the old account back.
    if (publisher.needsPassword()) {
        m_services.dialogs.message(QStringLiteral("Digite a senha do usuário \"%1\".").arg(user), kCaption,
                                   Dialogs::Icon::Warning);
        m_ui->password->setFocus();
        return;
    }
    // Reset only on success: after a refusal or a Cancel, the next show still asks for the
    // password.
    m_askingPassword = false;
    QDialog::accept();
    publisher.publish();
}
