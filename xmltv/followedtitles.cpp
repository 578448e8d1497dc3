/*
 * Keeps the guide title each program and channel pair follows in an SQLite table, and answers
 * lookups from a hash read out of it. Loading and storing both make sure the table exists first,
 * so neither needs the other to have run. The lookup works on the loaded hash alone and does not
 * touch the database.
 */
#include "followedtitles.h"

#include "plainsqlite.h"

using namespace PlainSqlite;

namespace {

// Stored as words, so the table reads plainly in any SQLite tool.
QString OriginWord(GuideOrigin origin)
{
    return origin == GuideOrigin::OperatorSite ? QStringLiteral("site") : QStringLiteral("xmltv");
}

GuideOrigin OriginOfWord(const QString& word)
{
    // Any word other than "site" reads as Xmltv, so an unexpected value in the table does not make
    // a load fail.
    return word == u"site" ? GuideOrigin::OperatorSite : GuideOrigin::Xmltv;
}

} // namespace

size_t qHash(const ProgramKey& key, size_t seed) noexcept
{
    // Must mix the same two fields that operator== compares, so that equal keys hash alike.
    return qHashMulti(seed, key.programa, key.canal);
}

void FollowedTitles::ensureTable() const
{
    Exec(m_db,
         "create table if not exists guia_seguido (programa text not null, canal text not null, "
         "titulo text not null, origem text not null, fonte text not null, primary key (programa, canal))");
}

QHash<ProgramKey, FollowedTitle> FollowedTitles::load() const
{
    ensureTable();
    Statement statement = Prepare(m_db, "select programa, canal, titulo, origem, fonte from guia_seguido");
    QHash<ProgramKey, FollowedTitle> followed;
    ForEachRow(m_db, statement.get(), [&followed](sqlite3_stmt* row) {
        followed.insert({ColumnText(row, 0), ColumnText(row, 1)},
                        {ColumnText(row, 2), OriginOfWord(ColumnText(row, 3)), ColumnText(row, 4)});
    });
    return followed;
}

void FollowedTitles::store(const ProgramKey& program, const FollowedTitle& followed) const
{
    ensureTable();
    // The replacement works through the table's primary key on programa and canal: storing a pair
    // again overwrites its whole row.
    Statement statement =
        Prepare(m_db, "insert or replace into guia_seguido (programa, canal, titulo, origem, "
                      "fonte) values (?1, ?2, ?3, ?4, ?5)");
    BindText(m_db, statement.get(), 1, program.programa);
    BindText(m_db, statement.get(), 2, program.canal);
    BindText(m_db, statement.get(), 3, followed.title);
    BindText(m_db, statement.get(), 4, OriginWord(followed.origin));
    BindText(m_db, statement.get(), 5, followed.source);
    Run(m_db, statement.get());
}

QString FollowedTitleOf(const QHash<ProgramKey, FollowedTitle>& followed, const ProgramKey& program)
{
    const auto found = followed.constFind(program);
    return found != followed.constEnd() ? found->title : program.programa;
}
