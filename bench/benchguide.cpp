/*
 * Generates a synthetic XMLTV guide once per process and hands out the paths and sizes of its
 * plain and gzip copies. Time advances in half-hour slots, and each slot gets one programme
 * element per channel. Titles, episodes, texts and categories all derive from hashes of channel,
 * slot and day instead of a running random state, so an airing can be computed on its own. That
 * lets callers ask which title a channel shows in a slot without reading the guide.
 */
#include "benchguide.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <zlib.h>

namespace {

constexpr qint64 kTargetBytes = 50LL * 1024 * 1024;
// Half-hour slots: this must agree with the 1800 seconds per slot in BenchGuide and with the 12
// and 36 used for reruns.
constexpr int kSlotsPerDay = 48;

// A small deterministic generator, so the guide is the same on every run.
quint32 Mix(quint32 value)
{
    // Zero maps to zero here, which is why Words adds a constant before each mixing step.
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

const char* const kWords[] = {
    "casa",     "família",  "segredo",  "cidade",   "viagem",   "amor",     "polícia", "hospital", "escola",
    "fazenda",  "praia",    "mistério", "herança",  "vizinho",  "noite",    "festa",   "jogo",     "campeão",
    "história", "verdade",  "caminho",  "irmão",    "mãe",      "pai",      "filha",   "amigo",    "inimigo",
    "plano",    "fuga",     "rio",      "mar",      "montanha", "estrada",  "trem",    "avião",    "carta",
    "dinheiro", "trabalho", "chefe",    "médico",   "juiz",     "prefeito", "cozinha", "receita",  "concurso",
    "programa", "descobre", "decide",   "encontra", "esconde",  "revela",   "perde",   "ganha",    "volta",
    "enfrenta", "ajuda",    "procura",  "recebe",   "prepara",  "muda",     "conta",   "tenta",    "novo",
    "antigo",   "grande",   "pequeno",  "último",   "primeiro", "difícil",  "perigoso"};
constexpr quint32 kWordCount = sizeof kWords / sizeof kWords[0];

const char* const kCategories[] = {
    "Filme", "Série",        "Novela",     "Jornalismo", "Esporte",   "Infantil", "Comédia",  "Drama",
    "Ação",  "Documentário", "Variedades", "Reality",    "Culinária", "Música",   "Policial", "Romance"};
constexpr quint32 kCategoryCount = sizeof kCategories / sizeof kCategories[0];

const char* const kRatings[] = {"L", "10", "12", "14", "16", "18"};

// Words drawn from the list by seed, count of them.
QByteArray Words(quint32 seed, int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        seed = Mix(seed + 0x9e3779b9U);
        if (i > 0)
            text += ' ';
        text += kWords[seed % kWordCount];
    }
    return text;
}

// One programme element. Each channel shows a fixed line-up of titles, a new episode of each a day, and
// repeats the evening's episodes in the small hours; below channel 40, channel 2k+1 is the HD feed of
// channel 2k. So the same
// description comes back on several airings, as in real guides, and the file compresses about 10:1.
QByteArray Programme(int channel, int day, int slotOfDay, const QByteArray& start, const QByteArray& stop)
{
    // Slots 0 to 11 repeat slots 36 to 47 of the day before: slot 3 (01:30) shows again what slot
    // 39 (19:30) aired. Title, episode and seed are computed from the original airing, so the
    // rerun's texts come out identical.
    const bool rerun = slotOfDay < 12;
    const int airedSlot = rerun ? slotOfDay + 36 : slotOfDay;
    const int episodeDay = rerun ? day - 1 : day;
    const int title = BenchGuideTitleOn(channel, airedSlot);
    // One title fills two neighbouring slots, and the slot's parity tells its two daily episodes
    // apart. Day 3 gives episodes 6 and 7. Reruns on day 0 belong to day -1, where the unsigned
    // value wraps around but still yields a valid episode number.
    const quint32 episode = quint32(episodeDay * 2 + airedSlot % 2);
    const quint32 seed = Mix(quint32(title) * 7919U + episode);

    // The title contains an ampersand, which must be escaped for the XML to be well formed.
    QByteArray element = "  <programme start=\"" + start + "\" stop=\"" + stop + "\" channel=\"canal" +
                         QByteArray::number(channel) + ".br\">\n    <title lang=\"pt\">" +
                         BenchGuideTitle(title).toUtf8().replace("&", "&amp;") + "</title>\n";
    if (title % 3 != 0)
        element += "    <sub-title lang=\"pt\">" + Words(seed, 2 + int(seed % 4)) + "</sub-title>\n";
    // The seed is shifted by one so that the description doesn't simply begin with the sub-title's
    // words.
    element += "    <desc lang=\"pt\">" + Words(seed + 1, 20 + int(seed % 30)) + ".</desc>\n";
    // Categories depend on the title alone, so they stay the same in every episode. There are one
    // to three draws, and two of them may pick the same category.
    const quint32 categories = 1 + Mix(quint32(title)) % 3;
    for (quint32 c = 0; c < categories; ++c)
        element += QByteArray("    <category lang=\"pt\">") +
                   kCategories[Mix(quint32(title) + c) % kCategoryCount] + "</category>\n";
    if (title % 3 != 0) {
        const QByteArray season = QByteArray::number(title % 7);
        const QByteArray number = QByteArray::number(episode % 40);
        element += "    <episode-num system=\"xmltv_ns\">" + season + "." + number +
                   ".0/1</episode-num>\n    <episode-num system=\"onscreen\">T" + season + "E" + number +
                   "</episode-num>\n";
    }
    element += rerun ? "    <previously-shown />\n" : (episode % 5 == 0 ? "    <new />\n" : "");
    element += QByteArray("    <rating system=\"ClassInd\">\n      <value>") + kRatings[title % 6] +
               "</value>\n    </rating>\n  </programme>\n";
    return element;
}

} // namespace

