/*
 * Puts the question for the guide's address to a scripted user and checks what is left under
 * site/base_url in the settings. Each test starts with an old address stored, so keeping,
 * replacing and removing it give different results. The table-driven test calls the question
 * directly, while the last test reaches it through the main window's menu item. In both, the
 * answer is queued first, because the question takes it while it runs.
 */
#include "appfixture.h"
#include "guideaddress.h"
#include "main_tv.h"
#include "sitesettings.h"
#include "ui_main_tv.h"

#include <QTest>

class TestGuideAddress : public QObject, public AppFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        setUpProgram();
        settings.settings().setValue(u"site/base_url"_qs, u"http://antigo.exemplo"_qs);
    }
    void cleanup() { tearDownProgram(); }

    void answers_data()
    {
        // An empty optional stands for Cancel, which differs from an answer made only of blanks:
        // Cancel leaves the old address, blanks remove the key.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("stored"); // null: no setting left
        QTest::addColumn<bool>("refused");
        QTest::newRow("an address") << std::optional<QString>(u" http://127.0.0.1:8080 "_qs)
                                    << u"http://127.0.0.1:8080"_qs << false;
        QTest::newRow("closing slash dropped")
            << std::optional<QString>(u"https://guia.exemplo/"_qs) << u"https://guia.exemplo"_qs << false;
        QTest::newRow("Cancel keeps it") << std::optional<QString>() << u"http://antigo.exemplo"_qs << false;
        QTest::newRow("blank removes it") << std::optional<QString>(u"  "_qs) << QString() << false;
        QTest::newRow("no scheme") << std::optional<QString>(u"guia.exemplo"_qs)
                                   << u"http://antigo.exemplo"_qs << true;
        QTest::newRow("another scheme")
            << std::optional<QString>(u"ftp://guia.exemplo"_qs) << u"http://antigo.exemplo"_qs << true;
        QTest::newRow("no host") << std::optional<QString>(u"http://"_qs) << u"http://antigo.exemplo"_qs
                                 << true;
    }
    void answers()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, stored);
        QFETCH(bool, refused);
        dialogs.answerInput(answer);
        AskSiteBaseUrl(dialogs, settings);

        QCOMPARE(dialogs.shown.value(0).kind, ScriptedDialogs::Kind::Input);
        // A refusal adds one message after the input box, so two dialogs are recorded instead of
        // one. QCOMPARE leaves the test on a mismatch, so shown[1] exists when it is read below.
        QCOMPARE(dialogs.shown.size(), refused ? 2 : 1);
        if (refused)
            QCOMPARE(dialogs.shown[1].caption, u"Erro!"_qs);
        const QVariant value = settings.settings().value(u"site/base_url"_qs);
        QCOMPARE(value.isValid() ? value.toString() : QString(), stored);
        // The :: reaches the free function; inside this class the plain name would find the
        // fixture's member siteBaseUrl first.
        QCOMPARE(::siteBaseUrl(settings), stored.isNull() ? QString() : stored);
    }

    // The main window's menu item stores the address in the program's settings.
    void menuItemStoresTheAddress()
    {
        QVERIFY(startProgram());
        QAction& item = *windows->main_frm->ui()->EnderecoGuia1;
        QCOMPARE(item.text(), u"&Endereço do guia da NET..."_qs);
        QVERIFY(windows->main_frm->ui()->Configurao1->actions().contains(&item));

        dialogs.answerInput(u"http://127.0.0.1:9"_qs);
        item.trigger();
        QCOMPARE(settings.settings().value(u"site/base_url"_qs).toString(), u"http://127.0.0.1:9"_qs);
        QCOMPARE(::siteBaseUrl(settings), u"http://127.0.0.1:9"_qs);
    }
};

QTEST_MAIN(TestGuideAddress)
#include "test_guideaddress.moc"
