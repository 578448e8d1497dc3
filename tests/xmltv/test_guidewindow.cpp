#include "appfixture.h"
#include "guideairingsmodel.h"
#include "guidebrowser.h"
#include "guideload.h"
#include "guidewatch.h"
#include "guidewindow.h"
#include "importarxmltv.h"
#include "keptguide.h"
#include "main_tv.h"
#include "monitor.h"
#include "namechoice.h"
#include "oneoffreminders.h"
#include "titleruledialog.h"
#include "titlerules.h"
#include "ui_guidewindow.h"
#include "ui_importarxmltv.h"
#include "ui_main_tv.h"
#include "ui_titleruledialog.h"
#include "xmltvfixture.h"
#include "xmltvmapping.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

namespace {

const QString kNotMapped = u"O canal \"TV Cultura\" do guia não está associado a nenhum canal cadastrado. "
                           "Associe-o na tabela de canais da janela de importação de guia XMLTV."_qs;

// 21 December 2026 is a Monday; the fixture's times are at -0300, as the tests' zone is.
const QDate kMonday(2026, 12, 21);

} // namespace

class TestGuideWindow : public QObject, public AppFixture
{
    Q_OBJECT

    NameChoicePoll nameChoice{*this};

    GuideWindow& window() { return *windows->guideWindow; }
    Ui::GuideWindow& ui() { return *window().ui(); }
    GuideAiringsModel& airings() { return window().airings(); }
    Tfrm_importarxmltv& import() { return *windows->frm_importarxmltv; }
    static QString fixture() { return XmltvFixture(u"guia_janela.xml"_qs); }

    // Shows the window and lets its worker threads finish; true once it shows the guide.
    bool openWindow()
    {
        QSignalSpy shown(&window(), &GuideWindow::guideShown);
        window().show();
        // The guard only keeps a broken read from hanging the test.
        return shown.size() == 1 || shown.wait(60000);
    }
    // The guide read through the import window first, as the user does.
    bool openOnImportedGuide() { return LoadGuideThroughImport(import(), fixture()) && openWindow(); }
    // Only the copy kept of the last guide read, as after a restart.
    bool openOnKeptCopy()
    {
        KeepGuideCopy(fixture(), windows->monitor->guideWatch().refresh().keptCopyPath());
        KeptGuide kept;
        kept.source = fixture();
        kept.keptAt = clock.now();
        kept.write(settings);
        RememberGuideSource(settings, fixture());
        return openWindow();
    }

    QStringList channelsListed()
    {
        return qobject_cast<QStringListModel*>(ui().channelList->model())->stringList();
    }
    QStringList daysOffered()
    {
        QStringList days;
        for (int i = 0; i < ui().dayChooser->count(); ++i)
            days << ui().dayChooser->itemText(i);
        return days;
    }
    void chooseChannel(const QString& text)
    {
        const int row = int(channelsListed().indexOf(text));
        QVERIFY2(row >= 0, qPrintable(text));
        ui().channelList->setCurrentIndex(ui().channelList->model()->index(row, 0));
    }
    void chooseDay(const QString& label)
    {
        const int index = ui().dayChooser->findText(label);
        QVERIFY2(index >= 0, qPrintable(label));
        ui().dayChooser->setCurrentIndex(index);
    }
    // The listed rows as the given columns' texts joined by '|'.
    QStringList listed(const QList<int>& columns)
    {
        QStringList rows;
        for (int r = 0; r < airings().rowCount(); ++r) {
            QStringList cells;
            for (int c : columns)
                cells << airings().index(r, c).data().toString();
            rows << cells.join(u'|');
        }
        return rows;
    }
    QString selectedTitle()
    {
        const QModelIndex current = ui().airingsView->currentIndex();
        return airings().index(current.row(), GuideAiringsModel::ColumnTitulo).data().toString();
    }
    // Selects the listed row whose time is hhmm.
    void selectAt(const QString& hhmm)
    {
        const int row = int(listed({GuideAiringsModel::ColumnHora}).indexOf(hhmm));
        QVERIFY2(row >= 0, qPrintable(hhmm));
        ui().airingsView->setCurrentIndex(airings().index(row, GuideAiringsModel::ColumnTitulo));
    }
    QString reminderAt(const QString& hhmm)
    {
        const int row = int(listed({GuideAiringsModel::ColumnHora}).indexOf(hhmm));
        return airings().index(row, GuideAiringsModel::ColumnLembrete).data().toString();
    }

private slots:
    void initTestCase() { UseBrazilianTime(); }

