/*
 * Checks how the site's base address and the page timeout are read from settings, with an
 * environment variable that outranks the stored address. The _data slots give the rows; each run
 * empties one INI file in a temporary folder, stores the row's value if it has one, and compares
 * the result.
 */
#include "sitesettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestSiteSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every data row. The variable belongs to the whole process, so without this a
    // row's address would leak into the rows after it.
    void cleanup() { qunsetenv("ZELINTO_SITE_URL"); }

    void baseUrl_data()
    {
        QTest::addColumn<QByteArray>("environment"); // null: not set
        QTest::addColumn<QVariant>("setting");       // invalid: not set
        QTest::addColumn<QString>("expected");
        QTest::newRow("neither") << QByteArray() << QVariant() << QString();
        QTest::newRow("setting") << QByteArray() << QVariant(u" http://guia.exemplo "_qs)
                                 << u"http://guia.exemplo"_qs;
        QTest::newRow("environment overrides the setting")
            << QByteArray("http://127.0.0.1:8080") << QVariant(u"http://guia.exemplo"_qs)
            << u"http://127.0.0.1:8080"_qs;
        QTest::newRow("environment alone")
            << QByteArray("http://127.0.0.1:8080") << QVariant() << u"http://127.0.0.1:8080"_qs;
        QTest::newRow("blank environment is not set")
            << QByteArray("  ") << QVariant(u"http://guia.exemplo"_qs) << u"http://guia.exemplo"_qs;
    }
    void baseUrl()
    {
        QFETCH(QByteArray, environment);
        QFETCH(QVariant, setting);
        QFETCH(QString, expected);
        if (!environment.isNull())
            qputenv("ZELINTO_SITE_URL", environment);
        QSettings settings(m_dir.filePath(u"zelinto.ini"_qs), QSettings::IniFormat);
        // The file is shared by all rows, so a key left by an earlier one would otherwise be read
        // by a row that sets nothing.
        settings.clear();
        if (setting.isValid())
            settings.setValue(u"site/base_url"_qs, setting);
        QCOMPARE(siteBaseUrl(settings), expected);
    }

    void timeout_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << QVariant() << 15000;
        // INI files hold values as text, so a number given as a string has to be accepted.
        QTest::newRow("set") << QVariant(u"2500"_qs) << 2500;
        // Zero, negative and non-numeric values are expected to give the same 15000 as a missing
        // key.
        QTest::newRow("zero") << QVariant(0) << 15000;
        QTest::newRow("negative") << QVariant(-5) << 15000;
        QTest::newRow("not a number") << QVariant(u"rápido"_qs) << 15000;
    }
    void timeout()
    {
        QFETCH(QVariant, setting);
        QFETCH(int, expected);
        QSettings settings(m_dir.filePath(u"zelinto.ini"_qs), QSettings::IniFormat);
        settings.clear();
        if (setting.isValid())
            settings.setValue(u"site/timeout_ms"_qs, setting);
        QCOMPARE(sitePageTimeoutMs(settings), expected);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSiteSettings)
#include "test_sitesettings.moc"
