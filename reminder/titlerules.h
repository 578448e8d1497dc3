#pragma once

#include <QList>
#include <QString>

class Connection;
struct XmltvProgramme;

// A standing wish to be reminded of a title wherever the kept guide shows it.
struct TitleRule
{
    qint64 id = 0;
    QString title;
    bool prefix = false;  // "o título começa com" instead of the whole title
    QString channel;      // a registered channel's name; empty: any mapped channel
    bool newOnly = false; // "só episódios inéditos"
    QString speechForm;   // empty: the title is spoken

    bool operator==(const TitleRule& other) const
    {
        return id == other.id && title == other.title && prefix == other.prefix && channel == other.channel &&
               newOnly == other.newOnly && speechForm == other.speechForm;
    }
};

// The title rules, kept in tv.mdb's table regras_titulo (created by the first write; reading before it finds
// none). Reached through plain SQLite, every value bound. Failures throw DatabaseError.
class TitleRules
{
public:
    explicit TitleRules(Connection& connection);

    QList<TitleRule> all() const; // in the order they were added
    qint64 add(const TitleRule& rule);
    // Throws when the rule is no longer stored (deleted meanwhile).
    void update(const TitleRule& rule);
    void remove(qint64 id); // an id no longer stored is no failure

private:
    void ensureTable();

    Connection& m_connection;
};

// Whether a programme of a guide channel mapped to registeredChannel falls under a rule (titles compared
// whole, or by their beginning, ignoring case, accents and blanks, as the followed titles are). A programme
// of a channel mapped to none (registeredChannel empty) falls under no rule.
bool RuleCovers(const TitleRule& rule, const XmltvProgramme& programme, const QString& registeredChannel);
// The same, with the title keys (GuideTitleKey) of the rule and of the programme worked out by the caller: a
// whole guide's walk works each out once.
bool RuleCoversKeyed(const TitleRule& rule, const QString& ruleKey, const XmltvProgramme& programme,
                     const QString& programmeKey, const QString& registeredChannel);
