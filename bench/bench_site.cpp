// The schedule page reader on large pages, and the import's search against a local guide that takes 300 ms
// per page.
//
// Text functions: a page of n KiB holds about 10 cells per KiB (1 MiB: 10,000 cells); each function runs on
// the text the windows give it (the page text for extrair_tabela, the table text for the readers) and reports
// the page's bytes per second. The Big-O fit over 256 KiB to 4 MiB shows whether the cost stays linear. The
// gumbo parse with our serializer is measured beside them.
//
// Search: one series of seven pages through the window's loader, one page alone for comparison, and the
// import window's whole search (two series and the name choice). The "latencies" counter is the time of one
// series in units of one page's latency: loading the seven pages one after another would give 7.
//
// Hostile pages: what the page reader spends on pages built to hold it (markup whose nesting a careless
// estimate misses, 5,000 elements deep, then <b> and 1 MiB of text; 800,000 attributes; text under a
// formatting element 500 deep, which the estimate lets through), with the budget of the page; then the
// channel listing reading the 800,000 attributes, which only the parse budget stops, on the real loader: the
// longest the window's thread went without answering a 10 ms timer, and how long Cancelar takes to end the
// listing.

#include "appwindows.h"
#include "clock.h"
#include "connection.h"
#include "dialogs.h"
#include "filechooser.h"
#include "getfromsitenet.h"
#include "getprogramacaocanal.h"
#include "guidepageserver.h"
#include "htmlserializer.h"
#include "networkpageloader.h"
#include "schedulepage.h"
#include "schema.h"
#include "seleciona_nome_correto.h"
#include "services.h"
#include "ui_getfromsitenet.h"
#include "ui_getprogramacaocanal.h"
#include "ui_seleciona_nome_correto.h"
#include "voice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int kLatencyMs = 300;

// A schedule page of about kib KiB with about ten cells per KiB: every 50th program is Cinema em Casa.
QByteArray SchedulePage(int kib)
{
    const qsizetype target = qsizetype(kib) * 1024;
    QByteArray html =
        "<html><head><meta charset=\"utf-8\"><title>Grade</title></head><body>\n"
        "<table class=\"tabelaGrade\"><tr><td><b>Hor&aacute;rio</b></td><td>Programa</td></tr>\n";
    for (int row = 0; html.size() < target; ++row) {
        const QByteArray name = row % 50 == 0 ? QByteArray("Cinema em Casa")
                                              : "Programa n&uacute;mero " + QByteArray::number(row);
        html += "<tr><td class=\"hora\">" + QByteArray::number(row % 24) + "h" +
                QByteArray::number(10 + row % 50) +
                "</td><td><a href=\"/NETServ/br/prog/programa.jsp?programaid=" + QByteArray::number(row) +
                "\" class=\"linkPrograma\" title=\"Detalhes do programa\">" + name + "</a></td></tr>\n";
    }
    return html + "</table></body></html>\n";
}

struct PageTexts
{
    QByteArray html;
    QString pageText;
    QString table;
};

const PageTexts& Texts(int kib)
{
    static std::map<int, PageTexts> cache;
    auto found = cache.find(kib);
    if (found == cache.end()) {
        PageTexts texts;
        texts.html = SchedulePage(kib);
        texts.pageText = HtmlSerializer::pageText(QString::fromUtf8(texts.html));
        texts.table = extrair_tabela(texts.pageText, ListingTableScanBound);
        found = cache.emplace(kib, std::move(texts)).first;
    }
    return found->second;
}

