/*
 * Serves schedule pages from a temporary folder over local HTTP and reads them back with the
 * loader and parser functions the import uses. The pages are written and the server started once,
 * before the first test, and the table-driven cases then request targets from it. A target the
 * server turns down shows up as an empty program list, because the loader returns empty text for a
 * failed page.
 */
#include "guidepageserver.h"
#include "networkpageloader.h"
#include "schedulepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kDay(2026, 12, 16);

// A failed QVERIFY in here returns from this helper alone: the failure is recorded, but the caller
// carries on.
void WriteFile(const QString& path, const QByteArray& body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(body);
}

QByteArray Page(const char* program)
{
    return QByteArray("<html><body><table><tr><td>Hor&aacute;rio</td><td>Programa</td></tr><tr><td>20h30</td>"
                      "<td>") +
           program + "</td></tr></table></body></html>";
}

} // namespace

class TestGuideServer : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // Declared after folder, so it is destroyed first, while the pages it reads still exist.
    std::unique_ptr<GuidePageServer> server;

    // The programs the import would read from the page the server gives for this target.
    QStringList programsAt(const QString& target)
    {
        NetworkPageLoader loader;
        QStringList programs;
        for (const ListingRow& row :
             listar_programas(extrair_tabela(loader.pegar_pagina(server->baseUrl() + target), 30000)))
            programs << row.second;
        return programs;
    }

private slots:
    void initTestCase()
    {
        WriteFile(folder.filePath(GuidePageServer::pageFileName(21, kDay)),
                  Page("Edi&ccedil;&atilde;o do Dia"));
        WriteFile(folder.filePath(u"21.html"_qs), Page("Qualquer Dia"));
        server = std::make_unique<GuidePageServer>(GuidePageServer::folderSource(folder.path()));
        QVERIFY(server->listen());
    }

    void servesPagesByChannelAndDay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("programs"); // the table's second column; empty when 404
        const QString header = u"programa"_qs;
        QTest::newRow("the day's own file")
            << montar_url(QString(), 21, parametro_data(kDay)) << QStringList{header, u"edição do dia"_qs};
        QTest::newRow("the channel's file for other days")
            << montar_url(QString(), 21, parametro_data(kDay.addDays(1)))
            << QStringList{header, u"qualquer dia"_qs};
        QTest::newRow("unknown channel") << montar_url(QString(), 99, parametro_data(kDay)) << QStringList();
        // 21.html exists, so this shows that a channel without a date is not given the file for
        // other days.
        QTest::newRow("no date") << u"/NETServ/br/prog/canais_detalhes.jsp?selecaoid=-1&canalid=21"_qs
                                 << QStringList();
        // Date and channel match the first file written; only the path differs, so the path alone
        // must cause the refusal.
        QTest::newRow("another path") << u"/outra.jsp?canalid=21&data=16%2F12%2F2026"_qs << QStringList();
    }
    void servesPagesByChannelAndDay()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, programs);
        QCOMPARE(programsAt(target), programs);
    }

    void fileNamesHaveNoLeadingZeros()
    {
        QCOMPARE(GuidePageServer::pageFileName(5, QDate(2027, 1, 3)), u"5_3-1-2027.html"_qs);
    }
};

QTEST_GUILESS_MAIN(TestGuideServer)
#include "test_guideserver.moc"
