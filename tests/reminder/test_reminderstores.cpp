// The one-off reminders and the title rules as tv.mdb keeps them, and which guide programmes a rule covers.
#include "connection.h"
#include "errors.h"
#include "oneoffreminders.h"
#include "testdatabase.h"
#include "titlerules.h"
#include "xmltvguide.h"

#include <QTest>

namespace {

// A database of its own for each test, with a connection already opened on it. The member order
// matters: db comes first, so its path exists when the constructor opens the connection, and the
// connection is destroyed before the database is.
struct Store
{
    TestDatabase db;
    Connection connection;
    Store() { connection.Open(db.path()); }
    // Looks the table up in SQLite's own catalogue, so that a test can tell a missing table from
    // an empty one, which all() cannot. The name is pasted into the statement unescaped, so pass
    // plain literals without quotes.
    bool hasTable(const QString& name)
    {
        return db.scalar(u"select count(*) from sqlite_master where type = 'table' and name = '"_qs + name +
                         u"'"_qs) == 1;
    }
};

// A reminder of one hour on Globo that the store accepts as it stands, so a test changes just the
// field it is about. The id keeps its default until add() returns the stored one.
OneOffReminder Reminder(const QDateTime& start, const QString& title)
{
    OneOffReminder reminder;
    reminder.start = start;
    reminder.durationSecs = 3600;
    reminder.channel = u"Globo"_qs;
    reminder.title = title;
    return reminder;
}

} // namespace

// QTest::addColumn and QFETCH carry these types through Qt's meta-type system. The macro has to
// stand outside any namespace, and before the first use in the class below.
Q_DECLARE_METATYPE(OneOffReminder)
Q_DECLARE_METATYPE(TitleRule)

class TestReminderStores : public QObject
{
    Q_OBJECT

private slots:
    // Reading an old tv.mdb writes nothing; the first reminder makes the table, and every field comes back
    // as written (quotes included), the list in start order whatever the order of adding.
    void oneOffRemindersAreKeptInStartOrder()
    {
        Store store;
        OneOffReminders reminders(store.connection);
        QVERIFY(reminders.all().isEmpty());
        QVERIFY(!store.hasTable(u"lembretes_avulsos"_qs));

        // Added first although it starts last (23:30 against 9:05 the same day), so a list in the
        // order of adding would fail the comparison.
        OneOffReminder late = Reminder(QDateTime(QDate(2026, 12, 25), QTime(23, 30)), u"Missa do Galo"_qs);
        late.speechForm = u"missa do galo"_qs;
        late.guideChannelId = u"globo.br"_qs;
        late.durationSecs = 5400;
        // The title closes a quoted value and a statement and opens an SQL comment, so it comes
        // back whole only if it is stored as a value and not as part of the statement.
        OneOffReminder early = Reminder(QDateTime(QDate(2026, 12, 25), QTime(9, 5)), u"D'Artagnan'); --"_qs);
        late.id = reminders.add(late);
        early.id = reminders.add(early);
        QVERIFY(late.id > 0);
        QVERIFY(early.id != late.id);
        QCOMPARE(reminders.all(), (QList<OneOffReminder>{early, late}));

        // Another connection (a restart) reads the same.
        Connection other;
        other.Open(store.db.path());
        QCOMPARE(OneOffReminders(other).all(), (QList<OneOffReminder>{early, late}));

        // Moves early to 45 minutes after late's start, which reverses the list. Its time of day,
        // 0:15, is still the smaller one, so the order has to take the date into account as well.
        early.start = QDateTime(QDate(2026, 12, 26), QTime(0, 15));
        early.channel = u"SBT"_qs;
        reminders.update(early);
        QCOMPARE(reminders.all(), (QList<OneOffReminder>{late, early}));

        reminders.remove(late.id);
        QCOMPARE(reminders.all(), QList<OneOffReminder>{early});
        reminders.remove(late.id); // gone already: nothing to do
        QCOMPARE(reminders.all().size(), 1);
    }

