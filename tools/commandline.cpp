#include "commandline.h"

#include <QCommandLineParser>

QString OffendingArgument(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    for (const QString& argument : arguments.mid(1)) {
        if (!argument.startsWith(u'-'))
            continue;
        QString name = argument.section(u'=', 0, 0);
        while (name.startsWith(u'-'))
            name.remove(0, 1);
        // Otherwise the parse failed on a value given to an option that takes none.
        if (unknown.isEmpty() ? argument.contains(u'=') : unknown.contains(name))
            return argument;
    }
    return arguments.mid(1).join(u' ');
}
