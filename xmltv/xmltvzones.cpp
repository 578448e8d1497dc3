/*
 * Finds a zone name by walking a fixed table and gives its offset in seconds, positive east of
 * UTC. ParseXmltvTime reaches it when the text after the digits starts with neither '+' nor '-'.
 */
#include "xmltvzones.h"

#include <array>

namespace {

// Whole minutes rather than hours, so that half-hour zones fit: ACST is 9 * 60 + 30 = 570.
struct NamedZone
{
    const char16_t* name;
    int minutes; // east of UTC
};

constexpr int kHour = 60;

// Standard and summer names side by side; summer names carry their own offset, whatever the date.
constexpr std::array<NamedZone, 39> kZones = {{
    {u"UTC", 0},
    {u"UT", 0},
    {u"GMT", 0},
    {u"Z", 0},
    // Europe
    {u"WET", 0},
    {u"WEST", 1 * kHour},
    {u"BST", 1 * kHour},
    {u"CET", 1 * kHour},
    {u"CEST", 2 * kHour},
    {u"MET", 1 * kHour},
    {u"MEST", 2 * kHour},
    {u"EET", 2 * kHour},
    {u"EEST", 3 * kHour},
    {u"MSK", 3 * kHour},
    // North America
    {u"EST", -5 * kHour},
    {u"EDT", -4 * kHour},
    {u"CST", -6 * kHour},
    {u"CDT", -5 * kHour},
    {u"MST", -7 * kHour},
    {u"MDT", -6 * kHour},
    {u"PST", -8 * kHour},
    {u"PDT", -7 * kHour},
    {u"AKST", -9 * kHour},
    {u"AKDT", -8 * kHour},
    {u"HST", -10 * kHour},
    // South America
    {u"BRT", -3 * kHour},
    {u"BRST", -2 * kHour},
    {u"ART", -3 * kHour},
    // Africa, Asia, Oceania
    {u"SAST", 2 * kHour},
    {u"JST", 9 * kHour},
    {u"KST", 9 * kHour},
    {u"HKT", 8 * kHour},
    {u"AWST", 8 * kHour},
    {u"ACST", 9 * kHour + 30},
    {u"ACDT", 10 * kHour + 30},
    {u"AEST", 10 * kHour},
    {u"AEDT", 11 * kHour},
    {u"NZST", 12 * kHour},
    {u"NZDT", 13 * kHour},
}};

} // namespace

std::optional<int> XmltvZoneOffsetSeconds(QStringView name)
{
    for (const NamedZone& zone : kZones) {
        // The whole name must match, so "UT" is not taken for "UTC"; "acst" gives 570 * 60 =
        // 34200.
        if (name.compare(QStringView(zone.name), Qt::CaseInsensitive) == 0)
            return zone.minutes * 60;
    }
    // Kept apart from 0, which is a real offset; ParseXmltvTime answers this with an invalid time.
    return std::nullopt;
}