    // A reminder that could never be announced is refused with its reason, and nothing is kept.
    void aOneOffThatCannotBeRemindedOfIsRefused_data()
    {
        QTest::addColumn<OneOffReminder>("reminder");
        QTest::addColumn<QString>("reason");
        const OneOffReminder good = Reminder(QDateTime(QDate(2026, 12, 25), QTime(21, 0)), u"Filme"_qs);
        // Each row spoils one field of a good reminder, so the reason expected can come from that
        // field alone. The 86400 row goes on from the one before it because it replaces the same
        // field.
        OneOffReminder r = good;
        r.start = QDateTime();
        QTest::newRow("no start") << r << u"data e hora"_qs;
        r = good;
        r.durationSecs = 0;
        QTest::newRow("no duration") << r << u"duração"_qs;
        // 86400 seconds are exactly 24 hours: a duration of one full day is already too long.
        r.durationSecs = 86400;
        QTest::newRow("a whole day") << r << u"duração"_qs;
        r = good;
        // Blanks, not an empty string: a check for emptiness without trimming would let this title
        // through.
        r.title = u"   "_qs;
        QTest::newRow("a blank title") << r << u"título"_qs;
        r = good;
        r.channel.clear();
        QTest::newRow("no channel") << r << u"canal"_qs;
    }
    void aOneOffThatCannotBeRemindedOfIsRefused()
    {
        QFETCH(OneOffReminder, reminder);
        QFETCH(QString, reason);
        Store store;
        OneOffReminders reminders(store.connection);
        // Caught by hand because the message is examined too: it has to contain the row's
        // fragment, such as "canal". If add() returns, QFAIL ends the test there.
        try {
            reminders.add(reminder);
            QFAIL("added");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        QVERIFY(reminders.all().isEmpty());

        // The same on an edit: the stored reminder stays as it was.
        OneOffReminder stored = Reminder(QDateTime(QDate(2026, 12, 24), QTime(20, 0)), u"Especial"_qs);
        stored.id = reminders.add(stored);
        // Takes the id of a row that exists, so the update can be refused for its content only; an
        // id that is gone fails as well, as editingADeletedEntryFails() shows.
        reminder.id = stored.id;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, reminders.update(reminder));
        QCOMPARE(reminders.all(), QList<OneOffReminder>{stored});
    }

    // An edit of what another window deleted meanwhile is a failure the user hears of, not a silent no-op.
    void editingADeletedEntryFails()
    {
        Store store;
        OneOffReminders reminders(store.connection);
        OneOffReminder reminder = Reminder(QDateTime(QDate(2026, 12, 24), QTime(20, 0)), u"Especial"_qs);
        reminder.id = reminders.add(reminder);
        reminders.remove(reminder.id);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, reminders.update(reminder));
        QVERIFY(reminders.all().isEmpty());

