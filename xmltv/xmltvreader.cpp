#include "xmltvreader.h"

#include "guidechannels.h"
#include "xmltvbudget.h"
#include "xmltvtagscan.h"
#include "xmltvtime.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <zlib.h>

#include <memory>
#include <utility>

namespace {

constexpr int kChunkBytes = 256 * 1024;
// Tokens between looks at the cancel flag inside one chunk.
constexpr int kTokensPerCancelCheck = 4096;

struct GzCloser
{
    void operator()(gzFile_s* file) const { gzclose(file); }
};
using GzHandle = std::unique_ptr<gzFile_s, GzCloser>;

bool StartsWithGzipMagic(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(2);
    return head.size() == 2 && quint8(head[0]) == 0x1f && quint8(head[1]) == 0x8b;
}

// The XML reader's own description (English unless Qt's translation has it) only follows ours as a detail.
QString MalformedXmlMessage(const QXmlStreamReader& xml)
{
    const QString what = xml.error() == QXmlStreamReader::NotWellFormedError
                             ? QStringLiteral("há um erro de sintaxe")
                             : QStringLiteral("há um erro de estrutura");
    return QStringLiteral("O arquivo não é um XML válido: %1 na linha %2, coluna %3 (detalhe do leitor de "
                          "XML: %4)")
        .arg(what)
        .arg(xml.lineNumber())
        .arg(xml.columnNumber())
        .arg(xml.errorString());
}

// Each programme's entry in guide.channels (the first, should an id be declared twice).
void IndexProgrammeChannels(XmltvGuide& guide)
{
    QHash<QString, qsizetype> entryOf;
    for (qsizetype i = 0; i < guide.channels.size(); ++i) {
        if (!entryOf.contains(guide.channels[i].id))
            entryOf.insert(guide.channels[i].id, i);
    }
    for (XmltvProgramme& programme : guide.programmes)
        programme.channelIndex = entryOf.value(programme.channel, -1);
}

void ThrowIfCancelled(const std::atomic_bool* cancel)
{
    if (cancel && cancel->load())
        throw XmltvError(QStringLiteral("A leitura do guia foi cancelada."));
}

// The texts the reader keeps.
enum class Field {
    DisplayName,
    Title,
    SubTitle,
    Description,
    Category,
    EpisodeNs,
    EpisodeOnscreen,
    Rating,
    Actor
};

// Builds the guide from the reader's tokens as the chunks arrive.
class GuideBuilder
{
public:
    GuideBuilder(QXmlStreamReader& xml, XmltvBudget& budget, const std::atomic_bool* cancel)
        : m_xml(xml), m_budget(budget), m_cancel(cancel)
    {
    }

    // Consumes every token the data given so far allows; returns how many there were.
    qint64 consume()
    {
        qint64 tokens = 0;
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::Invalid)
                break;
            if (++tokens % kTokensPerCancelCheck == 0)
                ThrowIfCancelled(m_cancel);
            if (token == QXmlStreamReader::StartElement)
                startElement();
            else if (token == QXmlStreamReader::EndElement)
                endElement();
            else if (token == QXmlStreamReader::Characters)
                characters();
            else if (token == QXmlStreamReader::DTD)
                m_budget.entitiesDeclared(m_xml.entityDeclarations());
        }
        return tokens;
    }

    bool sawRoot() const { return m_sawRoot; }
    XmltvGuide take()
    {
        AddUndeclaredChannels(m_guide);
        IndexProgrammeChannels(m_guide);
        return std::move(m_guide);
    }

