/*
 * Parses a tool's arguments quietly, then settles help, version and errors in that order, so a
 * tool carries on only when it gets nullopt back.
 */
#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTextStream>

std::optional<int> ReadToolCommandLine(QCommandLineParser& parser, const QList<QCommandLineOption>& options,
                                       const QStringList& helpNames, const QStringList& arguments,
                                       const QString& tool, const QString& usage, QTextStream& out,
                                       QTextStream& err)
{
    // A word after one dash is one long option: -ajuda means ajuda, not the bundled letters a, j,
    // u, d, a.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(helpNames, QStringLiteral("Mostra esta ajuda."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Mostra a versão."));
    parser.addOptions(options);
    parser.addOptions({help, version});
    // parse() only reports failure, where process() would print its own message and end the
    // program.
    if (!parser.parse(arguments)) {
        err << QStringLiteral("Argumento inválido: %1\n").arg(OffendingArgument(parser, arguments)) << usage;
        return 1;
    }
    // Tested before the version, so a command line with both options prints the usage alone.
    if (parser.isSet(help)) {
        out << usage;
        return 0;
    }
    if (parser.isSet(version)) {
        out << QStringLiteral("%1 (Zelinto) %2\n").arg(tool, QStringLiteral(ZELINTO_VERSION));
        return 0;
    }
    return std::nullopt;
}

QString OffendingArgument(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    for (const QString& argument : arguments.mid(1)) {
        if (!argument.startsWith(u'-'))
            continue;
        // Reduces the argument to the bare form unknownOptionNames() uses: --cor=3 becomes --cor,
        // then cor.
        QString name = argument.section(u'=', 0, 0);
        while (name.startsWith(u'-'))
            name.remove(0, 1);
        // Otherwise the parse failed on a value given to an option that takes none.
        if (unknown.isEmpty() ? argument.contains(u'=') : unknown.contains(name))
            return argument;
    }
    // No single argument matched, so everything after the program's name is quoted.
    return arguments.mid(1).join(u' ');
}
