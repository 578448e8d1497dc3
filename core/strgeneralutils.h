#pragma once

#include <QString>

// Small shared routines for building statements and for the monitor's minute arithmetic.

// Wraps text in each quote character of quoteSet, the first character outermost, doubling every occurrence
// of that character inside: QuotedWith("O'Neil", "'") == "'O''Neil'", QuotedWith("abc", "'%") == "'%abc%'".
QString QuotedWith(const QString& text, const QString& quoteSet);

// The two literals statements are built with: a text between single quotes, a time between "#".
inline QString TextLiteral(const QString& text)
{
    return QuotedWith(text, QStringLiteral("'"));
}
inline QString TimeLiteral(const QString& clockText)
{
    return QuotedWith(clockText, QStringLiteral("#"));
}

// Minutes since midnight of a clock text read by position (hours in characters 1-2, minutes in 4-5).
// Texts shorter than five characters give 0; a piece that is no whole number throws ConversionError.
int TimeTextToMinutes(const QString& text);

// Portuguese words for a number of minutes: 0 -> "", 61 -> "1 hora e 1 minuto", 125 -> "2 horas e 5 minutos".
QString MinutesToHoursText(int minutes);

// Minutes from clock minute b forward to clock minute a on a 24-hour clock (across midnight when a < b).
int ClockMinutesBetween(int a, int b);

// The text with every "<...>" tag removed; a "<" with no ">" after it is kept with the rest of the text.
QString StripHtmlTags(const QString& text);