private:
    void characters()
    {
        const QStringView text = m_xml.text();
        if (!m_text) {
            m_budget.textRead(text.size());
            return;
        }
        // Collected up to a few times what may be kept, so that blanks around a name cannot push it out;
        // endElement cuts or refuses what is longer.
        const qsizetype room = collectedChars() - m_text->size();
        if (m_field == Field::DisplayName && text.size() > room)
            throw ChannelNameTooLong();
        m_textChars += text.size();
        m_budget.textRead(text.size(), m_textElement, m_textChars);
        if (room > 0)
            m_text->append(text.left(room));
    }

    qsizetype collectedChars() const { return qsizetype(m_textLimit) * 4; }

    XmltvError ChannelNameTooLong() const
    {
        return XmltvError(
            QStringLiteral("O guia foi recusado: o nome ou a identificação de um canal passa de "
                           "%1 caracteres.")
                .arg(m_budget.limits().channelNameChars));
    }

    QString channelId(QStringView id) const
    {
        if (id.size() > m_budget.limits().channelNameChars)
            throw ChannelNameTooLong();
        return id.toString();
    }

    void startElement()
    {
        const QStringView name = m_xml.name();
        ++m_depth;
        m_budget.elementStarted(m_depth);
        // Attribute values count as text: entities in them expand like those of element text.
        for (const QXmlStreamAttribute& attribute : m_xml.attributes())
            m_budget.textRead(attribute.value().size());
        if (m_depth == 1) {
            if (name != u"tv")
                throw XmltvError(QStringLiteral("O arquivo não é um guia XMLTV: o elemento principal é <%1>, "
                                                "e não <tv>.")
                                     .arg(name.toString()));
            m_sawRoot = true;
            return;
        }
        if (m_depth == 2 && name == u"channel") {
            m_guide.channels.append({channelId(m_xml.attributes().value(QLatin1String("id"))), {}});
            m_inChannel = true;
        } else if (m_depth == 2 && name == u"programme") {
            startProgramme();
        } else if (m_depth == 3 && m_inChannel && name == u"display-name") {
            collect(Field::DisplayName, m_budget.limits().channelNameChars);
        } else if (m_depth == 3 && m_inProgramme) {
            startProgrammeDetail(name);
        } else if (m_depth == 4 && m_inRating && name == u"value" && m_programme.rating.isEmpty()) {
            collect(Field::Rating, m_budget.limits().titleChars);
        } else if (m_depth == 4 && m_inCredits && name == u"actor" &&
                   m_cast.size() < m_budget.limits().castNames) {
            collect(Field::Actor, m_budget.limits().titleChars);
        }
    }

    // The children of <programme> that are kept; the rest (icons, video...) is passed over.
    void startProgrammeDetail(QStringView name)
    {
        const int shortText = m_budget.limits().titleChars;
        if (name == u"title") {
            // The first title is the programme's name; later ones are translations.
            if (!m_haveTitle)
                collect(Field::Title, shortText);
        } else if (name == u"sub-title") {
            if (m_programme.subTitle.isEmpty())
                collect(Field::SubTitle, shortText);
        } else if (name == u"desc") {
            // The first description, unless a later one is in Portuguese and the kept one is not.
            const bool portuguese = IsPortuguese(m_xml.attributes().value(QLatin1String("lang")));
            if (!m_haveDescription || (portuguese && !m_descriptionInPortuguese)) {
                m_descriptionIsPortuguese = portuguese;
                collect(Field::Description, m_budget.limits().descriptionChars);
            }
        } else if (name == u"category") {
            collect(Field::Category, shortText);
        } else if (name == u"episode-num") {
            // A number without a system is an onscreen one; other systems (dd_progid...) are not kept.
            const QStringView system = m_xml.attributes().value(QLatin1String("system"));
            if (system == u"xmltv_ns" && m_programme.episodeNs.isEmpty())
                collect(Field::EpisodeNs, shortText);
            else if ((system.isEmpty() || system == u"onscreen") && m_programme.episodeOnscreen.isEmpty())
                collect(Field::EpisodeOnscreen, shortText);
        } else if (name == u"rating") {
            m_inRating = true;
        } else if (name == u"credits") {
            m_inCredits = true;
        } else if (name == u"new") {
            m_programme.isNew = true;
        } else if (name == u"premiere") {
            m_programme.premiere = true;
        } else if (name == u"previously-shown") {
            m_programme.previouslyShown = true;
        }
    }

    // "pt", "pt-BR", "pt_BR", "PT": any Portuguese.
    static bool IsPortuguese(QStringView lang)
    {
        return lang.startsWith(u"pt", Qt::CaseInsensitive) &&
               (lang.size() == 2 || lang[2] == u'-' || lang[2] == u'_');
    }

    // The next text of the current element goes to field, up to limit characters of it.
    void collect(Field field, int limit)
    {
        m_collected.clear();
        m_text = &m_collected;
        m_field = field;
        m_textElement = m_xml.name().toString();
        m_textDepth = m_depth;
        m_textChars = 0;
        m_textLimit = limit;
    }

    void endElement()
    {
        if (m_text && m_depth == m_textDepth) {
            const QString text = m_collected.trimmed();
            if (m_field == Field::DisplayName) {
                if (text.size() > m_textLimit)
                    throw ChannelNameTooLong();
                m_guide.channels.last().displayNames.append(text);
            } else {
                keep(text.left(m_textLimit).trimmed());
            }
            m_text = nullptr;
        }
        if (m_depth == 3) {
            m_inRating = false;
            m_inCredits = false;
        }
        if (m_depth == 2) {
            if (m_inProgramme) {
                if (!m_categories.isEmpty())
                    m_programme.categories = sharedList(std::exchange(m_categories, {}));
                if (!m_cast.isEmpty())
                    m_programme.cast = sharedList(std::exchange(m_cast, {}));
                m_guide.programmes.append(std::move(m_programme));
            }
            m_inProgramme = false;
            m_inChannel = false;
        }
        --m_depth;
    }

    // A programme's text, once read in full.
    void keep(const QString& text)
    {
        switch (m_field) {
        case Field::Title:
            m_programme.title = shared(text);
            m_haveTitle = true;
            break;
        case Field::SubTitle:
            m_programme.subTitle = shared(text);
            break;
        case Field::Description:
            if (text.isEmpty())
                break;
            m_programme.description = shared(text);
            m_haveDescription = true;
            m_descriptionInPortuguese = m_descriptionIsPortuguese;
            break;
        case Field::Category:
            if (!text.isEmpty())
                m_categories.append(shared(text));
            break;
        case Field::EpisodeNs:
            m_programme.episodeNs = shared(text);
            break;
        case Field::EpisodeOnscreen:
            m_programme.episodeOnscreen = shared(text);
            break;
        case Field::Rating:
            m_programme.rating = shared(text);
            break;
        case Field::Actor:
            if (!text.isEmpty())
                m_cast.append(shared(text));
            break;
        case Field::DisplayName:
            break;
        }
    }

    // A programme whose start, or whose stop when it gives one, cannot be read is left out and counted, and
    // so is one with no channel (counted apart, and only when its times were good): one bad programme is no
    // reason to refuse the rest of the guide.
    void startProgramme()
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        m_programme = XmltvProgramme{};
        m_programme.channel = shared(channelId(attributes.value(QLatin1String("channel"))));
        m_programme.start = ParseXmltvTime(attributes.value(QLatin1String("start")).toString()).toUTC();
        if (!m_programme.start.isValid()) {
            ++m_guide.skippedProgrammes;
            return;
        }
        // An empty stop is a missing one; so is a stop before the start (a grabber's slip at midnight),
        // which would give no duration. A stop at the start is kept: a programme of no length.
        const QString stop = attributes.value(QLatin1String("stop")).toString();
        if (!stop.trimmed().isEmpty()) {
            const QDateTime parsed = ParseXmltvTime(stop);
            if (!parsed.isValid()) {
                ++m_guide.skippedProgrammes;
                return;
            }
            if (parsed >= m_programme.start)
                m_programme.stop = parsed.toUTC();
        }
        if (m_programme.channel.isEmpty()) {
            ++m_guide.programmesWithoutChannel;
            return;
        }
        m_inProgramme = true;
        m_haveTitle = false;
        m_haveDescription = false;
        m_descriptionInPortuguese = false;
    }

    // One copy of each channel id, title and detail for all the programmes that carry it: a guide repeats a
    // few hundred channels and titles over hundreds of thousands of programmes, and each description,
    // sub-title and category on every airing of the episode and on every feed of its channel.
    QString shared(const QString& text)
    {
        if (text.isEmpty())
            return {};
        const auto found = m_shared.constFind(text);
        if (found != m_shared.constEnd())
            return *found;
        // A copy of its own size: the text may still share the collecting buffer and its spare room.
        return *m_shared.insert(QString(text.constData(), text.size()));
    }
    QStringList sharedList(const QStringList& list)
    {
        const auto found = m_sharedLists.constFind(list);
        if (found != m_sharedLists.constEnd())
            return *found;
        m_sharedLists.insert(list);
        return list;
    }

    QXmlStreamReader& m_xml;
    XmltvBudget& m_budget;
    const std::atomic_bool* m_cancel;
    XmltvGuide m_guide;
    XmltvProgramme m_programme;
    QStringList m_categories; // the programme's so far
    QStringList m_cast;       // likewise
    QString m_collected;
    QString* m_text = nullptr;
    Field m_field = Field::Title; // where m_text goes
    QString m_textElement;        // the name of the element m_text collects
    int m_textDepth = 0;          // and its depth
    qint64 m_textChars = 0;       // the length of its text so far, collected or not
    int m_textLimit = 0;          // what may be kept of it
    QSet<QString> m_shared;
    QSet<QStringList> m_sharedLists;
    int m_depth = 0;
    bool m_sawRoot = false;
    bool m_inChannel = false;
    bool m_inProgramme = false;
    bool m_haveTitle = false;
    bool m_haveDescription = false;
    bool m_descriptionInPortuguese = false; // of the kept one
    bool m_descriptionIsPortuguese = false; // of the one being read
    bool m_inRating = false;
    bool m_inCredits = false;
};

} // namespace