template <typename Run> void TextBenchmark(benchmark::State& state, Run run)
{
    const PageTexts& texts = Texts(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(run(texts));
    state.SetBytesProcessed(state.iterations() * texts.html.size());
    state.SetComplexityN(texts.html.size());
}

void BM_extrair_tabela(benchmark::State& state)
{
    TextBenchmark(state,
                  [](const PageTexts& t) { return extrair_tabela(t.pageText, ListingTableScanBound); });
}
void BM_coletar_nomes(benchmark::State& state)
{
    TextBenchmark(state, [](const PageTexts& t) { return coletar_nomes(t.table, QStringLiteral("cinema")); });
}
void BM_coletar_horarios(benchmark::State& state)
{
    TextBenchmark(state, [](const PageTexts& t) {
        return coletar_horarios(t.table, QStringLiteral("Cinema em Casa"));
    });
}
void BM_listar_programas(benchmark::State& state)
{
    TextBenchmark(state, [](const PageTexts& t) { return listar_programas(t.table); });
}
void BM_gumbo_parse_and_serialize(benchmark::State& state)
{
    TextBenchmark(state,
                  [](const PageTexts& t) { return HtmlSerializer::pageText(QString::fromUtf8(t.html)); });
}

QByteArray HostilePage(int kind)
{
    const QByteArray start = "<html><body>";
    const QByteArray text = "<b>" + QByteArray(1 << 20, 'x');
    switch (kind) {
    case 0:
        return start + QByteArray("<div><object></div>").repeated(2500) + text;
    case 1:
        return start + QByteArray("<p><object>").repeated(2500) + text;
    case 2:
        return start + QByteArray("<div><math><mi></div>").repeated(1700) + text;
    case 3:
        return start + "<!-->" + QByteArray("<div>").repeated(5000) + text;
    case 4: {
        QByteArray page = start + "<p";
        for (int i = 0; i < 800000; ++i)
            page += " a" + QByteArray::number(i) + "=1";
        return page + ">";
    }
    default:
        return start + QByteArray("<div>").repeated(500) + "<b>" + QByteArray(7 << 20, 'x');
    }
}

const char* const HostileNames[] = {"div_object",   "p_object",        "math_mi",
                                    "comment_divs", "attributes_800k", "text_500_deep"};

void BM_hostile_page(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const QString page = QString::fromLatin1(HostilePage(kind));
    state.SetLabel(HostileNames[kind]);
    for (auto _ : state)
        benchmark::DoNotOptimize(HtmlSerializer::pageText(page));
    state.counters["page_MB"] = double(page.size()) / 1e6;
    state.counters["budget_ms"] = double(HtmlSerializer::parseTimeBudget(page.size()).count());
}

// The guide on 127.0.0.1: every page of every channel is the same 60 KiB schedule, each answer 300 ms late.
GuidePageServer& SlowGuide()
{
    static const QByteArray page = SchedulePage(60);
    static GuidePageServer* server = [] {
        auto* s = new GuidePageServer([](int, const QDate&) { return std::optional<QByteArray>(page); });
        s->setLatencyMs(kLatencyMs);
        if (!s->listen()) {
            std::fprintf(stderr, "guide server: %s\n", qPrintable(s->errorString()));
            std::abort();
        }
        return s;
    }();
    return *server;
}

QStringList WeekUrls()
{
    QStringList urls;
    for (int k = 0; k < 7; ++k)
        urls << montar_url(SlowGuide().baseUrl(), 12, parametro_data(QDate(2026, 12, 15).addDays(k)));
    return urls;
}

void ReportLatencies(benchmark::State& state, qint64 totalMs, int series)
{
    const double perSeries = double(totalMs) / double(state.iterations()) / series;
    state.counters["ms_per_series"] = perSeries;
    state.counters["latencies"] = perSeries / kLatencyMs;
}

void BM_one_page(benchmark::State& state)
{
    NetworkPageLoader loader;
    const QString url = WeekUrls().constFirst();
    QElapsedTimer elapsed;
    elapsed.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(extrair_tabela(loader.pegar_pagina(url), ImportTableScanBound));
    ReportLatencies(state, elapsed.elapsed(), 1);
}

void BM_series_of_seven(benchmark::State& state)
{
    NetworkPageLoader loader;
    const QStringList urls = WeekUrls();
    QElapsedTimer elapsed;
    elapsed.start();
    for (auto _ : state) {
        int found = 0;
        loader.pegar_paginas(urls, [&found](int, const QString& page) {
            found += int(
                coletar_nomes(extrair_tabela(page, ImportTableScanBound), QStringLiteral("cinema")).size());
        });
        benchmark::DoNotOptimize(found);
    }
    ReportLatencies(state, elapsed.elapsed(), 1);
}

class FixedClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 15), QTime(10, 0)); }
};

class SilentVoice final : public Voice
{
public:
    int Speak(const QString&, int) override { return 0; }
};

// The import's notices are expected ("one program found"); anything asking a question is not.
class NoticeDialogs final : public Dialogs
{
public:
    void message(const QString&, const QString&, Icon) override {}
    bool confirm(const QString& text, const QString&, Icon) override
    {
        std::fprintf(stderr, "unexpected question: %s\n", qPrintable(text));
        std::abort();
    }
    std::optional<QString> inputBox(const QString&, const QString& prompt, const QString&) override
    {
        confirm(prompt, QString(), Icon::None);
        return std::nullopt;
    }
};

void MakeDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    CreateSchema(db);
    sqlite3_exec(db, "INSERT INTO canais (canal, numero, idcanal) VALUES ('Globo', 5, 12), ('SBT', 4, 34)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The import window's search as the user starts it: both series and the name-choice dialog, answered "Ok"
// as soon as it opens.
void BM_whole_import_search(benchmark::State& state)
{
    QTemporaryDir dir;
    MakeDatabase(dir.filePath(QStringLiteral("tv.mdb")));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    FixedClock clock;
    SilentVoice voice;
    NoticeDialogs dialogs;
    NoFileChooser files;
    QSettings settings(dir.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat);
    Connection connection;
    Services services{clock, voice, dialogs, files, settings, connection, networkPageLoaderFactory(), [] {
                          return SlowGuide().baseUrl();
                      }};
    {
        const std::unique_ptr<AppWindows> windows = CreateWindows(services);
        Tfrm_getfromsitenet& import = *windows->frm_getfromsitenet;
        Tfrm_seleciona_nome_correto& dialog = *windows->frm_seleciona_nome_correto;
        import.show();
        import.ui()->canal->setCurrentIndex(0);
        QTimer answer;
        answer.setInterval(0);
        QObject::connect(&answer, &QTimer::timeout, &dialog, [&dialog] {
            if (dialog.isVisible())
                dialog.ui()->Button1->click();
        });
        answer.start();
        QElapsedTimer elapsed;
        elapsed.start();
        for (auto _ : state) {
            import.ui()->edt_nomepgm->setText(QStringLiteral("cinema"));
            import.ui()->btn_procura->click();
        }
        ReportLatencies(state, elapsed.elapsed(), 2);
        state.counters["times_found"] = import.horarios_encontrados.total;
    }
    QDir::setCurrent(previous);
}

// A listing of the 800,000-attribute page, which only the budget stops, through the real loader: the timer's
// longest wait for the window's thread, and (with Cancelar pressed 300 ms into the listing) the time from the
// press to the listing's end.
void ListingOfHostilePage(benchmark::State& state, bool pressCancelar)
{
    static const QByteArray hostile = HostilePage(4);
    static GuidePageServer* server = [] {
        auto* s = new GuidePageServer([](int, const QDate&) { return std::optional<QByteArray>(hostile); });
        if (!s->listen())
            std::abort();
        return s;
    }();
    QTemporaryDir dir;
    MakeDatabase(dir.filePath(QStringLiteral("tv.mdb")));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    FixedClock clock;
    SilentVoice voice;
    NoticeDialogs dialogs;
    NoFileChooser files;
    QSettings settings(dir.filePath(QStringLiteral("zelinto.ini")), QSettings::IniFormat);
    Connection connection;
    Services services{clock, voice, dialogs, files, settings, connection, networkPageLoaderFactory(), [] {
                          return server->baseUrl();
                      }};
    {
        const std::unique_ptr<AppWindows> windows = CreateWindows(services);
        Tfrm_getprogramacaocanal& listing = *windows->frm_getprogramacaocanal;
        listing.show();
        qint64 longestWaitMs = 0;
        qint64 cancelToEndMs = 0;
        for (auto _ : state) {
            QElapsedTimer sinceTick;
            sinceTick.start();
            QTimer ping;
            ping.setInterval(10);
            QObject::connect(&ping, &QTimer::timeout,
                             [&] { longestWaitMs = std::max(longestWaitMs, sinceTick.restart()); });
            ping.start();
            QElapsedTimer sinceCancel;
            QTimer cancel;
            cancel.setSingleShot(true);
            QObject::connect(&cancel, &QTimer::timeout, [&] {
                sinceCancel.start();
                listing.ui()->btn_cancelar->click();
            });
            if (pressCancelar)
                cancel.start(300);
            listing.ui()->btn_procurar->click();
            if (sinceCancel.isValid())
                cancelToEndMs = std::max(cancelToEndMs, sinceCancel.elapsed());
        }
        state.counters["longest_wait_ms"] = double(longestWaitMs);
        if (pressCancelar)
            state.counters["cancel_to_end_ms"] = double(cancelToEndMs);
    }
    QDir::setCurrent(previous);
}

void BM_listing_hostile_page(benchmark::State& state)
{
    ListingOfHostilePage(state, false);
}
void BM_listing_hostile_page_cancelled(benchmark::State& state)
{
    ListingOfHostilePage(state, true);
}

} // namespace

BENCHMARK(BM_extrair_tabela)->RangeMultiplier(4)->Range(256, 4096)->Complexity(benchmark::oN);
BENCHMARK(BM_coletar_nomes)->RangeMultiplier(4)->Range(256, 4096)->Complexity(benchmark::oN);
BENCHMARK(BM_coletar_horarios)->RangeMultiplier(4)->Range(256, 4096)->Complexity(benchmark::oN);
BENCHMARK(BM_listar_programas)->RangeMultiplier(4)->Range(256, 4096)->Complexity(benchmark::oN);
BENCHMARK(BM_gumbo_parse_and_serialize)->RangeMultiplier(4)->Range(256, 4096)->Complexity(benchmark::oN);
BENCHMARK(BM_hostile_page)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_listing_hostile_page)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_listing_hostile_page_cancelled)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_one_page)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_series_of_seven)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_whole_import_search)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
