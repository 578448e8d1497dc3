// Renders the program's main windows headless into PNG files for the documentation: a sample database made by
// criar_banco --exemplo in a temporary folder, a fixed clock on a Wednesday morning while a program is on the
// air, and the guide's pages served from the fixture folder instead of the network.
//
// Each window is drawn at the desktop's font and at 1.25 and 2 times its size, as a desktop that scales its
// text shows them, and every caption, title and column is checked to show its text whole; the clipped ones
// are named and the tool fails.
//
// Usage: screenshots [--check | --all] [output folder] [fixture pages folder]
//        (run with QT_QPA_PLATFORM=offscreen)
//        The README's pictures are written at the desktop's font; --check only checks the texts and writes
//        no pictures; --all writes every window at every size, the larger ones named <window>-125.png and
//        <window>-200.png, for looking at them.

#include "about.h"
#include "ajudafonemas.h"
#include "appwindows.h"
#include "captionfit.h"
#include "clock.h"
#include "conferirgrade.h"
#include "connection.h"
#include "dialogs.h"
#include "editpgm.h"
#include "filechooser.h"
#include "getfromsitenet.h"
#include "getprogramacaocanal.h"
#include "guideairingsmodel.h"
#include "guidewindow.h"
#include "htmlserializer.h"
#include "importarxmltv.h"
#include "main_tv.h"
#include "missedairings.h"
#include "oneoffreminders.h"
#include "pagecharset.h"
#include "pageloader.h"
#include "perdidos.h"
#include "qtdialogs.h"
#include "reminderswindow.h"
#include "seleciona_nome_correto.h"
#include "seletorcanal.h"
#include "services.h"
#include "titleruledialog.h"
#include "titlerules.h"
#include "ui_getprogramacaocanal.h"
#include "ui_guidewindow.h"
#include "ui_main_tv.h"
#include "verificar_eventos.h"
#include "voice.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>
#include <utility>

namespace {

// Wednesday morning, while "Receitas de Família" is on the air on GNT.
const QDateTime kMoment(QDate(2026, 12, 16), QTime(10, 42, 0));
const QString kImportedProgram = QStringLiteral("Novela das Nove");
const QString kListedChannel = QStringLiteral("Globo");
const int kImportedChannelId = 21; // Globo's identifier at the operator, in the sample database
const QString kGuideBase = QStringLiteral("http://127.0.0.1:1");
// The XMLTV guide the programme guide window shows, and the day it is shown at.
const QString kXmltvGuide = QStringLiteral(ZELINTO_SOURCE_DIR "/tests/data/xmltv/guia_janela.xml");
const QDate kXmltvGuideDay(2026, 12, 21);

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

class FixedClock final : public Clock
{
public:
    QDateTime now() const override { return kMoment; }
};

class SilentVoice final : public Voice
{
public:
    int Speak(const QString&, int) override { return 0; }
};

// No one is there to answer: every message is reported on stderr, questions are declined.
class UnattendedDialogs final : public Dialogs
{
public:
    void message(const QString& text, const QString& caption, Icon) override
    {
        err() << "mensagem: " << caption << ": " << text << Qt::endl;
    }
    bool confirm(const QString& text, const QString& caption, Icon icon) override
    {
        message(text, caption, icon);
        return false;
    }
    std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString&) override
    {
        message(prompt, caption, Icon::Question);
        return std::nullopt;
    }
};

// Serves each channel's page from the fixture folder (<canalid>.html, else 0.html) whatever the day asked
// for, turned into page text as the real loader turns a response.
class FixturePageLoader final : public PageLoader
{
public:
    explicit FixturePageLoader(QString folder) : m_folder(std::move(folder)) {}