int BenchGuideTitleOn(int channel, int slotOfDay)
{
    // Channels 6 and 7 both use line-up 3. From channel 40 on, the channel number itself is the
    // line-up, which can't collide with the shared ones, 0 to 19. Different line-ups may still
    // hash to the same title.
    const int lineup = channel < 40 ? channel / 2 : channel;
    return int(Mix(quint32(lineup * kSlotsPerDay + slotOfDay / 2)) % quint32(kBenchGuideTitles));
}

QString BenchGuideTitle(int title)
{
    return QStringLiteral("Programa %1 & Cia").arg(title);
}

const BenchGuideFiles& BenchGuide()
{
    // Declared before files so that the directory exists when the initialiser writes into it; it
    // is removed with both guides at program exit.
    static QTemporaryDir dir;
    static BenchGuideFiles files = [] {
        BenchGuideFiles f{dir.filePath(QStringLiteral("guia.xml")),
                          dir.filePath(QStringLiteral("guia.xml.gz"))};
        QFile out(f.plain);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(f.plain));
        gzFile gz = gzopen(QFile::encodeName(f.gzip).constData(), "wb6");
        // Every byte goes through here to both files, so the gzip copy unpacks to exactly the
        // plain one.
        auto put = [&](const QByteArray& bytes) {
            out.write(bytes);
            gzwrite(gz, bytes.constData(), unsigned(bytes.size()));
        };
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"bench\">\n");
        for (int c = 0; c < kBenchGuideChannels; ++c)
            put(QStringLiteral(
                    "  <channel id=\"canal%1.br\"><display-name>Canal %1</display-name></channel>\n")
                    .arg(c)
                    .toUtf8());
        // A fixed offset has no clock changes, so every day has 48 slots and the literal -0300
        // below is right throughout.
        const QDateTime first(QDate(2026, 12, 1), QTime(0, 0), QTimeZone(-3 * 3600));
        // The size is checked only between slots, so every channel gets the same number of
        // programmes and the file ends slightly above the target.
        for (int slot = 0; out.size() < kTargetBytes; ++slot) {
            const QDateTime start = first.addSecs(qint64(slot) * 1800);
            const QByteArray startText =
                start.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " -0300";
            const QByteArray stopText =
                start.addSecs(1800).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " -0300";
            QByteArray chunk;
            for (int c = 0; c < kBenchGuideChannels; ++c)
                chunk += Programme(c, slot / kSlotsPerDay, slot % kSlotsPerDay, startText, stopText);
            put(chunk);
        }
        put("</tv>\n");
        out.close();
        gzclose(gz);
        // Sizes are taken after both files are closed, when buffered data and the gzip trailer
        // have been written.
        f.plainBytes = QFile(f.plain).size();
        f.gzipBytes = QFile(f.gzip).size();
        return f;
    }();
    return files;
}
