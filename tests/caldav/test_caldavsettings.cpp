#include "appfixture.h"
#include "caldavsettings.h"
#include "calendarpublisher.h"
#include "localhttpserver.h"
#include "secretstore.h"
#include "ui_caldavsettings.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QDate kWednesday(2026, 12, 16);

// A secret store that outlives the program, as the desktop's does: what it keeps is shared with the test.
class KeepingSecretStore final : public SecretStore
{
public:
    explicit KeepingSecretStore(std::shared_ptr<QHash<QString, QString>> kept, bool refuses = false)
        : m_kept(std::move(kept)), m_refuses(refuses)
    {
    }
    bool persistent() const override { return true; }
    std::optional<QString> lookup(const QString& collection, const QString& user) override
    {
        const auto it = m_kept->constFind(collection + u'|' + user);
        return it == m_kept->constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    bool store(const QString& collection, const QString& user, const QString& password) override
    {
        if (m_refuses)
            return false;
        m_kept->insert(collection + u'|' + user, password);
        return true;
    }
    void clear(const QString& collection, const QString& user) override
    {
        m_kept->remove(collection + u'|' + user);
    }

private:
    std::shared_ptr<QHash<QString, QString>> m_kept;
    bool m_refuses;
};

} // namespace

// The calendar's settings window and the password: kept in the secret store or only in memory, asked for at
// start when it is not known, never written to the settings file.
class TestCalDavSettings : public QObject, public AppFixture
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> server;

    CalDavSettings& window() { return *windows->frm_caldav; }
    void pressOk() { window().ui()->buttons->button(QDialogButtonBox::Ok)->click(); }

    QString collection() const { return server->url("/tv/agenda/"); }

    void configure()
    {
        settings.settings().setValue(u"caldav/collection"_qs, collection());
        settings.settings().setValue(u"caldav/user"_qs, u"tv"_qs);
    }

    // The Authorization header of each request that reached the server.
    QStringList credentialsSent() const
    {
        QStringList sent;
        for (const LocalHttpServer::Request& request : server->requests())
            sent.append(QString::fromLatin1(request.headers.value("authorization")));
        return sent;
    }

    QByteArray settingsFileText()
    {
        settings.settings().sync();
        QFile file(settings.settings().fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        server = std::make_unique<LocalHttpServer>();
        setUpProgram();
        db->exec(u"insert into canais (canal, numero) values ('Globo', 5)"_qs);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
    }

    void cleanup()
    {
        tearDownProgram();
        server.reset();
    }

    // Without a secret store the password is asked for at every start, before anything is sent; once typed
    // it is sent, and it is in no file.
    void withoutASecretStoreThePasswordIsAskedAtStart()
    {
        configure();
        QVERIFY(restartAt(kWednesday, "10:00:00"));
        QVERIFY(window().isVisible());
        QVERIFY2(window().ui()->passwordNote->text().contains(u"Digite a senha"_qs),
                 qPrintable(window().ui()->passwordNote->text()));
        QVERIFY(!windows->publisher->sync().busy());

        window().ui()->password->setText(u"segredo"_qs);
        pressOk();
        QVERIFY(!window().isVisible());
        QVERIFY(QTest::qWaitFor([this] { return !server->requests().isEmpty(); }, 30000));
        QCOMPARE(credentialsSent().value(0),
                 u"Basic "_qs + QString::fromLatin1(QByteArray("tv:segredo").toBase64()));
        QVERIFY(!settingsFileText().contains("segredo"));

        // The next start knows nothing of it.
        QVERIFY(restartAt(kWednesday, "10:05:00"));
        QVERIFY(window().isVisible());
        QVERIFY(window().ui()->passwordNote->text().contains(u"Digite a senha"_qs));
    }

    // With a secret store the password typed is kept there and used at the next start without asking.
    void aSecretStoreKeepsThePassword()
    {
        auto kept = std::make_shared<QHash<QString, QString>>();
        services->secretStore = [kept] { return std::make_unique<KeepingSecretStore>(kept); };
        QVERIFY(restartAt(kWednesday, "10:00:00"));
        QVERIFY(!window().isVisible());
        window().show();
        window().ui()->address->setText(collection());
        window().ui()->user->setText(u"tv"_qs);
        window().ui()->password->setText(u"segredo"_qs);
        pressOk();
        QCOMPARE(*kept, (QHash<QString, QString>{{collection() + u"|tv"_qs, u"segredo"_qs}}));
        QVERIFY(!settingsFileText().contains("segredo"));

        QVERIFY(restartAt(kWednesday, "10:05:00"));
        QVERIFY(!window().isVisible());
        QVERIFY(windows->publisher->sync().busy());
        QVERIFY(dialogs.shown.isEmpty());
    }

    // A secret store that does not keep the password: the user is told, the password serves this session,
    // and the next start asks for it.
    void aSecretStoreThatRefusesIsTold()
    {
        auto kept = std::make_shared<QHash<QString, QString>>();
        services->secretStore = [kept] { return std::make_unique<KeepingSecretStore>(kept, true); };
        QVERIFY(restartAt(kWednesday, "10:00:00"));
        window().show();
        window().ui()->address->setText(collection());
        window().ui()->user->setText(u"tv"_qs);
        window().ui()->password->setText(u"segredo"_qs);
        pressOk();
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown[0].text.contains(u"não guardou"_qs), qPrintable(dialogs.shown[0].text));
        QVERIFY(!window().isVisible());
        QVERIFY(QTest::qWaitFor([this] { return !server->requests().isEmpty(); }, 30000));
        QVERIFY(!settingsFileText().contains("segredo"));

        QVERIFY(restartAt(kWednesday, "10:05:00"));
        QVERIFY(window().isVisible());
    }

    void addressesRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("refusal"); // empty: kept
        QTest::newRow("http with a password to another host")
            << u"http://agenda.exemplo.com.br/tv/"_qs << u"tv"_qs << u"https://"_qs;
        QTest::newRow("not a web address") << u"ftp://127.0.0.1/tv/"_qs << u"tv"_qs << u"não é o endereço"_qs;
        QTest::newRow("no host") << u"https:///tv/"_qs << u"tv"_qs << u"não é o endereço"_qs;
        QTest::newRow("http on this computer") << u"http://127.0.0.1:9/tv/"_qs << u"tv"_qs << QString();
        QTest::newRow("http without a user") << u"http://127.0.0.1:9/tv/"_qs << QString() << QString();
        QTest::newRow("https") << u"https://127.0.0.1:9/tv"_qs << u"tv"_qs << QString();
    }

    // A password is never sent in the clear beyond this computer; what is no calendar's address is refused
    // and the window stays open.
    void addressesRefused()
    {
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, refusal);
        QVERIFY(startProgram());
        window().show();
        window().ui()->address->setText(address);
        window().ui()->user->setText(user);
        window().ui()->password->setText(u"segredo"_qs);
        pressOk();
        if (refusal.isEmpty()) {
            QVERIFY(dialogs.shown.isEmpty());
            QVERIFY(!window().isVisible());
            QString stored = address;
            if (!stored.endsWith(u'/'))
                stored += u'/';
            QCOMPARE(settings.settings().value(u"caldav/collection"_qs).toString(), stored);
        } else {
            QCOMPARE(dialogs.shown.size(), 1);
            QVERIFY2(dialogs.shown[0].text.contains(refusal), qPrintable(dialogs.shown[0].text));
            QVERIFY(window().isVisible());
            QVERIFY(!settings.settings().contains(u"caldav/collection"_qs));
        }
    }
};

QTEST_MAIN(TestCalDavSettings)
#include "test_caldavsettings.moc"
