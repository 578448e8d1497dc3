/*
 * Runs a state machine over the guide one byte at a time, keeping the state, the open quote, the
 * run length and the tag's counters in members between calls. A tag or a closing "-->" may
 * therefore be split across chunks, but the chunks must arrive in file order and without gaps.
 * Bytes inside a tag go through tagByte(), which counts them and throws at the first one past a
 * limit.
 */
#include "xmltvtagscan.h"

#include "xmltvguide.h"

void XmltvTagScan::startTag()
{
    m_state = State::Tag;
    m_quote = 0;
    m_tagBytes = 1; // the '<'
    m_tagAttributes = 0;
}

void XmltvTagScan::tagByte(char c)
{
    if (++m_tagBytes > m_limits.tagBytes)
        throw XmltvError(QStringLiteral("O guia foi recusado: uma marca do arquivo passa de %1 KB.")
                             .arg(m_limits.tagBytes >> 10));
    // Inside a value, '>' and '=' are plain data: <a b="x>y=z"> counts one attribute and ends at
    // the last '>'.
    if (m_quote) {
        if (c == m_quote)
            m_quote = 0;
    } else if (c == '"' || c == '\'') {
        m_quote = c;
    } else if (c == '=') {
        // Outside a value, each '=' is one attribute's.
        if (++m_tagAttributes > m_limits.tagAttributes)
            throw XmltvError(QStringLiteral("O guia foi recusado: uma marca do arquivo tem mais de %1 "
                                            "atributos.")
                                 .arg(m_limits.tagAttributes));
    } else if (c == '>') {
        m_state = State::Text;
    }
}

void XmltvTagScan::scan(QByteArrayView bytes)
{
    for (const char c : bytes) {
        switch (m_state) {
        case State::Text:
            if (c == '<')
                m_state = State::AfterLess;
            break;
        case State::AfterLess:
            if (c == '!') {
                m_state = State::AfterBang;
            } else if (c == '?') {
                m_state = State::Instruction;
                m_run = 0;
            } else {
                // startTag() must run first, as tagByte() adds to its counters and may already
                // leave the tag; <a> counts 1, 2, 3 bytes.
                startTag();
                tagByte(c);
            }
            break;
        case State::AfterBang:
            if (c == '-') {
                m_state = State::AfterBangDash;
            } else if (c == '[') {
                m_state = State::CData;
                m_run = 0;
            } else {
                m_state = State::Declaration;
                m_quote = 0;
            }
            break;
        case State::AfterBangDash:
            m_state = c == '-' ? State::Comment : State::Declaration;
            // The opening dashes don't count towards the closing ones, so "<!-->" leaves the
            // comment open.
            m_run = 0;
            m_quote = 0;
            break;
        case State::Tag:
            tagByte(c);
            break;
        case State::Comment:
            // Tested before m_run is updated, because the '>' itself resets the run; "--->" ends
            // it too, with a run of 3.
            if (c == '>' && m_run >= 2)
                m_state = State::Text;
            m_run = c == '-' ? m_run + 1 : 0;
            break;
        case State::CData:
            if (c == '>' && m_run >= 2)
                m_state = State::Text;
            m_run = c == ']' ? m_run + 1 : 0;
            break;
        case State::Instruction:
            if (c == '>' && m_run == 1)
                m_state = State::Text;
            m_run = c == '?' ? 1 : 0;
            break;
        case State::Declaration:
            // A DOCTYPE's internal subset holds declarations and comments of its own: each '<' outside a
            // literal starts one.
            if (m_quote) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (c == '"' || c == '\'') {
                m_quote = c;
            } else if (c == '<') {
                // Nested markup ends in Text, not back here: after <!DOCTYPE tv [<!ENTITY a "b">
                // the remaining "]>" passes as text.
                m_state = State::AfterLess;
            } else if (c == '>') {
                m_state = State::Text;
            }
            break;
        }
    }
}
