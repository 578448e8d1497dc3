#include "xmltvbudget.h"

#include "xmltvguide.h"

namespace {

// Limits are shown in whole megabytes, rounded up, so a limit below 1 MB never reads "0 MB".
QString Megabytes(qint64 amount)
{
    return QString::number((amount + (1 << 20) - 1) >> 20);
}

} // namespace

void XmltvBudget::chunkDecoded(qint64 bytes)
{
    m_decodedBytes += bytes;
    if (m_decodedBytes > m_limits.decodedSize)
        throw XmltvError(QStringLiteral("O guia foi recusado: descompactado, ele passa de %1 MB.")
                             .arg(Megabytes(m_limits.decodedSize)));
}

void XmltvBudget::chunkParsed(qint64 bytes, qint64 tokens)
{
    // A chunk that gave a token may leave at most itself unread, so the piece being read is never longer
    // than the bytes counted here plus one chunk.
    m_bytesWithoutToken = tokens > 0 ? 0 : m_bytesWithoutToken + bytes;
    if (m_bytesWithoutToken > m_limits.pendingBytes)
        throw XmltvError(QStringLiteral("O guia foi recusado: um único trecho do arquivo (um comentário, "
                                        "um bloco CDATA, uma marca ou um texto) passa de %1 MB.")
                             .arg(Megabytes(m_limits.pendingBytes)));
}

void XmltvBudget::textRead(qint64 chars, QStringView element, qint64 elementChars)
{
    // Two bytes a character: the size the text takes once the XML reader has it.
    if (elementChars * qint64(sizeof(QChar)) > m_limits.elementTextBytes)
        throw XmltvError(QStringLiteral("O guia foi recusado: o texto de um elemento <%1> passa de %2 MB.")
                             .arg(element.toString(), Megabytes(m_limits.elementTextBytes)));
    m_textBytes += chars * qint64(sizeof(QChar));
    if (m_textBytes > m_limits.decodedSize)
        throw XmltvError(QStringLiteral("O guia foi recusado: o texto do guia, com as entidades expandidas, "
                                        "passa de %1 MB.")
                             .arg(Megabytes(m_limits.decodedSize)));
}

void XmltvBudget::elementStarted(int depth) const
{
    if (depth > m_limits.depth)
        throw XmltvError(QStringLiteral("O guia foi recusado: seus elementos estão aninhados em mais de %1 "
                                        "níveis.")
                             .arg(m_limits.depth));
}

void XmltvBudget::entitiesDeclared(const QXmlStreamEntityDeclarations& entities) const
{
    for (const QXmlStreamEntityDeclaration& entity : entities) {
        if (entity.value().size() > m_limits.entityChars)
            throw XmltvError(QStringLiteral("O guia foi recusado: a entidade &%1; declarada nele tem %2 "
                                            "caracteres, e o limite é de %3.")
                                 .arg(entity.name().toString())
                                 .arg(entity.value().size())
                                 .arg(m_limits.entityChars));
    }
}
