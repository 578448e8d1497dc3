// Runs one statement of the program's dialect against ./tv.mdb, through the same connection, translator and
// query objects the program uses. A read prints its result names and then its rows, tab separated.

#include "commandline.h"
#include "connection.h"
#include "errors.h"
#include "jet/translator.h"
#include "query.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

// Takes the statement as its one positional argument and opens tv.mdb in the current folder.
// TranslateJet is asked only whether the statement returns rows, which decides between ExecSQL,
// with nothing printed, and Open with a walk from First to Eof. ReadToolCommandLine may answer the
// command line itself, and its code then ends the program before the database is touched. An Error
// thrown on the way goes to the error stream with exit code 1.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const char* const usage = "Uso: tvsql \"instrução\"\n"
                              "Executa uma instrução no banco de dados tv.mdb da pasta atual.\n"
                              "  -h, --help  mostra esta ajuda\n"
                              "  --version   mostra a versão\n";
    QCommandLineParser parser;
    parser.addPositionalArgument(
        QStringLiteral("instrução"),
        QStringLiteral("Uma instrução do dialeto do programa, como as janelas a montam."));
    if (const std::optional<int> answered =
            ReadToolCommandLine(parser, {}, {QStringLiteral("h"), QStringLiteral("help")}, app.arguments(),
                                QStringLiteral("tvsql"), QString::fromUtf8(usage), out, err))
        return *answered;
    // An unquoted SELECT a FROM b arrives as four arguments, so it gets the usage text and exit
    // code 1.
    if (parser.positionalArguments().size() != 1) {
        err << usage;
        return 1;
    }
    const QString statement = parser.positionalArguments().first();

    try {
        Connection connection;
        connection.Open(QDir::current().filePath(QStringLiteral("tv.mdb")));
        Query query(connection);
        query.SQL.Add(statement);
        if (!TranslateJet(statement).returnsRows) {
            query.ExecSQL();
            return 0;
        }
        query.Open();
        QStringList line;
        // Names go out before a row is looked at, so an empty result still prints its heading
        // line.
        for (int column = 0; column < query.FieldCount(); ++column)
            line.append(query.FieldName(column));
        out << line.join(u'\t') << '\n';
        for (query.First(); !query.Eof(); query.Next()) {
            line.clear();
            for (int column = 0; column < query.FieldCount(); ++column)
                line.append(query.CellText(query.RecNo(), column));
            out << line.join(u'\t') << '\n';
        }
    } catch (const Error& error) {
        err << error.message() << '\n';
        return 1;
    }
    return 0;
}
