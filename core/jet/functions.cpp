#include "functions.h"

#include "datetime.h"
#include "errors.h"
#include "translator.h"

#include <sqlite3.h>

#include <cmath>

namespace {

QString textOf(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The schedule reads call this three times a row: a time of day, the common case, is written straight into
// the result without going through QString.
void resultDateTimeText(sqlite3_context* context, qint64 seconds)
{
    if (seconds < 0 || seconds >= 86400) {
        resultText(context, JetDateTimeText(seconds));
        return;
    }
    const int fields[] = {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)};
    char text[8];
    for (int i = 0; i < 3; ++i) {
        text[3 * i] = char('0' + fields[i] / 10);
        text[3 * i + 1] = char('0' + fields[i] % 10);
        if (i < 2)
            text[3 * i + 2] = ':';
    }
    sqlite3_result_text(context, text, 8, SQLITE_TRANSIENT);
}

void dateTimeText(sqlite3_context* context, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_INTEGER:
        resultDateTimeText(context, sqlite3_value_int64(argv[0]));
        return;
    case SQLITE_FLOAT:
        resultDateTimeText(context, std::llround(sqlite3_value_double(argv[0])));
        return;
    default: // a text someone stored by other means is shown as it is
        sqlite3_result_value(context, argv[0]);
        return;
    }
}

void dateTimeFromText(sqlite3_context* context, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
        sqlite3_result_value(context, argv[0]);
        return;
    case SQLITE_FLOAT:
        sqlite3_result_int64(context, std::llround(sqlite3_value_double(argv[0])));
        return;
    case SQLITE_TEXT:
        if (const std::optional<qint64> seconds = ParseJetDateTime(textOf(argv[0]))) {
            sqlite3_result_int64(context, *seconds);
            return;
        }
        break;
    default:
        break;
    }
    sqlite3_result_null(context);
}

// Both sides lower-cased as Unicode code points, so accented capitals and letters outside the BMP compare as
// the user reads them and "_" is one character, not one UTF-16 unit.
QList<uint> foldedCodePoints(const QString& text)
{
    return text.toLower().toUcs4();
}

bool likeMatches(const QList<uint>& text, const QList<uint>& pattern)
{
    constexpr uint anyRun = '%';
    constexpr uint anyOne = '_';
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype lastRun = -1; // pattern position of the last '%' seen
    qsizetype resumeAt = 0; // text position that '%' is taken to end before, when retrying
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == anyRun) {
            lastRun = p++;
            resumeAt = t;
        } else if (p < pattern.size() && (pattern[p] == anyOne || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (lastRun >= 0) {
            // Let the last '%' swallow one more character and try again from there.
            p = lastRun + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == anyRun)
        ++p;
    return p == pattern.size();
}

void like(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QList<uint> text = foldedCodePoints(textOf(argv[0]));
    // The pattern is usually a literal: SQLite then keeps it folded for the whole statement.
    if (const auto* cached = static_cast<const QList<uint>*>(sqlite3_get_auxdata(context, 1))) {
        sqlite3_result_int(context, likeMatches(text, *cached));
        return;
    }
    auto* pattern = new QList<uint>(foldedCodePoints(textOf(argv[1])));
    sqlite3_result_int(context, likeMatches(text, *pattern));
    sqlite3_set_auxdata(context, 1, pattern, [](void* p) { delete static_cast<QList<uint>*>(p); });
}

void registerFunction(sqlite3* db, const char* name, int arguments,
                      void (*function)(sqlite3_context*, int, sqlite3_value**))
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(db, name, arguments, flags, nullptr, function, nullptr, nullptr,
                                   nullptr) != SQLITE_OK) {
        throw DatabaseError(QStringLiteral("Não foi possível registrar a função %1: %2")
                                .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errmsg(db))));
    }
}

} // namespace

void RegisterJetFunctions(sqlite3* db)
{
    registerFunction(db, JetSqlFunction::DateTimeText, 1, dateTimeText);
    registerFunction(db, JetSqlFunction::DateTime, 1, dateTimeFromText);
    registerFunction(db, JetSqlFunction::Like, 2, like);
}
