// The schedule page readers on any page text. The first byte picks the table's scan bound, the first line
// after it is the searched name and the rest is the page; the page goes through the readers both as it
// stands and as the serializer gives it back. A page the serializer accepts must also be one whose parsed
// tree, measured on its own, keeps within the nesting cap. Built as a fuzzer, the serializer must also give
// its answer within the page's parse budget and one second more: past that a window would visibly hang.
#include "htmlserializer.h"
#include "schedulepage.h"
#include "treedepth.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz_pages: %s\n%s\n", what, detail.left(2000).toUtf8().constData());
    std::abort();
}

int ScanBound(uint8_t selector)
{
    switch (selector % 4) {
    case 0:
        return ImportTableScanBound;
    case 1:
        return ListingTableScanBound;
    default:
        return selector; // a small bound, so the limit itself is reached on small inputs
    }
}

void ReadTable(const QString& page, int scanBound, const QString& name)
{
    const QString table = extrair_tabela(page, scanBound);
    if (!table.isEmpty() && !table.startsWith(QLatin1String("<table"), Qt::CaseInsensitive))
        Fail("the table does not start with <table", table);
    if (table.size() > page.size())
        Fail("the table is longer than the page", table);
    const QStringList names = coletar_nomes(table, name);
    const QStringList times = coletar_horarios(table, name);
    const QList<ListingRow> rows = listar_programas(table);
    for (const QString& time : times) {
        if (!time.isEmpty() && !time.endsWith(QLatin1String(":00")))
            Fail("a start time that does not end in :00", time);
    }
    (void)names;
    (void)rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int scanBound = ScanBound(data[0]);
    const QString rest = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype lineEnd = rest.indexOf(QLatin1Char('\n'));
    const QString name = lineEnd < 0 ? QString() : rest.left(lineEnd);
    const QString page = lineEnd < 0 ? rest : rest.mid(lineEnd + 1);

    const QString time = converter_horario(name);
    const bool hasH = name.contains(QLatin1Char('h'), Qt::CaseInsensitive);
    if (hasH != !time.isEmpty() || (hasH && !time.endsWith(QLatin1String(":00"))))
        Fail("converter_horario broke its rule", name);

    ReadTable(page, scanBound, name);
    QElapsedTimer clock;
    clock.start();
    const QString serialized = HtmlSerializer::pageText(page);
#ifdef ZELINTO_FUZZ_TIME_RULE
    const qint64 allowedMs = HtmlSerializer::parseTimeBudget(page.toUtf8().size()).count() + 1000;
    if (clock.elapsed() > allowedMs)
        Fail("a page text later than the parse budget and one second", QString::number(clock.elapsed()));
#endif
    if (!serialized.isEmpty() && !serialized.endsWith(QLatin1String("\r\n")))
        Fail("a page text without its line break", serialized);
    if (!serialized.isEmpty() && parsedElementDepth(page.toUtf8()) > HtmlSerializer::MaxNestingDepth)
        Fail("a page text from a tree deeper than the nesting cap", page);
    ReadTable(serialized, scanBound, name);
    return 0;
}