    void init()
    {
        setUpProgram();
        db->exec(u"insert into canais (canal, numero) values ('Globo', 5)"_qs);
        db->exec(u"insert into canais (canal, numero) values ('SBT', 4)"_qs);
        clock.set(kMonday, QTime(20, 40));
        QVERIFY(startProgram());
    }
    void cleanup()
    {
        nameChoice.reset();
        tearDownProgram();
    }

    // The registered channels by number, the others on request; days from today to the guide's last.
    void listsChannelsAndDays()
    {
        QVERIFY(openOnKeptCopy());
        QCOMPARE(window().windowTitle(), u"Guia de programação"_qs);
        QVERIFY(!ui().progressBar->isVisible());
        QCOMPARE(channelsListed(), (QStringList{u"4 SBT"_qs, u"5 Globo"_qs}));
        QCOMPARE(daysOffered(), (QStringList{u"Hoje"_qs, u"Amanhã"_qs, u"Quarta, 23/12"_qs,
                                             u"Quinta, 24/12"_qs, u"Sexta, 25/12"_qs}));
        ui().showAllChannels->click();
        QCOMPARE(channelsListed(), (QStringList{u"4 SBT"_qs, u"5 Globo"_qs, u"TV Cultura"_qs}));
        QCOMPARE(daysOffered().last(), u"Domingo, 27/12"_qs);
    }

    // Registered channels by number; the others by name, the numbers in names by their value.
    void ordersChannels()
    {
        XmltvGuide guide;
        const QStringList names = {u"Canal 10"_qs, u"Futura"_qs, u"canal 2"_qs, u"Band"_qs, u"Canal 1"_qs};
        for (const QString& name : names) {
            guide.channels.append({name, {name}});
            guide.programmes.append({name, u"X"_qs, QDateTime(kMonday, QTime(20, 0)), QDateTime()});
        }
        const GuideBrowser browser(guide, {}, {{u"Futura"_qs, 12}, {u"Band"_qs, 7}},
                                   QTimeZone::systemTimeZone());
        QStringList listed;
        for (const BrowsedChannel& channel : browser.channels())
            listed << channel.name;
        QCOMPARE(listed,
                 (QStringList{u"Band"_qs, u"Futura"_qs, u"Canal 1"_qs, u"canal 2"_qs, u"Canal 10"_qs}));
        QCOMPARE(browser.mappedChannels(), 2);
    }

    // Closed, the window lets the guide go; closed while it reads, it reads again when opened, with no
    // failure told.
    void closedWindowLetsTheGuideGo()
    {
        QVERIFY(openOnKeptCopy());
        QVERIFY(window().browser() != nullptr);
        window().close();
        QVERIFY(window().browser() == nullptr);
        QCOMPARE(airings().rowCount(), 0);
        QSignalSpy shown(&window(), &GuideWindow::guideShown);
        window().show();
        QVERIFY(window().reading());
        // The read goes on off the window's thread, told in the status line.
        QVERIFY(ui().progressBar->isVisible());
        QCOMPARE(ui().statusLabel->text(), u"Lendo a cópia guardada do guia..."_qs);
        window().close();
        window().show();
        QVERIFY(shown.wait(60000));
        QCOMPARE(channelsListed(), (QStringList{u"4 SBT"_qs, u"5 Globo"_qs}));
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
    }

