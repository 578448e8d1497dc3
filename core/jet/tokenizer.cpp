/*
 * Cuts a statement into tokens in one pass from left to right and offers the helpers that work on
 * tokens and excerpts. Token ranges are offsets into the original text with the end exclusive,
 * while values have their quotes or brackets removed. Keywords are not told apart from names here;
 * the parser asks IsKeyword() where one may stand. Text that fits no token throws DatabaseError.
 */
#include "tokenizer.h"

#include "errors.h"

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Narrower than QChar::isDigit(), which also accepts the digits of other scripts. Those may appear
// inside a name but can't start a token.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

class Tokenizer
{
public:
    explicit Tokenizer(const QString& statement) : m_text(statement) {}

    QVector<Token> run()
    {
        QVector<Token> tokens;
        // A guess at one token per four characters, to save reallocations; a denser statement
        // still fits.
        tokens.reserve(m_text.size() / 4 + 2);
        for (;;) {
            while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
                ++m_pos;
            if (m_pos >= m_text.size())
                break;
            tokens.append(next());
        }
        // A closing token of zero width at the text's length. The parser stops on it and clamps
        // its lookahead to it.
        Token end;
        end.begin = end.end = int(m_text.size());
        tokens.append(end);
        return tokens;
    }

private:
    // Expects m_pos on a character that is no space. Each branch consumes at least one character
    // or throws, which is what ends the loop in run().
    Token next()
    {
        Token token;
        token.begin = m_pos;
        const QChar c = m_text.at(m_pos);
        // Single and double quotes both make a text, so a name with spaces in it has to be written
        // in brackets.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            token.type = TokenType::Text;
            token.value = quoted(c, QStringLiteral("Texto sem aspas de fechamento: %1"));
        } else if (c == QLatin1Char('#')) {
            token.type = TokenType::Time;
            token.value = quoted(c, QStringLiteral("Literal de hora sem # de fechamento: %1"));
        } else if (c == QLatin1Char('[')) {
            token.type = TokenType::Name;
            token.bracketed = true;
            // The first "]" closes the name; it can't be escaped. Spaces inside the brackets stay
            // part of the value, though a name of nothing but spaces is refused.
            const int close = int(m_text.indexOf(QLatin1Char(']'), m_pos + 1));
            if (close < 0)
                throw DatabaseError(
                    QStringLiteral("Nome sem ] de fechamento: %1").arg(JetExcerpt(m_text, m_pos)));
            token.value = m_text.mid(m_pos + 1, close - m_pos - 1);
            if (token.value.trimmed().isEmpty())
                throw DatabaseError(QStringLiteral("Nome vazio entre colchetes"));
            m_pos = close + 1;
        } else if (isAsciiDigit(c)) {
            token.type = TokenType::Number;
            while (m_pos < m_text.size() && isAsciiDigit(m_text.at(m_pos)))
                ++m_pos;
            // "4.5" or "12abc" is no whole number; say so instead of reading it as two tokens.
            int end = m_pos;
            // m_pos stays behind the digits while end runs on, so a difference means something is
            // glued to the number: "4.5" leaves m_pos at 1 and end at 3.
            while (end < m_text.size() && (isNamePart(m_text.at(end)) || m_text.at(end) == QLatin1Char('.')))
                ++end;
            if (end != m_pos)
                throw DatabaseError(
                    QStringLiteral("Número inválido: %1").arg(JetExcerpt(m_text, token.begin, end)));
            token.value = m_text.mid(token.begin, m_pos - token.begin);
        } else if (isNameStart(c)) {
            token.type = TokenType::Name;
            while (m_pos < m_text.size() && isNamePart(m_text.at(m_pos)))
                ++m_pos;
            token.value = m_text.mid(token.begin, m_pos - token.begin);
        } else {
            token.type = TokenType::Symbol;
            token.value = symbol();
        }
        token.end = m_pos;
        return token;
    }

    // Reads a literal that starts at m_pos with `quote` and ends at the next single `quote`; a doubled quote
    // stands for one quote character inside it.
    QString quoted(QChar quote, const QString& unterminatedMessage)
    {
        const int begin = m_pos;
        QString value;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                throw DatabaseError(unterminatedMessage.arg(JetExcerpt(m_text, begin)));
            const QChar c = m_text.at(m_pos);
            if (c == quote) {
                // Looks one character ahead to tell a doubled quote from the closing one. 'a''b'
                // gives the value a'b: three characters from a token six wide.
                if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == quote) {
                    value += quote;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return value;
            }
            if (c.isNull())
                throw DatabaseError(
                    QStringLiteral("Caractere nulo dentro de um literal: %1").arg(JetExcerpt(m_text, begin)));
            value += c;
            ++m_pos;
        }
    }

    QString symbol()
    {
        const QChar c = m_text.at(m_pos);
        // A null character stands in at the end of the text, so a final "<" matches neither pair
        // and comes out alone.
        const QChar following = m_pos + 1 < m_text.size() ? m_text.at(m_pos + 1) : QChar();
        // Pairs are tried first because the parser expects "<=", "<>" and ">=" as one token.
        // Written with a space between, they come out as two symbols.
        if ((c == QLatin1Char('<') && (following == QLatin1Char('>') || following == QLatin1Char('='))) ||
            (c == QLatin1Char('>') && following == QLatin1Char('='))) {
            m_pos += 2;
            return m_text.mid(m_pos - 2, 2);
        }
        static const QString single = QStringLiteral(",().*+-=<>;");
        if (!single.contains(c)) {
            const QString shown = c.isPrint() ? QString(c) : QStringLiteral("código %1").arg(c.unicode());
            throw DatabaseError(QStringLiteral("Caractere inesperado no comando: %1").arg(shown));
        }
        ++m_pos;
        return QString(c);
    }

    const QString& m_text;
    int m_pos = 0;
};

} // namespace

// A negative end means up to the end of the statement. Line breaks and runs of spaces are
// collapsed before the cut at 40 characters, so the message stays on one line.
QString JetExcerpt(const QString& statement, int begin, int end)
{
    QString piece = (end < 0 ? statement.mid(begin) : statement.mid(begin, end - begin)).simplified();
    if (piece.size() > 40)
        piece = piece.left(40) + QStringLiteral("...");
    return piece;
}

QVector<Token> TokenizeJet(const QString& statement)
{
    return Tokenizer(statement).run();
}

// The type check keeps a quoted 'select' from passing as a keyword, and the bracket check does the
// same for "[select]".
bool IsKeyword(const Token& token, QLatin1String keyword)
{
    return token.type == TokenType::Name && !token.bracketed &&
           token.value.compare(keyword, Qt::CaseInsensitive) == 0;
}
