#pragma once

#include <QHash>
#include <QString>

struct sqlite3;

// Where a followed title came from.
enum class GuideOrigin { OperatorSite, Xmltv };

// The guide title a program (name and channel) follows, as the user chose it at its last import, and the
// guide it came from: the operator site's address, or the XMLTV file or address.
struct FollowedTitle
{
    QString title;
    GuideOrigin origin = GuideOrigin::Xmltv;
    QString source;

    bool operator==(const FollowedTitle& other) const
    {
        return title == other.title && origin == other.origin && source == other.source;
    }
};

// The key of a program in the store: its name and its channel, exactly as table tv holds them.
struct ProgramKey
{
    QString programa;
    QString canal;

    bool operator==(const ProgramKey& other) const
    {
        return programa == other.programa && canal == other.canal;
    }
};
size_t qHash(const ProgramKey& key, size_t seed = 0) noexcept;

// The followed titles, kept in tv.mdb's table guia_seguido (created on first use), one per program; a later
// import of the same program replaces its entry. Failures throw DatabaseError in the store's wording.
class FollowedTitles
{
public:
    explicit FollowedTitles(sqlite3* db) : m_db(db) {}

    QHash<ProgramKey, FollowedTitle> load() const;
    void store(const ProgramKey& program, const FollowedTitle& followed) const;

private:
    void ensureTable() const;

    sqlite3* m_db;
};

// The title a program follows: the one recorded for it, or, for a program typed by hand, its own name.
QString FollowedTitleOf(const QHash<ProgramKey, FollowedTitle>& followed, const ProgramKey& program);