    QStringList pegar_paginas(const QStringList& urls, const PageDone& pageDone = {}) override
    {
        QStringList pages;
        for (int i = 0; i < urls.size(); ++i) {
            pages << pageText(urls.at(i));
            if (pageDone)
                pageDone(i, pages.constLast());
        }
        return pages;
    }

private:
    QString pageText(const QString& url) const
    {
        const QString id = QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("canalid"));
        QFile file(m_folder + u'/' + id + QStringLiteral(".html"));
        if (!file.exists())
            file.setFileName(m_folder + QStringLiteral("/0.html"));
        if (!file.open(QIODevice::ReadOnly)) {
            err() << "página de teste ausente: " << file.fileName() << Qt::endl;
            return {};
        }
        return HtmlSerializer::pageText(decodePage(file.readAll(), "text/html"));
    }

    QString m_folder;
};

bool MakeSampleDatabase(const QString& folder)
{
    QProcess criar;
    criar.setWorkingDirectory(folder);
    criar.setProcessChannelMode(QProcess::ForwardedChannels);
    criar.start(QCoreApplication::applicationDirPath() + QStringLiteral("/criar_banco"),
                {QStringLiteral("--exemplo")});
    return criar.waitForFinished() && criar.exitStatus() == QProcess::NormalExit && criar.exitCode() == 0 &&
           QFile::exists(folder + QStringLiteral("/tv.mdb"));
}

// The main grid's row of a program, made current as a click would; -1 when it is not listed today.
int SelectProgramRow(Tmain_frm& main, const QString& programa)
{
    QTableView& grid = *main.ui()->gridtv;
    const QAbstractItemModel& model = *grid.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 1).data().toString() == programa) {
            grid.setCurrentIndex(model.index(row, 1));
            return row;
        }
    }
    return -1;
}

enum class Pictures { None, Documented, All };
enum class InReadme { Yes, No };

// One pass over the windows at one font size: shows each, checks its texts and saves the pictures asked for
// as <name><suffix>.png.
class Pass
{
public:
    Pass(QString output, int percent, Pictures pictures)
        : m_output(std::move(output)), m_percent(percent),
          m_suffix(percent == 100 ? QString() : QStringLiteral("-%1").arg(percent)), m_pictures(pictures)
    {
    }

    void take(QWidget& window, const QString& name, InReadme inReadme = InReadme::No,
              WindowTitle title = WindowTitle::Checked)
    {
        window.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        ++m_windows;
        for (const QString& clipped : ClippedTexts(window, title)) {
            err() << "texto cortado com a fonte a " << m_percent << " %: " << clipped << Qt::endl;
            m_ok = false;
        }
        const bool wanted = m_pictures == Pictures::All || (m_pictures == Pictures::Documented &&
                                                            inReadme == InReadme::Yes && m_percent == 100);
        if (!wanted)
            return;
        const QString path = m_output + u'/' + name + m_suffix + QStringLiteral(".png");
        if (!window.grab().save(path, "PNG")) {
            err() << "não foi possível gravar " << path << Qt::endl;
            m_ok = false;
            return;
        }
        err() << path << Qt::endl;
    }

    void fail(const QString& why)
    {
        err() << why << Qt::endl;
        m_ok = false;
    }

    bool ok() const { return m_ok; }
    int windows() const { return m_windows; }

private:
    QString m_output;
    int m_percent;
    QString m_suffix;
    Pictures m_pictures;
    bool m_ok = true;
    int m_windows = 0;
};

