#pragma once

#include "xmltvlimits.h"

#include <QStringView>
#include <QXmlStreamEntityDeclarations>

// Counts what a guide read has cost so far against XmltvLimits and throws XmltvError, with a message for
// the user, as soon as one limit is passed.
class XmltvBudget
{
public:
    explicit XmltvBudget(const XmltvLimits& limits) : m_limits(limits) {}

    const XmltvLimits& limits() const { return m_limits; }

    // Each chunk of the decompressed file, before it goes to the XML reader.
    void chunkDecoded(qint64 bytes);
    // After the XML reader took a chunk of bytes and returned tokens of it.
    void chunkParsed(qint64 bytes, qint64 tokens);
    // Every text token and attribute value, after entity expansion; with element, the text of that
    // element, a title or name, has reached elementChars with it.
    void textRead(qint64 chars, QStringView element = {}, qint64 elementChars = 0);
    // Each element as it starts, at its depth (the root is 1).
    void elementStarted(int depth) const;
    // The guide's own entities, known once its DTD has been read.
    void entitiesDeclared(const QXmlStreamEntityDeclarations& entities) const;

private:
    XmltvLimits m_limits;
    qint64 m_decodedBytes = 0;
    qint64 m_textBytes = 0;
    qint64 m_bytesWithoutToken = 0;
};