    // The user's choices in the import's channel table win over a match by name, "no channel" included.
    void followsTheStoredMapping()
    {
        XmltvMapping mapping(connection.handle());
        mapping.store(u"sbt.br"_qs, QString());
        mapping.store(u"cultura.br"_qs, u"Globo"_qs);
        QVERIFY(openOnImportedGuide());
        QCOMPARE(channelsListed(), (QStringList{u"5 Globo"_qs, u"5 Globo (TV Cultura)"_qs}));
        ui().showAllChannels->click();
        QCOMPARE(channelsListed().last(), u"SBT"_qs);
    }

    // Time, title, sub-title or episode, duration, category and the new or repeat mark; the pane's details.
    void listsADaysAirings()
    {
        QVERIFY(openOnImportedGuide());
        chooseChannel(u"5 Globo"_qs);
        const QList<int> columns = {GuideAiringsModel::ColumnHora,      GuideAiringsModel::ColumnTitulo,
                                    GuideAiringsModel::ColumnEpisodio,  GuideAiringsModel::ColumnDuracao,
                                    GuideAiringsModel::ColumnCategoria, GuideAiringsModel::ColumnExibicao};
        QCOMPARE(listed(columns), (QStringList{u"19:00|Jornal Nacional||1h30||"_qs,
                                               u"20:30|Novela das Nove|Capítulo 12|1h00|Novela|inédito"_qs,
                                               u"21:30|Futebol||1h00|Esporte, Futebol|reprise"_qs}));
        // Today opens at what is on the air.
        QCOMPARE(selectedTitle(), u"Novela das Nove"_qs);
        const QString details = ui().detailsPane->toPlainText();
        for (const QString& part :
             {u"Capítulo 12"_qs, u"Episódio: temporada 1, episódio 12 de 160"_qs, u"Classificação: 12"_qs,
              u"Elenco: Ana Paula, João Silva"_qs, u"A família se reúne para o casamento."_qs})
            QVERIFY2(details.contains(part), qPrintable(details));

        chooseDay(u"Amanhã"_qs);
        QCOMPARE(listed(columns), (QStringList{u"20:30|Novela das Nove|T1 E13|1h00||inédito"_qs}));
        chooseDay(u"Quarta, 23/12"_qs);
        QCOMPARE(listed(columns), (QStringList{u"20:30|Novela das Nove|Cap. 14|1h00||reprise"_qs}));
        chooseDay(u"Quinta, 24/12"_qs);
        QCOMPARE(airings().rowCount(), 0);
        // A programme without a stop lasts until the next, or half an hour.
        ui().showAllChannels->click();
        chooseChannel(u"TV Cultura"_qs);
        chooseDay(u"Domingo, 27/12"_qs);
        QCOMPARE(listed({GuideAiringsModel::ColumnHora, GuideAiringsModel::ColumnDuracao}),
                 QStringList{u"10:00|30 min"_qs});
        // A film begun late at night heads the next day too, with its date.
        chooseDay(u"Amanhã"_qs);
        QCOMPARE(listed({GuideAiringsModel::ColumnHora, GuideAiringsModel::ColumnTitulo}),
                 QStringList{u"21/12 23:30|Filme da Madrugada"_qs});
    }