// Runs start and turns the event loop until object emits signal: the guide is read and indexed on worker
// threads. A minute at most, so that a broken read cannot hang the tool.
template <typename Object, typename Signal, typename Start>
bool WaitFor(Object& object, Signal signal, Start start)
{
    QEventLoop loop;
    bool emitted = false;
    QObject::connect(&object, signal, &loop, [&] {
        emitted = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    start();
    if (!emitted)
        loop.exec();
    return emitted;
}

// The programme guide on the guide the XMLTV import read, at an airing with its details, and its title rule
// dialog.
bool DrawGuideWindow(AppWindows& windows, Pass& pass)
{
    Tfrm_importarxmltv& import = *windows.frm_importarxmltv;
    if (!WaitFor(import, &Tfrm_importarxmltv::guideLoaded, [&] { import.loadGuideFrom(kXmltvGuide); })) {
        pass.fail(QStringLiteral("o guia XMLTV de exemplo não foi lido"));
        return false;
    }
    import.hide();
    GuideWindow& guide = *windows.guideWindow;
    if (!WaitFor(guide, &GuideWindow::guideShown, [&] { guide.show(); })) {
        pass.fail(QStringLiteral("a janela do guia não mostrou o guia"));
        return false;
    }
    Ui::GuideWindow& form = *guide.ui();
    form.dayChooser->setCurrentIndex(form.dayChooser->findData(kXmltvGuideDay));
    const QAbstractItemModel& channels = *form.channelList->model();
    for (int row = 0; row < channels.rowCount(); ++row) {
        if (channels.index(row, 0).data().toString().endsWith(kListedChannel))
            form.channelList->setCurrentIndex(channels.index(row, 0));
    }
    const GuideAiringsModel& airings = guide.airings();
    for (int row = 0; row < airings.rowCount(); ++row) {
        if (airings.index(row, GuideAiringsModel::ColumnTitulo).data().toString() == kImportedProgram)
            form.airingsView->setCurrentIndex(airings.index(row, GuideAiringsModel::ColumnTitulo));
    }
    pass.take(guide, QStringLiteral("guia"));
    TitleRuleDialog& rule = guide.titleRuleDialog();
    rule.prepare(kImportedProgram, kListedChannel);
    pass.take(rule, QStringLiteral("regra"));
    rule.hide();
    guide.hide();
    return true;
}

bool DrawWindows(Services& services, Pass& pass)
{
    const std::unique_ptr<AppWindows> windows = CreateWindows(services);
    if (!windows) {
        pass.fail(QStringLiteral("o programa não começou"));
        return false;
    }
    Tmain_frm& main = *windows->main_frm;
    main.show();
    QCoreApplication::processEvents();
    // One tick of the clock's timers, as a running program has had by now, then stills: nothing may move or
    // speak while the windows are painted.
    main.timer_atualizaTimer();
    main.timer_pieTimer();
    for (QTimer* timer :
         {&main.timer_atualiza, &main.timer_pie, &main.timer_fala, &main.timer_continua_animation})
        timer->stop();

    pass.take(main, QStringLiteral("principal"), InReadme::Yes, WindowTitle::Ignored);

    if (SelectProgramRow(main, kImportedProgram) < 0) {
        pass.fail(kImportedProgram + QStringLiteral(" não está na lista de hoje"));
        return false;
    }
    main.gridtvDblClick();
    Tfrm_editpgm& editor = *windows->frm_editpgm;
    editor.FormActivate();
    pass.take(editor, QStringLiteral("editor"), InReadme::Yes);
    editor.hide();

    pass.take(*windows->frm_verificareventos, QStringLiteral("eventos"), InReadme::Yes);
    windows->frm_verificareventos->hide();

    // The import, opened from the editor on its program, after the search of its start times.
    Tfrm_getfromsitenet& import = *windows->frm_getfromsitenet;
    import.show();
    import.procurar_horarios(kGuideBase, kImportedChannelId, kImportedProgram);
    pass.take(import, QStringLiteral("importar"), InReadme::Yes);
    import.hide();

    Tfrm_getprogramacaocanal& listing = *windows->frm_getprogramacaocanal;
    listing.show();
    listing.ui()->canal->setCurrentIndex(listing.ui()->canal->findText(kListedChannel));
    listing.ProcurarClick();
    pass.take(listing, QStringLiteral("programacao"), InReadme::Yes);
    listing.hide();

    pass.take(*windows->frm_importarxmltv, QStringLiteral("xmltv"));
    windows->frm_importarxmltv->hide();
    if (!DrawGuideWindow(*windows, pass))
        return false;
    // No guide is read here: the window shows its texts for that case.
    pass.take(*windows->frm_conferirgrade, QStringLiteral("conferir"));
    windows->frm_conferirgrade->hide();
    // The night before's airings, as a start in the morning finds them.
    QVector<MissedAiring> missed;
    for (const auto& [hour, program] :
         {std::pair{20, QStringLiteral("Jornal Nacional")}, std::pair{21, kImportedProgram},
          std::pair{23, QStringLiteral("Programa do Jô")}}) {
        const QDateTime begins(kMoment.date().addDays(-1), QTime(hour, 30));
        missed.append({begins, begins.addSecs(3600), program, kListedChannel, QStringLiteral("5")});
    }
    MissedAiringsList(services.settings).add(missed, kMoment);
    pass.take(*windows->frm_perdidos, QStringLiteral("perdidos"));
    windows->frm_perdidos->hide();
    // A film to be reminded of on Friday and a series wherever the guide shows it (once: every size's pass
    // draws the same database).
    if (OneOffReminders(services.connection).all().isEmpty()) {
        OneOffReminders(services.connection)
            .add({0,
                  QDateTime(kMoment.date().addDays(2), QTime(22, 0)),
                  7200,
                  kListedChannel,
                  QStringLiteral("Cinema Especial: O Auto da Compadecida"),
                  QStringLiteral("cinema especial"),
                  {}});
        TitleRules(services.connection)
            .add(
                {0, QStringLiteral("Grande Sertão"), true, QString(), true, QStringLiteral("grande sertão")});
    }
    pass.take(*windows->remindersWindow, QStringLiteral("lembretes"));
    windows->remindersWindow->hide();
    for (QWidget* dialog : std::initializer_list<QWidget*>{
             windows->AboutBox.get(), windows->frm_ajudafonemas.get(),
             windows->frm_seleciona_nome_correto.get(), windows->frm_seletordecanal.get()}) {
        pass.take(*dialog, dialog->objectName());
        dialog->hide();
    }

    // The longest caption of the program's input boxes, over its shortest prompt.
    const std::unique_ptr<QInputDialog> durationBox =
        MakeInputDialog(&import, QStringLiteral("Informar duração do programa!"),
                        QStringLiteral("Duração (HH:MM:SS)"), QStringLiteral("00:30:00"));
    pass.take(*durationBox, QStringLiteral("duracao"));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelinto"));
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    QStringList args = QCoreApplication::arguments().mid(1);
    const bool checkOnly = args.removeAll(QStringLiteral("--check")) > 0;
    const bool allPictures = args.removeAll(QStringLiteral("--all")) > 0;
    const Pictures pictures = checkOnly ? Pictures::None : allPictures ? Pictures::All : Pictures::Documented;
    const QString output = QDir(args.value(0, QStringLiteral("docs/screenshots"))).absolutePath();
    const QString fixtures =
        QDir(args.value(1, QStringLiteral(ZELINTO_SOURCE_DIR "/tests/data/site/guia"))).absolutePath();
    if (!checkOnly && !QDir().mkpath(output)) {
        err() << "não foi possível criar " << output << Qt::endl;
        return 1;
    }

    QTemporaryDir work;
    if (!work.isValid() || !MakeSampleDatabase(work.path())) {
        err() << "não foi possível criar o banco de exemplo" << Qt::endl;
        return 1;
    }
    // The program looks for tv.mdb in its working folder.
    QDir::setCurrent(work.path());

    FixedClock clock;
    SilentVoice voice;
    UnattendedDialogs dialogs;
    NoFileChooser files;
    QSettings settings(work.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat);
    Connection connection;
    Services services{clock,
                      voice,
                      dialogs,
                      files,
                      settings,
                      connection,
                      [fixtures] { return std::make_unique<FixturePageLoader>(fixtures); },
                      [] { return kGuideBase; }};

    // The desktop's font, then as a desktop scaled to 125 % and 200 % draws its text.
    const QFont desktopFont = QApplication::font();
    bool ok = true;
    for (const int percent : {100, 125, 200}) {
        QFont font = desktopFont;
        font.setPointSizeF(desktopFont.pointSizeF() * percent / 100);
        QApplication::setFont(font);
        Pass pass(output, percent, pictures);
        DrawWindows(services, pass);
        err() << pass.windows() << " janelas verificadas com a fonte a " << percent << " %" << Qt::endl;
        ok = pass.ok() && ok;
    }
    return ok ? 0 : 1;
}
