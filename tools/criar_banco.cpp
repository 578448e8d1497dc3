// Creates the empty event database tv.mdb with its two tables (the installer's job: the program itself never
// creates it). With --exemplo it also fills in a few channels and a week of events to try the program with.

#include "commandline.h"
#include "connection.h"
#include "errors.h"
#include "query.h"
#include "sampledata.h"
#include "schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <sqlite3.h>

namespace {

const char* const Usage = "Uso: criar_banco [--exemplo] [arquivo]\n"
                          "Cria um banco de dados vazio (padrão: ./tv.mdb) com as tabelas tv e canais.\n"
                          "  --exemplo      acrescenta alguns canais e uma semana de eventos de exemplo\n"
                          "  -h, --help     mostra esta ajuda\n"
                          "  --version      mostra a versão\n";

void CreateTables(const QString& path)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw DatabaseError(QStringLiteral("Não foi possível abrir %1: %2").arg(path, text));
    }
    try {
        CreateSchema(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

// Runs the sample statements through the same translator the program uses, all or nothing.
void AddSamples(const QString& path, const SampleData& samples)
{
    Connection connection;
    connection.Open(path);
    Query query(connection);
    connection.BeginTransaction();
    try {
        for (const QString& statement : samples.statements) {
            query.SQL.Clear();
            query.SQL.Add(statement);
            query.ExecSQL();
        }
        connection.Commit();
    } catch (...) {
        connection.Rollback();
        throw;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    const QCommandLineOption exemplo(
        QStringLiteral("exemplo"),
        QStringLiteral("Acrescenta alguns canais e uma semana de eventos de exemplo."));
    parser.addPositionalArgument(QStringLiteral("arquivo"),
                                 QStringLiteral("O banco a criar (padrão: ./tv.mdb)."),
                                 QStringLiteral("[arquivo]"));
    if (const std::optional<int> answered = ReadToolCommandLine(
            parser, {exemplo}, {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("ajuda")},
            app.arguments(), QStringLiteral("criar_banco"), QString::fromUtf8(Usage), out, err))
        return *answered;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        err << QStringLiteral("Argumento inválido: %1\n").arg(positional.at(1)) << Usage;
        return 1;
    }
    const bool withSamples = parser.isSet(exemplo);
    QString path = positional.value(0);
    if (path.isEmpty())
        path = QStringLiteral("tv.mdb");

    // Making the file exclusively both refuses an existing one and keeps two runs from sharing a file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (file.exists())
            err << QStringLiteral("O arquivo %1 já existe; nada foi alterado.\n").arg(path);
        else
            err << QStringLiteral("Não foi possível criar o arquivo %1: %2\n").arg(path, file.errorString());
        return 1;
    }
    file.close();

    try {
        CreateTables(path);
        if (withSamples) {
            const SampleData samples = SampleStatements();
            AddSamples(path, samples);
            out << QStringLiteral("Banco de dados criado: %1, com %2 canais e %3 eventos de exemplo.\n")
                       .arg(path)
                       .arg(samples.channels)
                       .arg(samples.events);
        } else {
            out << QStringLiteral("Banco de dados criado: %1\n").arg(path);
        }
    } catch (const Error& error) {
        QFile::remove(path); // a half-made database would only fail later, at the program's start
        err << QStringLiteral("Erro ao criar o banco de dados: %1\n").arg(error.message());
        return 1;
    }
    return 0;
}
