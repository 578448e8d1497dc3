// A local stand-in for the operator's programme guide, for trying the import windows by hand: serves the
// schedule pages of a folder on 127.0.0.1. Point the program at it with the menu item "Endereço do guia da
// NET..." or the environment variable ZELINTO_SITE_URL.

#include "guidepageserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Ends with 2 for unusable arguments and 1 when the port cannot be opened; otherwise the result is
// that of the event loop, which does all the serving.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("guideserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serve as páginas de programação de uma pasta em 127.0.0.1, como o guia da NET.\n"
        "Arquivos: <canalid>_<dia>-<mês>-<ano>.html (sem zeros à esquerda) ou <canalid>.html."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("pasta"), QStringLiteral("A pasta das páginas."));
    const QCommandLineOption portOption(QStringLiteral("porta"), QStringLiteral("A porta (padrão 8080)."),
                                        QStringLiteral("número"), QStringLiteral("8080"));
    const QCommandLineOption latencyOption(QStringLiteral("latencia"),
                                           QStringLiteral("Atraso de cada resposta em milissegundos."),
                                           QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOption(portOption);
    parser.addOption(latencyOption);
    // Answers --help and unknown options by itself and ends the program there, so the code below
    // sees only options that parsed.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList positional = parser.positionalArguments();
    // The count is tested first, so positional[0] is not read from an empty list.
    if (positional.size() != 1 || !QDir(positional[0]).exists()) {
        err << "Informe uma pasta de páginas que exista.\n";
        // showHelp() does not return: it exits with status 2, and the later use of positional[0]
        // depends on that.
        parser.showHelp(2);
    }
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool latencyOk = false;
    const int latency = parser.value(latencyOption).toInt(&latencyOk);
    // The upper limit guards the cast to quint16 below, where 65536 would wrap to 0 and silently
    // pick a free port. A port of 0 given on purpose passes; a negative one already fails in
    // toUInt().
    if (!portOk || port > 65535 || !latencyOk || latency < 0) {
        err << "Porta ou latência inválida.\n";
        return 2;
    }

    const QString folder = QDir(positional[0]).absolutePath();
    GuidePageServer server(GuidePageServer::folderSource(folder));
    server.setLatencyMs(latency);
    if (!server.listen(quint16(port))) {
        err << "Não foi possível escutar em 127.0.0.1:" << port << ": " << server.errorString() << '\n';
        return 1;
    }
    // The lambda holds out by reference, which works because out lives in main until exec()
    // returns. Flushing each line shows it as the request is answered, not when the buffer fills.
    QObject::connect(&server, &GuidePageServer::answered, &app, [&out](const QString& line) {
        out << line << '\n';
        out.flush();
    });
    // Printed after listen(), so that with --porta 0 the address carries the port really taken.
    out << "Guia local em " << server.baseUrl() << " com as páginas de " << folder << '\n';
    out.flush();
    return QCoreApplication::exec();
}