        TitleRules rules(store.connection);
        // The fields are set by position: id, title, prefix, channel, newOnly and a last text. Two
        // of them are bools, so swapping them in TitleRule would still compile and change what the
        // rules here mean.
        TitleRule rule{0, u"Jornal"_qs, false, QString(), false, QString()};
        rule.id = rules.add(rule);
        rules.remove(rule.id);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, rules.update(rule));
    }

    void titleRulesAreKeptInTheOrderAdded()
    {
        Store store;
        TitleRules rules(store.connection);
        QVERIFY(rules.all().isEmpty());
        QVERIFY(!store.hasTable(u"regras_titulo"_qs));
        // The refusal comes before there is any stored rule, and the list must still be readable
        // and empty after it.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, rules.add(TitleRule{0, u"  "_qs, true, {}, false, {}}));
        QVERIFY(rules.all().isEmpty());

        // Star Trek goes in before O'Neill, so a list sorted by title would come out the other way
        // round.
        TitleRule any{0, u"Star Trek"_qs, true, QString(), true, u"star trék"_qs};
        TitleRule one{0, u"O'Neill"_qs, false, u"Globo"_qs, false, QString()};
        any.id = rules.add(any);
        one.id = rules.add(one);
        QCOMPARE(rules.all(), (QList<TitleRule>{any, one}));

        any.prefix = false;
        any.newOnly = false;
        any.channel = u"SBT"_qs;
        rules.update(any);
        rules.remove(one.id);
        // A second connection on the same file shows that the update and the removal reached the
        // database and not just the first connection.
        Connection other;
        other.Open(store.db.path());
        QCOMPARE(TitleRules(other).all(), QList<TitleRule>{any});
    }

    void ruleCoversItsProgrammes_data()
    {
        QTest::addColumn<TitleRule>("rule");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("mappedTo");
        QTest::addColumn<QString>("flags"); // n: new, p: premiere, r: previously shown
        QTest::addColumn<bool>("covered");
        // A rule with an empty channel applies to whichever channel the programme is mapped to.
        // The four rules differ from one another in one condition at a time: whole title,
        // beginning, channel, new only.
        const TitleRule whole{1, u"Sabor na Brasa"_qs, false, QString(), false, QString()};
        const TitleRule prefix{2, u"Cinema em"_qs, true, QString(), false, QString()};
        const TitleRule onGlobo{3, u"Jornal"_qs, false, u"Globo"_qs, false, QString()};
        const TitleRule newOnly{4, u"Lost"_qs, false, QString(), true, QString()};
        const QString globo = u"Globo"_qs;
        // Case, accents, outer blanks and the doubled blank inside are all levelled before
        // comparing: "  SÁBOR  Na brasa " equals "Sabor na Brasa".
        QTest::newRow("whole title, other case, accents and blanks")
            << whole << u"  SÁBOR  Na brasa "_qs << globo << QString() << true;
        QTest::newRow("whole title is not a beginning")
            << whole << u"Sabor na Brasa Especial"_qs << globo << QString() << false;
        QTest::newRow("beginning") << prefix << u"Cinema em Casa Especial"_qs << globo << QString() << true;
        QTest::newRow("beginning, whole") << prefix << u"cinema EM"_qs << globo << QString() << true;
        QTest::newRow("beginning elsewhere")
            << prefix << u"O Cinema em Casa"_qs << globo << QString() << false;
        // An empty mappedTo means that the guide's channel has no counterpart here; then even a
        // rule for any channel does not cover the programme.
        QTest::newRow("a channel not mapped")
            << whole << u"Sabor na Brasa"_qs << QString() << QString() << false;
        QTest::newRow("its channel") << onGlobo << u"Jornal"_qs << globo << QString() << true;
        QTest::newRow("another channel") << onGlobo << u"Jornal"_qs << u"SBT"_qs << QString() << false;
        QTest::newRow("new only: new") << newOnly << u"Lost"_qs << globo << u"n"_qs << true;
        QTest::newRow("new only: premiere") << newOnly << u"Lost"_qs << globo << u"p"_qs << true;
        QTest::newRow("new only: a rerun") << newOnly << u"Lost"_qs << globo << QString() << false;
        // Having been shown before outweighs the new flag: "nr" is not covered, while "n" alone
        // is.
        QTest::newRow("new only: new yet shown before")
            << newOnly << u"Lost"_qs << globo << u"nr"_qs << false;
        QTest::newRow("any episode: a rerun") << whole << u"Sabor na Brasa"_qs << globo << u"r"_qs << true;
    }
    void ruleCoversItsProgrammes()
    {
        QFETCH(TitleRule, rule);
        QFETCH(QString, title);
        QFETCH(QString, mappedTo);
        QFETCH(QString, flags);
        QFETCH(bool, covered);
        XmltvProgramme programme;
        // The guide's own channel id equals none of the rules' channels, so the "its channel" row
        // passes only if the rule is compared with mappedTo.
        programme.channel = u"canal.guia"_qs;
        programme.title = title;
        programme.start = QDateTime(QDate(2026, 12, 21), QTime(20, 0));
        programme.isNew = flags.contains(u'n');
        programme.premiere = flags.contains(u'p');
        programme.previouslyShown = flags.contains(u'r');
        QCOMPARE(RuleCovers(rule, programme, mappedTo), covered);
    }
};

QTEST_GUILESS_MAIN(TestReminderStores)
#include "test_reminderstores.moc"