    void nowJumpsToWhatIsOn_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("status");
        const QString globo = u"5 Globo"_qs;
        QTest::newRow("no ar") << globo << QDateTime(kMonday, QTime(20, 40)) << u"Hoje"_qs
                               << u"Novela das Nove"_qs
                               << u"Agora: Novela das Nove (até 21:30). A seguir: Futebol às 21:30."_qs;
        QTest::newRow("no último")
            << globo << QDateTime(kMonday, QTime(22, 0)) << u"Hoje"_qs << u"Futebol"_qs
            << u"Agora: Futebol (até 22:30). A seguir: Novela das Nove amanhã às 20:30."_qs;
        QTest::newRow("nada no ar") << globo << QDateTime(kMonday, QTime(23, 0)) << u"Amanhã"_qs
                                    << u"Novela das Nove"_qs
                                    << u"Nada no ar agora. A seguir: Novela das Nove amanhã às 20:30."_qs;
        // Past midnight the film begun the day before is on the air, in today's list.
        QTest::newRow("madrugada")
            << u"TV Cultura"_qs << QDateTime(kMonday.addDays(1), QTime(0, 30)) << u"Hoje"_qs
            << u"Filme da Madrugada"_qs
            << u"Agora: Filme da Madrugada (até 01:30). A seguir: Vila Sésamo em 27/12 às 10:00."_qs;
    }
    void nowJumpsToWhatIsOn()
    {
        QFETCH(QString, channel);
        QFETCH(QDateTime, now);
        QFETCH(QString, day);
        QFETCH(QString, selected);
        QFETCH(QString, status);
        QVERIFY(openOnImportedGuide());
        ui().showAllChannels->setChecked(true);
        chooseChannel(channel);
        chooseDay(u"Sexta, 25/12"_qs);
        ui().searchEdit->setText(u"cinema"_qs);
        clock.set(now.date(), now.time());
        ui().nowButton->click();
        QVERIFY(ui().searchEdit->text().isEmpty());
        QCOMPARE(ui().dayChooser->currentText(), day);
        QCOMPARE(selectedTitle(), selected);
        QCOMPARE(ui().statusLabel->text(), status);
        QVERIFY(ui().airingsView->isColumnHidden(GuideAiringsModel::ColumnCanal));
    }

    void searchFindsTitlesOverTheGuide_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allChannels");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("sem acento nem caixa") << u"sessao de"_qs << false
                                              << QStringList{u"22/12|20:00|SBT|Sessão de Cinema"_qs,
                                                             u"25/12|21:00|SBT|SESSÃO DE CINEMA Especial"_qs};
        QTest::newRow("com acento") << u"  ESPECIAL"_qs << false
                                    << QStringList{u"25/12|21:00|SBT|SESSÃO DE CINEMA Especial"_qs};
        // What has ended is left out; what is on the air is not.
        QTest::newRow("do ar em diante")
            << u"novela"_qs << false
            << QStringList{u"21/12|20:30|Globo|Novela das Nove"_qs, u"22/12|20:30|Globo|Novela das Nove"_qs,
                           u"23/12|20:30|Globo|Novela das Nove"_qs};
        QTest::newRow("canais de fora") << u"sessão"_qs << true
                                        << QStringList{u"21/12|20:00|TV Cultura|Sessao Cultura"_qs,
                                                       u"22/12|20:00|SBT|Sessão de Cinema"_qs,
                                                       u"25/12|21:00|SBT|SESSÃO DE CINEMA Especial"_qs};
        QTest::newRow("nada") << u"jornal"_qs << false << QStringList();
    }

    void searchFindsTitlesOverTheGuide()
    {
        QFETCH(QString, typed);
        QFETCH(bool, allChannels);
        QFETCH(QStringList, found);
        QVERIFY(openOnImportedGuide());
        ui().showAllChannels->setChecked(allChannels);
        // Typed a letter at a time, each one searching again.
        for (qsizetype n = 1; n <= typed.size(); ++n)
            ui().searchEdit->setText(typed.left(n));
        QCOMPARE(listed({GuideAiringsModel::ColumnDia, GuideAiringsModel::ColumnHora,
                         GuideAiringsModel::ColumnCanal, GuideAiringsModel::ColumnTitulo}),
                 found);
        QVERIFY(!ui().airingsView->isColumnHidden(GuideAiringsModel::ColumnCanal));
        if (found.isEmpty())
            QCOMPARE(ui().statusLabel->text(),
                     u"Nenhuma exibição de \"%1\" no guia."_qs.arg(typed.simplified()));
        // Emptied, the box gives the channel's day back.
        ui().searchEdit->clear();
        QVERIFY(ui().airingsView->isColumnHidden(GuideAiringsModel::ColumnCanal));
        QCOMPARE(airings().rowCount(), 1); // SBT's Monday
    }

    // Nothing on the listed channels, something on the others: the status line says where.
    void searchTellsOfOtherChannels()
    {
        QVERIFY(openOnImportedGuide());
        ui().searchEdit->setText(u"vila sesamo"_qs);
        QCOMPARE(airings().rowCount(), 0);
        QCOMPARE(
            ui().statusLabel->text(),
            u"Nenhuma exibição de \"vila sesamo\" nos canais associados; há 1 exibição nos outros canais "
            "(marque \"Mostrar todos os canais\")."_qs);
        ui().showAllChannels->click();
        QCOMPARE(listed({GuideAiringsModel::ColumnCanal, GuideAiringsModel::ColumnTitulo}),
                 QStringList{u"TV Cultura|Vila Sésamo"_qs});
    }
    // A weekly slot at that weekday and minute, a title rule, a one-off at that start; each on its channel.
    void marksTheAiringsRemindersCover()
    {
        addAiring(u"Novela"_qs, u"Globo"_qs, 2, u"20:30:00"_qs, u"01:00:00"_qs);
        addAiring(u"Ratinho"_qs, u"Globo"_qs, 2, u"20:00:00"_qs, u"01:00:00"_qs); // not on SBT
        TitleRule rule;
        rule.title = u"futebol"_qs;
        rule.channel = u"Globo"_qs;
        TitleRules(connection).add(rule);
        OneOffReminder once;
        once.start = QDateTime(kMonday.addDays(1), QTime(20, 30));
        once.durationSecs = 3600;
        once.channel = u"Globo"_qs;
        once.title = u"Novela das Nove"_qs;
        OneOffReminders(connection).add(once);
        QVERIFY(openOnImportedGuide());

        QCOMPARE(listed({GuideAiringsModel::ColumnHora, GuideAiringsModel::ColumnLembrete}),
                 QStringList{u"20:00|"_qs});
        chooseChannel(u"5 Globo"_qs);
        QCOMPARE(listed({GuideAiringsModel::ColumnHora, GuideAiringsModel::ColumnLembrete}),
                 (QStringList{u"19:00|"_qs, u"20:30|semanal"_qs, u"21:30|regra"_qs}));
        chooseDay(u"Amanhã"_qs);
        QCOMPARE(reminderAt(u"20:30"_qs), u"avulso"_qs);
        chooseDay(u"Quarta, 23/12"_qs);
        QCOMPARE(reminderAt(u"20:30"_qs), QString());

        // One added elsewhere while the window stays open is marked when the user comes back to it.
        once.start = QDateTime(kMonday.addDays(2), QTime(20, 30));
        OneOffReminders(connection).add(once);
        QApplication::setActiveWindow(windows->main_frm.get());
        QCOMPARE(reminderAt(u"20:30"_qs), QString());
        QApplication::setActiveWindow(&window());
        QCOMPARE(reminderAt(u"20:30"_qs), u"avulso"_qs);
    }

    void remindOfThisAiring()
    {
        QVERIFY(openOnImportedGuide());
        chooseChannel(u"5 Globo"_qs);
        selectAt(u"21:30"_qs);
        ui().remindOnceButton->click();
        const QList<OneOffReminder> kept = OneOffReminders(connection).all();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].start, QDateTime(kMonday, QTime(21, 30)));
        QCOMPARE(kept[0].durationSecs, 3600);
        QCOMPARE(kept[0].channel, u"Globo"_qs);
        QCOMPARE(kept[0].title, u"Futebol"_qs);
        QVERIFY(kept[0].speechForm.isEmpty());
        QCOMPARE(kept[0].guideChannelId, u"globo.br"_qs);
        QCOMPARE(reminderAt(u"21:30"_qs), u"avulso"_qs);
        QVERIFY(dialogs.shown.isEmpty());

        // The same airing twice, one that has ended, one of a channel not registered: nothing is added.
        ui().remindOnceButton->click();
        selectAt(u"19:00"_qs);
        ui().remindOnceButton->click();
        ui().showAllChannels->click();
        chooseChannel(u"TV Cultura"_qs);
        chooseDay(u"Domingo, 27/12"_qs);
        selectAt(u"10:00"_qs);
        ui().remindOnceButton->click();
        QCOMPARE(dialogs.texts(), (QStringList{u"Já existe um lembrete avulso desta exibição."_qs,
                                               u"Esta exibição já terminou."_qs, kNotMapped}));
        QCOMPARE(OneOffReminders(connection).all().size(), 1);
    }

    void remindWheneverItAirs()
    {
        QVERIFY(openOnImportedGuide());
        chooseChannel(u"5 Globo"_qs);
        selectAt(u"20:30"_qs);
        ui().remindAlwaysButton->click();
        TitleRuleDialog& dialog = window().titleRuleDialog();
        QVERIFY(dialog.isVisible());
        Ui::TitleRuleDialog& form = *dialog.ui();
        QCOMPARE(form.titleEdit->text(), u"Novela das Nove"_qs);
        QVERIFY(!form.prefixBox->isChecked());
        QVERIFY(!form.newOnlyBox->isChecked());
        form.titleEdit->setText(u"novela"_qs);
        form.prefixBox->setChecked(true);
        form.newOnlyBox->setChecked(true);
        form.buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!dialog.isVisible());

        const QList<TitleRule> rules = TitleRules(connection).all();
        QCOMPARE(rules.size(), 1);
        QCOMPARE(rules[0].title, u"novela"_qs);
        QVERIFY(rules[0].prefix);
        QCOMPARE(rules[0].channel, u"Globo"_qs);
        QVERIFY(rules[0].newOnly);
        QVERIFY(rules[0].speechForm.isEmpty());
        // It covers the new episodes that begin so on that channel, and only them.
        QCOMPARE(reminderAt(u"20:30"_qs), u"regra"_qs);
        chooseDay(u"Quarta, 23/12"_qs);
        QCOMPARE(reminderAt(u"20:30"_qs), QString());

        // The same rule again is not added; an empty title cannot be confirmed.
        chooseDay(u"Amanhã"_qs);
        selectAt(u"20:30"_qs);
        ui().remindAlwaysButton->click();
        form.titleEdit->setText(u" "_qs);
        QVERIFY(!form.buttonBox->button(QDialogButtonBox::Ok)->isEnabled());
        form.titleEdit->setText(u"Novela"_qs);
        form.prefixBox->setChecked(true);
        form.newOnlyBox->setChecked(true);
        form.buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialogs.texts(), QStringList{u"Já existe uma regra igual para este título neste canal."_qs});
        // Cancelled, nothing is added.
        ui().remindAlwaysButton->click();
        form.buttonBox->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(TitleRules(connection).all().size(), 1);

        // On any mapped channel, with the words the voice is to say: the dialog opens at its defaults again.
        chooseChannel(u"4 SBT"_qs);
        selectAt(u"20:00"_qs);
        ui().remindAlwaysButton->click();
        QVERIFY(form.thisChannelButton->isChecked());
        QVERIFY(form.thisChannelButton->text().contains(u"SBT"_qs));
        QVERIFY(form.speechEdit->text().isEmpty());
        form.titleEdit->setText(u"sessão de cinema"_qs);
        form.prefixBox->setChecked(true);
        form.anyChannelButton->setChecked(true);
        form.speechEdit->setText(u" sessão  de cinema do SBT "_qs);
        form.buttonBox->button(QDialogButtonBox::Ok)->click();
        const TitleRule any = TitleRules(connection).all().value(1);
        QCOMPARE(any.title, u"sessão de cinema"_qs);
        QVERIFY(any.channel.isEmpty());
        QCOMPARE(any.speechForm, u"sessão de cinema do SBT"_qs);
        QCOMPARE(ui().statusLabel->text(),
                 u"Regra criada: lembrar de \"sessão de cinema\" em qualquer canal associado."_qs);
        chooseDay(u"Sexta, 25/12"_qs);
        QCOMPARE(reminderAt(u"21:00"_qs), u"regra"_qs); // "SESSÃO DE CINEMA Especial"
    }

    // The import opens for the title and channel and searches: at once with its guide, after reading the
    // guide's source without one.
    void followEveryWeek_data()
    {
        QTest::addColumn<bool>("importHasGuide");
        QTest::newRow("guia na importação") << true;
        QTest::newRow("só a cópia guardada") << false;
    }
    void followEveryWeek()
    {
        QFETCH(bool, importHasGuide);
        clock.set(kMonday, QTime(19, 10)); // the day's list opens at Jornal Nacional
        QVERIFY(importHasGuide ? openOnImportedGuide() : openOnKeptCopy());
        chooseChannel(u"5 Globo"_qs);
        selectAt(u"20:30"_qs);
        QSignalSpy loaded(&import(), &Tfrm_importarxmltv::guideLoaded);
        QSignalSpy shownAgain(&window(), &GuideWindow::guideShown);
        nameChoice.answerNextOpening(NameChoicePoll::pressOk);
        ui().followWeeklyButton->click();
        QVERIFY(import().isVisible());
        // The import's messages stand over it, not over this window.
        QVERIFY(QApplication::activeWindow() != &window());
        QVERIFY(import().namesItsOwnProgram());
        QCOMPARE(import().ui()->canal->currentText(), u"Globo"_qs);
        if (!importHasGuide)
            QVERIFY(loaded.wait(60000));
        QTRY_COMPARE_WITH_TIMEOUT(nameChoice.openings, 1, 60000);
        QCOMPARE(nameChoice.namesOffered, QStringList{u"Novela das Nove"_qs});
        QCOMPARE(import().ui()->edt_nomepgm->text(), u"Novela das Nove"_qs);
        QCOMPARE(import().ui()->canal->currentText(), u"Globo"_qs);
        QCOMPARE(import().foundAirings.size(), 3); // Monday, Tuesday, Wednesday at 20:30
        // The guide the import read is shown anew, the airing chosen still chosen.
        if (!importHasGuide) {
            QVERIFY(shownAgain.size() == 1 || shownAgain.wait(60000));
            QCOMPARE(selectedTitle(), u"Novela das Nove"_qs);
        }
    }

    void actionsNeedAnAiring()
    {
        QVERIFY(openOnImportedGuide());
        chooseChannel(u"5 Globo"_qs);
        chooseDay(u"Quinta, 24/12"_qs);
        for (QPushButton* button : {ui().remindOnceButton, ui().remindAlwaysButton, ui().followWeeklyButton})
            button->click();
        QCOMPARE(dialogs.texts(), QStringList(3, u"Escolha um programa da lista."_qs));
        QVERIFY(OneOffReminders(connection).all().isEmpty());
        QVERIFY(!import().isVisible());
    }

    void withoutAGuideOffersTheImport()
    {
        dialogs.answerConfirm(true);
        window().show();
        QCOMPARE(dialogs.texts(),
                 QStringList{u"Nenhum guia XMLTV foi lido ainda. Abrir a janela de importação "
                             "de guia XMLTV para ler um?"_qs});
        QVERIFY(import().isVisible());
        QCOMPARE(airings().rowCount(), 0);
    }

    // Reached from the main window's Evento menu and from the tray menu.
    void openedFromTheMenus()
    {
        dialogs.answerConfirm(false);
        windows->main_frm->ui()->GuiaProgramacao1->trigger();
        QVERIFY(window().isVisible());
        window().close();
        dialogs.answerConfirm(false);
        auto* tray = windows->main_frm->PopupSystray->findChild<QAction*>(u"GuiaProgramacaoBandeja"_qs);
        QVERIFY(tray != nullptr);
        tray->trigger();
        QVERIFY(window().isVisible());
    }
};

QTEST_MAIN(TestGuideWindow)
#include "test_guidewindow.moc"
