/*
 * Keeps calendar passwords in the desktop's Secret Service through libsecret's blocking calls.
 * DesktopSecretStore() first makes sure that a service answers, and only then hands out a
 * LibSecretStore. Storing, looking up and clearing all name an entry by the same schema and the
 * same two attributes, collection and user, which is how a later call finds what an earlier one
 * kept.
 */
#include "desktopsecretstore.h"

#include <QLoggingCategory>

// libsecret's headers use the GLib names "signals" and "slots" mean to Qt.
#undef signals
#include <libsecret/secret.h>

Q_DECLARE_LOGGING_CATEGORY(lcCalDav)

namespace {

const SecretSchema* Schema()
{
    // The attribute names must stay equal to those passed in the calls below, and the entry with a
    // null name ends the list. Changing the schema's name or attributes would leave passwords
    // already stored unfound.
    static const SecretSchema schema = {"org.zelinto.CalDav",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"collection", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

class LibSecretStore : public SecretStore
{
public:
    bool persistent() const override { return true; }

    std::optional<QString> lookup(const QString& collection, const QString& user) override
    {
        GError* error = nullptr;
        // Named variables keep the UTF-8 bytes alive during the call, which takes bare pointers:
        // name and value in pairs, closed by a null pointer.
        const QByteArray c = collection.toUtf8();
        const QByteArray u = user.toUtf8();
        gchar* password = secret_password_lookup_sync(Schema(), nullptr, &error, "collection", c.constData(),
                                                      "user", u.constData(), nullptr);
        if (error) {
            qCWarning(lcCalDav) << "the secret store did not answer:" << error->message;
            g_error_free(error);
            return std::nullopt;
        }
        // No error and no password means that no entry matches; the caller gets the same nullopt
        // as for a failure, but nothing is logged.
        if (!password)
            return std::nullopt;
        const QString result = QString::fromUtf8(password);
        // The text belongs to libsecret and has its own release function; the QString above
        // already holds a copy.
        secret_password_free(password);
        return result;
    }

    bool store(const QString& collection, const QString& user, const QString& password) override
    {
        GError* error = nullptr;
        const QByteArray c = collection.toUtf8();
        const QByteArray u = user.toUtf8();
        const QByteArray p = password.toUtf8();
        const QByteArray label = QStringLiteral("Zelinto: agenda %1").arg(collection).toUtf8();
        // An entry with the same attributes is replaced, so a changed password needs no clear()
        // first. The label is for people looking through their keyring and plays no part in
        // lookups.
        const gboolean kept = secret_password_store_sync(
            Schema(), SECRET_COLLECTION_DEFAULT, label.constData(), p.constData(), nullptr, &error,
            "collection", c.constData(), "user", u.constData(), nullptr);
        if (error) {
            qCWarning(lcCalDav) << "the secret store did not keep the password:" << error->message;
            g_error_free(error);
            return false;
        }
        return kept;
    }

    void clear(const QString& collection, const QString& user) override
    {
        const QByteArray c = collection.toUtf8();
        const QByteArray u = user.toUtf8();
        secret_password_clear_sync(Schema(), nullptr, nullptr, "collection", c.constData(), "user",
                                   u.constData(), nullptr);
    }
};

} // namespace

std::unique_ptr<SecretStore> DesktopSecretStore()
{
    // Without a session bus, or with nobody providing the Secret Service on it, there is no store.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return nullptr;
    GError* error = nullptr;
    // With no flags this only connects to the service, without opening a session or loading the
    // collections.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error) {
        qCDebug(lcCalDav) << "no secret store:" << error->message;
        g_error_free(error);
        return nullptr;
    }
    // The reference served only to learn that the service answers; the password calls above are
    // not given one.
    g_object_unref(service);
    return std::make_unique<LibSecretStore>();
}