XmltvGuide XmltvReader::readFile(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw XmltvError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(path));
    const qint64 total = info.size();
    const bool compressed = StartsWithGzipMagic(path);

    // gzread also reads a plain file as it is, so one loop serves both kinds.
    GzHandle gz(gzopen(QFile::encodeName(path).constData(), "rb"));
    if (!gz)
        throw XmltvError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(path));
    gzbuffer(gz.get(), kChunkBytes);

    QXmlStreamReader xml;
    xml.setEntityExpansionLimit(m_limits.entityChars);
    XmltvBudget budget(m_limits);
    GuideBuilder builder(xml, budget, m_cancel);
    XmltvTagScan tags(m_limits);
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    for (;;) {
        ThrowIfCancelled(m_cancel);
        const int got = gzread(gz.get(), chunk.data(), unsigned(chunk.size()));
        if (got < 0) {
            int code = 0;
            const char* why = gzerror(gz.get(), &code);
            throw XmltvError(QStringLiteral("O arquivo compactado (gzip) está corrompido (zlib: %1).")
                                 .arg(QString::fromLocal8Bit(why)));
        }
        if (got == 0)
            break;
        budget.chunkDecoded(got);
        tags.scan(QByteArrayView(chunk.constData(), got));
        xml.addData(QByteArray(chunk.constData(), got));
        const qint64 tokens = builder.consume();
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            break;
        budget.chunkParsed(got, tokens);
        if (m_progress)
            m_progress(qMin<qint64>(gzoffset(gz.get()), total), total);
    }
    // zlib ends the reads of a cut-off stream quietly and keeps the reason for gzerror.
    int gzCode = Z_OK;
    gzerror(gz.get(), &gzCode);
    if (compressed && gzCode != Z_OK)
        throw XmltvError(QStringLiteral("O arquivo compactado (gzip) está incompleto ou corrompido."));

    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError || (!xml.hasError() && !xml.atEnd())) {
        if (!builder.sawRoot())
            throw XmltvError(QStringLiteral("O arquivo não é um guia XMLTV: não contém o elemento <tv>."));
        throw XmltvError(QStringLiteral("O arquivo do guia está incompleto (terminou antes do fim do "
                                        "elemento <tv>)."));
    }
    if (xml.hasError())
        throw XmltvError(MalformedXmlMessage(xml));
    if (!builder.sawRoot())
        throw XmltvError(QStringLiteral("O arquivo não é um guia XMLTV: não contém o elemento <tv>."));
    if (m_progress)
        m_progress(total, total);
    return builder.take();
}
