#include "appfixture.h"
#include "caldavsettings.h"
#include "calendarpublisher.h"
#include "schedulewriter.h"
#include "secretstore.h"
#include "tlscalendarserver.h"
#include "ui_caldavsettings.h"

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QDate kWednesday(2026, 12, 16);

// The fingerprint as the question shows it: the SHA-256 digest in pairs of hex digits.
QString Fingerprint(const QSslCertificate& certificate)
{
    const QByteArray hex = certificate.digest(QCryptographicHash::Sha256).toHex().toUpper();
    QStringList pairs;
    for (int i = 0; i < hex.size(); i += 2)
        pairs.append(QString::fromLatin1(hex.mid(i, 2)));
    return pairs.join(u':');
}

} // namespace

// A calendar over https whose certificate no authority vouches for: nothing reaches it until the user
// accepted that very certificate.
class TestCalDavTls : public QObject, public AppFixture
{
    Q_OBJECT

    TlsCalendarServer* server = nullptr;
    int runsEnded = 0;

    CalendarPublisher& publisher() { return *windows->publisher; }

    void startWith(const QString& certificate, const QByteArray& accepted)
    {
        QVERIFY(server->useCertificate(certificate));
        QVERIFY(server->listen());
        const QString collection = server->collection();
        settings.settings().setValue(u"caldav/collection"_qs, collection);
        settings.settings().setValue(u"caldav/user"_qs, u"tv"_qs);
        if (!accepted.isEmpty())
            settings.settings().setValue(u"caldav/accepted_certificate"_qs, accepted);
        services->secretStore = [collection] {
            auto store = std::make_unique<MemorySecretStore>();
            store->store(collection, u"tv"_qs, u"segredo"_qs);
            return std::unique_ptr<SecretStore>(std::move(store));
        };
        runsEnded = 0;
        QVERIFY(restartAt(kWednesday, "10:00:00"));
        QVERIFY(publisher().sync().busy());
        connect(&publisher().sync(), &CalDavSync::finished, this, [this] { ++runsEnded; });
        connect(&publisher().sync(), &CalDavSync::failed, this, [this] { ++runsEnded; });
    }

    // Waits for the run under way to end, on the local server's answers.
    void runEnds(int runs)
    {
        QVERIFY(QTest::qWaitFor([&] { return runsEnded >= runs; }, 30000));
        QCOMPARE(runsEnded, runs);
    }

    QByteArray digestOf(const QString& certificate)
    {
        TlsCalendarServer other;
        if (!other.useCertificate(certificate))
            return {};
        return other.certificate().digest(QCryptographicHash::Sha256).toHex();
    }

    int puts() const
    {
        int n = 0;
        for (const QByteArray& line : server->requests)
            n += line.startsWith("PUT ") ? 1 : 0;
        return n;
    }

private slots:
    void init()
    {
        server = new TlsCalendarServer;
        setUpProgram();
        db->exec(u"insert into canais (canal, numero) values ('Globo', 5)"_qs);
        addAiring("Jornal", "Globo", 4, "21:30:00", "00:30:00");
    }

    void cleanup()
    {
        tearDownProgram();
        delete server;
    }

    void theCertificateChecked_data()
    {
        QTest::addColumn<QString>("served");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<bool>("asked");
        QTest::newRow("none accepted") << u"server"_qs << QString() << true;
        QTest::newRow("this one accepted") << u"server"_qs << u"server"_qs << false;
        QTest::newRow("another one accepted") << u"other"_qs << u"server"_qs << true;
    }

    // Only the certificate the user accepted passes; any other is refused before a request is sent, with
    // the question showing its fingerprint. A refusal is not tried again on a timer.
    void theCertificateChecked()
    {
        QFETCH(QString, served);
        QFETCH(QString, accepted);
        QFETCH(bool, asked);
        if (asked)
            dialogs.answerConfirm(false);
        startWith(served, accepted.isEmpty() ? QByteArray() : digestOf(accepted));
        runEnds(1);
        QCOMPARE(puts(), asked ? 0 : 1);
        QCOMPARE(dialogs.shown.size(), asked ? 1 : 0);
        if (asked) {
            QVERIFY2(dialogs.shown[0].text.contains(Fingerprint(server->certificate())),
                     qPrintable(dialogs.shown[0].text));
            QVERIFY(!publisher().sync().retryTimer().isActive());
            QCOMPARE(settings.settings().value(u"caldav/accepted_certificate"_qs).toByteArray(),
                     accepted.isEmpty() ? QByteArray() : digestOf(accepted));
        }
    }

    // Declined once, the certificate is not asked about at every change; the settings' OK asks again, and a
    // yes there publishes.
    void declinedThenAccepted()
    {
        dialogs.answerConfirm(false);
        startWith(u"server"_qs, {});
        runEnds(1);
        windows->writer->add(u"update tv set hora = #22:00:00# where programa = 'Jornal'"_qs);
        windows->writer->run();
        runEnds(2);
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(server->requests.isEmpty());

        dialogs.answerConfirm(true);
        CalDavSettings& window = *windows->frm_caldav;
        window.show();
        window.ui()->buttons->button(QDialogButtonBox::Ok)->click();
        runEnds(4); // refused once more, then published with the certificate accepted
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(puts(), 1);
        QCOMPARE(settings.settings().value(u"caldav/accepted_certificate"_qs).toByteArray(),
                 digestOf(u"server"_qs));
        QVERIFY(dialogs.scriptUsedUp());
    }
};

QTEST_MAIN(TestCalDavTls)
#include "test_caldav_tls.moc"
