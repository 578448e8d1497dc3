/*
 * Stores one-off reminders as rows of one SQLite table, and reads them back ordered by start. Both
 * writing paths first refuse a reminder that has a problem, then make sure the table exists, then
 * bind the values and run the statement. Reading and removing never create the table: they look
 * for it first and treat its absence as having no reminders. All of it goes through the
 * connection's own SQLite handle, which is fetched anew in each call.
 */
#include "oneoffreminders.h"

#include "connection.h"
#include "errors.h"
#include "plainsqlite.h"

#include <sqlite3.h>

using namespace PlainSqlite;

namespace {

// Starts are kept as local wall-clock text: a reminder for 21:00 stays at 21:00 whatever the zone's offset
// on that day.
const QString kStartFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

bool TableExists(sqlite3* db, const char* name)
{
    Statement exists = Prepare(db, "select 1 from sqlite_master where type = 'table' and name = ?1");
    BindText(db, exists.get(), 1, QString::fromLatin1(name));
    return Step(db, exists.get());
}

// Binds parameters 1 to 6, which the insert and the update number alike; a change of column order
// must be made in both statements and here. The row id is left to the caller, since only the
// update has one.
void BindReminder(sqlite3* db, sqlite3_stmt* statement, const OneOffReminder& reminder)
{
    // The format ends at seconds, so milliseconds in the start are dropped and a reminder read
    // back may differ from the one handed in.
    BindText(db, statement, 1, reminder.start.toString(kStartFormat));
    BindInt(db, statement, 2, reminder.durationSecs);
    BindText(db, statement, 3, reminder.channel);
    BindText(db, statement, 4, reminder.title);
    BindText(db, statement, 5, reminder.speechForm);
    BindText(db, statement, 6, reminder.guideChannelId);
}

// Turns the problem's text into the exception, so callers run it before they touch the database.
void RefuseProblem(const OneOffReminder& reminder)
{
    const QString problem = OneOffReminderProblem(reminder);
    if (!problem.isEmpty())
        throw DatabaseError(problem);
}

} // namespace

QString OneOffReminderProblem(const OneOffReminder& reminder)
{
    if (!reminder.start.isValid())
        return QStringLiteral("O lembrete avulso precisa de uma data e hora de início válidas.");
    // Both bounds are excluded: 86399 seconds is accepted, 86400 is refused.
    if (reminder.durationSecs <= 0 || reminder.durationSecs >= 86400)
        return QStringLiteral("A duração do lembrete avulso deve ser maior que zero e menor que 24 horas.");
    // Trimming serves only this test; the title is stored with whatever spaces it came with.
    if (reminder.title.trimmed().isEmpty())
        return QStringLiteral("O lembrete avulso precisa de um título.");
    if (reminder.channel.trimmed().isEmpty())
        return QStringLiteral("O lembrete avulso precisa de um canal.");
    return {};
}

OneOffReminders::OneOffReminders(Connection& connection) : m_connection(connection) {}

void OneOffReminders::ensureTable()
{
    // Harmless to repeat, so each write may call it. With autoincrement the id of a deleted row is
    // not given out again, so an update holding an old id cannot land on a newer reminder.
    Exec(m_connection.handle(),
         "create table if not exists lembretes_avulsos (id integer primary key autoincrement, "
         "inicio text not null, duracao integer not null, canal text not null, titulo text not null, "
         "modofalar text not null default '', canal_guia text not null default '')");
}

QList<OneOffReminder> OneOffReminders::all() const
{
    sqlite3* db = m_connection.handle();
    if (!db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    // A read writes nothing: until a reminder is kept there is no table and no reminder.
    if (!TableExists(db, "lembretes_avulsos"))
        return {};
    // The start text has fixed width and runs from year down to second, so sorting it as text
    // sorts by time; the id settles equal starts.
    Statement statement = Prepare(db, "select id, inicio, duracao, canal, titulo, modofalar, canal_guia "
                                      "from lembretes_avulsos order by inicio, id");
    QList<OneOffReminder> reminders;
    ForEachRow(db, statement.get(), [&reminders](sqlite3_stmt* row) {
        OneOffReminder reminder;
        reminder.id = sqlite3_column_int64(row, 0);
        // Text that does not fit the format gives an invalid start, and the row is still listed.
        reminder.start = QDateTime::fromString(ColumnText(row, 1), kStartFormat);
        reminder.durationSecs = sqlite3_column_int(row, 2);
        reminder.channel = ColumnText(row, 3);
        reminder.title = ColumnText(row, 4);
        reminder.speechForm = ColumnText(row, 5);
        reminder.guideChannelId = ColumnText(row, 6);
        reminders.append(reminder);
    });
    return reminders;
}

qint64 OneOffReminders::add(const OneOffReminder& reminder)
{
    RefuseProblem(reminder);
    ensureTable();
    sqlite3* db = m_connection.handle();
    Statement insert = Prepare(db, "insert into lembretes_avulsos "
                                   "(inicio, duracao, canal, titulo, modofalar, canal_guia) "
                                   "values (?1, ?2, ?3, ?4, ?5, ?6)");
    BindReminder(db, insert.get(), reminder);
    Run(db, insert.get());
    // SQLite keeps this id per connection, so it is read before anything else can insert through
    // the same one.
    return sqlite3_last_insert_rowid(db);
}

void OneOffReminders::update(const OneOffReminder& reminder)
{
    RefuseProblem(reminder);
    ensureTable();
    sqlite3* db = m_connection.handle();
    Statement statement = Prepare(db, "update lembretes_avulsos set inicio = ?1, duracao = ?2, canal = ?3, "
                                      "titulo = ?4, modofalar = ?5, canal_guia = ?6 where id = ?7");
    BindReminder(db, statement.get(), reminder);
    if (sqlite3_bind_int64(statement.get(), 7, reminder.id) != SQLITE_OK)
        Fail(db);
    Run(db, statement.get());
    // SQLite counts a matched row even when its new values equal the old ones, so zero means that
    // the id is gone, not that nothing differed.
    if (sqlite3_changes(db) == 0)
        throw DatabaseError(
            QStringLiteral("O lembrete avulso \"%1\" não existe mais: foi excluído.").arg(reminder.title));
}

void OneOffReminders::remove(qint64 id)
{
    sqlite3* db = m_connection.handle();
    if (!db)
        throw DatabaseError(QStringLiteral("O banco de dados não está aberto."));
    // Preparing a delete on a table that does not exist would fail, so having no table ends here
    // as nothing to remove.
    if (!TableExists(db, "lembretes_avulsos"))
        return;
    Statement statement = Prepare(db, "delete from lembretes_avulsos where id = ?1");
    if (sqlite3_bind_int64(statement.get(), 1, id) != SQLITE_OK)
        Fail(db);
    Run(db, statement.get());
}
