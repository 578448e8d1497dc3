#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Dialogs;
class QUrl;

// Where the user guide may be, best first: the page installed with the program (a program in
// <prefix>/lib/zelinto has it in <prefix>/share/doc/zelinto/guia.html), and, for a program run from the build
// folder it was built in, the guide of the source tree it was built from.
QStringList UserGuideCandidates(const QString& programDir);

// The first of `candidates` that is a file, or empty when none is.
QString FindUserGuide(const QStringList& candidates);

// Opens the first guide found with the desktop's viewer (`open`, QDesktopServices::openUrl when not given),
// or tells the user why it cannot: no guide where it is installed, or nothing on the desktop that opens it.
void OpenUserGuide(Dialogs& dialogs, const QStringList& candidates);
void OpenUserGuide(Dialogs& dialogs, const QStringList& candidates,
                   const std::function<bool(const QUrl&)>& open);
