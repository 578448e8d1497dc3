#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

#include <optional>

class QCommandLineOption;
class QTextStream;

// Reads a tool's command line with its own options and the help and version every tool takes (helpNames:
// the names of its help option). The help, the version and a refused argument are answered here, on out or
// err with the usage: the exit code then comes back and the tool ends with it; nothing while it goes on.
std::optional<int> ReadToolCommandLine(QCommandLineParser& parser, const QList<QCommandLineOption>& options,
                                       const QStringList& helpNames, const QStringList& arguments,
                                       const QString& tool, const QString& usage, QTextStream& out,
                                       QTextStream& err);

// The tools' command lines are read with QCommandLineParser, whose own messages are in English: this names,
// as the user wrote it, the argument that made parser.parse(arguments) fail (the program's name first).
QString OffendingArgument(const QCommandLineParser& parser, const QStringList& arguments);
