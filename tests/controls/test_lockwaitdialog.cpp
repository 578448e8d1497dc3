#include "lockwaitdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

class TestLockWaitDialog : public QObject
{
    Q_OBJECT

private slots:
    // A pause runs the event loop (the windows keep painting); the window shows only once the wait has
    // lasted, modal, saying what is awaited, and goes when the wait is over.
    void theWindowShowsOnceTheWaitLasts()
    {
        LockWaitDialog wait(300);
        bool ran = false;
        QTimer::singleShot(0, qApp, [&ran] { ran = true; });
        QVERIFY(wait.pause(0, 0));
        QVERIFY(ran);
        QVERIFY(wait.pause(299, 0));
        QVERIFY(!wait.window());

        QVERIFY(wait.pause(300, 0));
        QDialog* window = wait.window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        auto* text = window->findChild<QLabel*>(QStringLiteral("lockWaitText"));
        QVERIFY(text);
        QCOMPARE(text->text(), u"Aguardando o banco de dados, em uso por outro programa..."_qs);
        auto* cancel = window->findChild<QAbstractButton*>(QStringLiteral("lockWaitCancel"));
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), u"Cancelar"_qs);
        QVERIFY(wait.pause(400, 0));
        QCOMPARE(wait.window(), window); // one window for the whole wait

        wait.finished();
        QVERIFY(!wait.window());
        QVERIFY(wait.pause(0, 0));
        QVERIFY(!wait.window());
    }

    void cancelarEndsThePauseAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancelar") << u"button"_qs;
        QTest::newRow("Escape") << u"escape"_qs;
        QTest::newRow("the window closed") << u"close"_qs;
    }

    // A pause that would last a minute ends as soon as the user stops the wait; the wait stays stopped until
    // it is over, and the next one starts afresh.
    void cancelarEndsThePauseAtOnce()
    {
        QFETCH(QString, how);
        LockWaitDialog wait(300);
        QVERIFY(wait.pause(300, 0));
        QDialog* window = wait.window();
        QVERIFY(window);
        QTimer::singleShot(0, window, [window, how] {
            if (how == u"button")
                window->findChild<QAbstractButton*>(QStringLiteral("lockWaitCancel"))->click();
            else if (how == u"escape")
                QTest::keyClick(window, Qt::Key_Escape);
            else
                window->close();
        });
        QVERIFY(!wait.pause(400, 60000));
        QVERIFY(!wait.pause(500, 0));
        wait.finished();
        QVERIFY(!wait.window());
        QVERIFY(wait.pause(0, 0));
    }
};

QTEST_MAIN(TestLockWaitDialog)
#include "test_lockwaitdialog.moc"
