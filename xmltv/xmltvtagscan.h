#pragma once

#include "xmltvlimits.h"

#include <QByteArrayView>

// Follows the markup of a guide's bytes, chunk by chunk, ahead of the XML reader, and throws XmltvError when
// a tag passes XmltvLimits::tagBytes or tagAttributes: the XML reader would otherwise take such a tag in a
// single step, however long it ran. Only tags are measured; comments, CDATA sections, processing
// instructions and declarations are stepped over (the XML reader and XmltvBudget bound those).
class XmltvTagScan
{
public:
    explicit XmltvTagScan(const XmltvLimits& limits) : m_limits(limits) {}

    void scan(QByteArrayView bytes);

private:
    enum class State {
        Text,
        AfterLess,     // "<"
        AfterBang,     // "<!"
        AfterBangDash, // "<!-"
        Tag,           // a start or end tag
        Comment,       // m_run counts the '-' just seen
        CData,         // m_run counts the ']' just seen
        Instruction,   // m_run is 1 right after a '?'
        Declaration,   // <!DOCTYPE, <!ENTITY...
    };

    void startTag();
    void tagByte(char c);

    XmltvLimits m_limits;
    State m_state = State::Text;
    char m_quote = 0; // the quote of the attribute value or literal being read, 0 outside one
    int m_run = 0;
    qint64 m_tagBytes = 0;
    int m_tagAttributes = 0;
};
