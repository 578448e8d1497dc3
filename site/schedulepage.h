#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Reading the operator's schedule page: its address, the schedule table cut out of the page text, and the
// three ways the import windows read that table. Everything here works on text alone.
//
// The rules count positions in the page text and scan within fixed bounds; all of them work with offsets
// into the text, so a call costs time linear in the size of the text it is given.

// One row of a channel's day listing: column 0 (the start time as the site writes it) and column 1 (the
// program), each a cell's content in small letters with its markup removed; a cell that was not read is
// empty.
using ListingRow = std::pair<QString, QString>;

// The bounds callers pass to extrair_tabela: the import looks for the table's end within the first 20000
// positions of the taken text, the channel day listing within the first 30000.
inline constexpr int ImportTableScanBound = 20000;
inline constexpr int ListingTableScanBound = 30000;

// The date as the site's "data" key takes it: day%2Fmonth%2Fyear, without leading zeros in day and month
// (15 December 2026 -> "15%2F12%2F2026").
QString parametro_data(const QDate& date);

// The schedule page address of a channel for one day: the guide's base address (scheme and host, a setting),
// the page's path and the keys selecaoid=-1, canalid and data, in that order.
QString montar_url(const QString& baseUrl, int idcanal, const QString& dateParam);

// The schedule table of a page text: from the "<table" (any letter case) that begins nearest before the first
// "Horário", at most 400 positions before it, up to and including the first "</table>" (any letter case) that
// begins within the first scanBound positions of the text from that "<table"; to the end of the page when
// there is none. Empty when no such "<table" exists. The text keeps the letter case of the page.
QString extrair_tabela(const QString& pageText, int scanBound);

// The candidate names for a searched text, in the order met (repeats kept): for each case-insensitive
// occurrence, the text between the first ">" and the first "</" of the 400 characters that begin 30 before
// it.
QStringList coletar_nomes(const QString& tableText, const QString& searchedName);

// The start times of a program, in the order met: for each case-insensitive occurrence of the name, the text
// of the cell that ends at the nearest "</td>" within 400 positions before it (at most nine characters after
// a
// ">"), converted with converter_horario.
QStringList coletar_horarios(const QString& tableText, const QString& programName);

// The site's time notation as a clock text: the first "h" (or "H") becomes ":" and ":00" is appended
// ("20h30" -> "20:30:00", "20h" -> "20::00"); empty when there is no "h". Nothing else is checked.
QString converter_horario(const QString& cellText);

// The table's cells in document order, two to a row, lower-cased and with their markup removed.
QList<ListingRow> listar_programas(const QString& tableText);
