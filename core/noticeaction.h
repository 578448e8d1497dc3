#pragma once

#include <QString>

// An action a notice offers beside showing the schedule: the label on its button, and the key that comes
// back when it is chosen. An empty key offers none.
struct NoticeAction
{
    QString key;
    QString label;
    bool onClick = false; // clicking the notice itself chooses it too (and is labelled so), instead of
                          // showing the schedule

    bool offered() const { return !key.isEmpty(); }
};
