/*
 * Stores the title rules in SQLite and decides whether a rule covers a programme. The writes that
 * save a rule first refuse an empty title and create the table if needed, while all and remove
 * only look for the table and treat its absence as no rules. RuleCovers and RuleCoversKeyed touch
 * no database: the first works out both title keys and hands over to the second, which makes the
 * decision.
 */
#include "titlerules.h"

#include "connection.h"
#include "errors.h"
#include "guidetitle.h"
#include "plainsqlite.h"
#include "xmltvguide.h"

#include <sqlite3.h>

using namespace PlainSqlite;

namespace {

bool TableExists(sqlite3* db)
{
    Statement exists =
        Prepare(db, "select 1 from sqlite_master where type = 'table' and name = 'regras_titulo'");
    return Step(db, exists.get());
}

// Parameters 1 to 5 stand for the same columns in the insert and the update, so both statements
// must keep this numbering; the update adds the id as 6.
void BindRule(sqlite3* db, sqlite3_stmt* statement, const TitleRule& rule)
{
    BindText(db, statement, 1, rule.title.trimmed());
    BindInt(db, statement, 2, rule.prefix ? 1 : 0);
    BindText(db, statement, 3, rule.channel);
    BindInt(db, statement, 4, rule.newOnly ? 1 : 0);
    BindText(db, statement, 5, rule.speechForm);
}

void RefuseEmptyTitle(const TitleRule& rule)
{
    // A rule with no title would cover every programme (by its beginning) or none (whole).
    if (GuideTitleKey(rule.title).isEmpty())
        throw DatabaseError(QStringLiteral("A regra precisa de um título."));
}

} // namespace

TitleRules::TitleRules(Connection& connection) : m_connection(connection) {}

void TitleRules::ensureTable()
{
    // With autoincrement SQLite does not give a deleted rule's id to a later one. Airings kept in
    // lembretes_guia name their rule by id, and a reused id would tie old airings to a new rule.
    Exec(m_connection.handle(),
         "create table if not exists regras_titulo (id integer primary key autoincrement, "
         "titulo text not null, prefixo integer not null default 0, canal text not null default '', "
         "so_ineditos integer not null default 0, modofalar text not null default '')");
}

QList<TitleRule> TitleRules::all() const
{
    sqlite3* db = m_connection.handle();
    if (!db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    if (!TableExists(db))
        return {};
    Statement statement = Prepare(
        db, "select id, titulo, prefixo, canal, so_ineditos, modofalar from regras_titulo order by id");
    QList<TitleRule> rules;
    ForEachRow(db, statement.get(), [&rules](sqlite3_stmt* row) {
        TitleRule rule;
        rule.id = sqlite3_column_int64(row, 0);
        rule.title = ColumnText(row, 1);
        rule.prefix = sqlite3_column_int(row, 2) != 0;
        rule.channel = ColumnText(row, 3);
        rule.newOnly = sqlite3_column_int(row, 4) != 0;
        rule.speechForm = ColumnText(row, 5);
        rules.append(rule);
    });
    return rules;
}

qint64 TitleRules::add(const TitleRule& rule)
{
    RefuseEmptyTitle(rule);
    ensureTable();
    sqlite3* db = m_connection.handle();
    Statement insert =
        Prepare(db, "insert into regras_titulo (titulo, prefixo, canal, so_ineditos, modofalar) "
                    "values (?1, ?2, ?3, ?4, ?5)");
    BindRule(db, insert.get(), rule);
    Run(db, insert.get());
    // SQLite keeps this value per connection, so it is read right after the insert, before another
    // one can replace it.
    return sqlite3_last_insert_rowid(db);
}

void TitleRules::update(const TitleRule& rule)
{
    RefuseEmptyTitle(rule);
    // With the table in place, an update before any rule was stored ends in the message below and
    // not in an SQL error about a missing table.
    ensureTable();
    sqlite3* db = m_connection.handle();
    Statement statement = Prepare(db, "update regras_titulo set titulo = ?1, prefixo = ?2, canal = ?3, "
                                      "so_ineditos = ?4, modofalar = ?5 where id = ?6");
    BindRule(db, statement.get(), rule);
    if (sqlite3_bind_int64(statement.get(), 6, rule.id) != SQLITE_OK)
        Fail(db);
    Run(db, statement.get());
    // SQLite counts the rows the where clause matched, even if their values stay the same, so zero
    // means the id is gone and not that nothing was edited.
    if (sqlite3_changes(db) == 0)
        throw DatabaseError(
            QStringLiteral("A regra \"%1\" não existe mais: foi excluída.").arg(rule.title.trimmed()));
}

void TitleRules::remove(qint64 id)
{
    sqlite3* db = m_connection.handle();
    if (!db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    if (!TableExists(db))
        return;
    Statement statement = Prepare(db, "delete from regras_titulo where id = ?1");
    if (sqlite3_bind_int64(statement.get(), 1, id) != SQLITE_OK)
        Fail(db);
    Run(db, statement.get());
}

bool RuleCovers(const TitleRule& rule, const XmltvProgramme& programme, const QString& registeredChannel)
{
    return RuleCoversKeyed(rule, GuideTitleKey(rule.title), programme, GuideTitleKey(programme.title),
                           registeredChannel);
}

bool RuleCoversKeyed(const TitleRule& rule, const QString& ruleKey, const XmltvProgramme& programme,
                     const QString& programmeKey, const QString& registeredChannel)
{
    if (registeredChannel.isEmpty())
        return false;
    if (!rule.channel.isEmpty() && rule.channel != registeredChannel)
        return false;
    // Either mark of a first showing is enough, but previouslyShown overrules both: a programme
    // with isNew and previouslyShown set is not covered.
    if (rule.newOnly && (!(programme.isNew || programme.premiere) || programme.previouslyShown))
        return false;
    // Needed here too, for rules that did not pass through add or update: startsWith an empty key
    // is true for every title.
    if (ruleKey.isEmpty())
        return false;
    // A rule key "abc" covers the programme key "abcd" only with prefix set; without it the keys
    // must be equal.
    return rule.prefix ? programmeKey.startsWith(ruleKey) : programmeKey == ruleKey;
}
