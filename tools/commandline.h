#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// The tools' command lines are read with QCommandLineParser, whose own messages are in English: this names,
// as the user wrote it, the argument that made parser.parse(arguments) fail (the program's name first).
QString OffendingArgument(const QCommandLineParser& parser, const QStringList& arguments);
