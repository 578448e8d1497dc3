#pragma once

#include "guidecheck.h"

#include <QList>

class QSettings;

// What the background check has told the user, kept in the settings so a restart does not tell it again:
// the differences announced (each by a digest of what it says), and the programs with differences the user
// has not looked at yet (cleared when the check window is opened).
class AnnouncedChanges
{
public:
    explicit AnnouncedChanges(QSettings& settings) : m_settings(settings) {}

    // Takes the rows of a check as the ones announced now, and gives how many programs have a difference not
    // announced before (those programs join the unseen ones). Confirmed rows are no difference.
    int record(const QList<GuideDifference>& rows);

    int unseenPrograms() const;
    void markSeen();

private:
    QSettings& m_settings;
};
