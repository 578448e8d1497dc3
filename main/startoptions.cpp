/*
 * Turns the argument list into a StartOptions value and, separately, tells whether Qt has a
 * display to open. Nothing is printed and the program is not ended here: the outcome goes back to
 * the caller as an action with its text. Errors are checked first, then help, then version, and
 * the tray and display flags are filled in only when none of these returned earlier.
 * MissingGraphicalSession reads the display flag, so it needs the options after parsing.
 */
#include "startoptions.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// The dashes follow each name's length, so h and help give "-h, --help".
QString OptionNames(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    return names.join(QStringLiteral(", "));
}

QString HelpText(const QString& program, const QList<QCommandLineOption>& options)
{
    QString text =
        QStringLiteral("Uso: %1 [opções]\n"
                       "Lembrete de programas de TV: mostra a programação do dia e avisa, na bandeja e "
                       "com voz,\nquando cada programa da sua lista começa.\n\nOpções:\n")
            .arg(program);
    // The widest name list sets the column before any line is written. "--minimized" has 11
    // characters, so the negative field width pads "-h, --help" with one space on its right and
    // the descriptions line up.
    qsizetype width = 0;
    for (const QCommandLineOption& option : options)
        width = std::max(width, OptionNames(option).size());
    for (const QCommandLineOption& option : options)
        text += QStringLiteral("  %1  %2\n").arg(OptionNames(option), -int(width)).arg(option.description());
    return text;
}

} // namespace

StartOptions ReadStartOptions(const QStringList& arguments)
{
    const QString program =
        arguments.isEmpty() ? QStringLiteral("zelinto") : QFileInfo(arguments.first()).fileName();
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Mostra esta ajuda e termina."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Mostra a versão e termina."));
    const QCommandLineOption tray(
        QStringLiteral("bandeja"),
        QStringLiteral("Começa na bandeja do sistema, sem mostrar a janela (como ao entrar na sessão)."));
    const QCommandLineOption minimized(QStringLiteral("minimized"), QStringLiteral("O mesmo que --bandeja."));
    const QList<QCommandLineOption> shown{help, version, tray, minimized};

    QCommandLineParser parser;
    // Qt's own options are written with one dash (-platform), so a word after one dash is one option.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(shown);
    QList<QCommandLineOption> qtOptions;
    // Each is declared with a value name, so in "-platform xcb" the parser consumes xcb instead of
    // reporting it as an unexpected argument below.
    for (const char* name : {"platform", "display", "style", "session"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("valor"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        qtOptions.append(option);
    }
    parser.addOptions(qtOptions);

    StartOptions options;
    const QString tryHelp = QStringLiteral("Use \"%1 --help\" para ver as opções.\n").arg(program);
    // parse() only reports failure, where process() would print a message and exit by itself.
    if (!parser.parse(arguments)) {
        options.action = StartOptions::Action::Refuse;
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = unknown.first();
            options.text =
                QStringLiteral("%1: opção desconhecida: %2%3\n")
                    .arg(program, name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
        } else {
            // Parsing can also fail with every name known, as when -platform comes last without
            // its value; the whole command line after the program name is then quoted.
            options.text =
                QStringLiteral("%1: opções inválidas: %2\n").arg(program, arguments.mid(1).join(u' '));
        }
        options.text += tryHelp;
        return options;
    }
    // This comes before the help check, so "--help foo" is refused.
    if (!parser.positionalArguments().isEmpty()) {
        options.action = StartOptions::Action::Refuse;
        options.text = QStringLiteral("%1: argumento inesperado: %2\n")
                           .arg(program, parser.positionalArguments().first()) +
                       tryHelp;
        return options;
    }
    if (parser.isSet(help)) {
        options.action = StartOptions::Action::ShowHelp;
        options.text = HelpText(program, shown);
        return options;
    }
    if (parser.isSet(version)) {
        options.action = StartOptions::Action::ShowVersion;
        options.text = QStringLiteral("Zelinto %1\n").arg(QStringLiteral(ZELINTO_VERSION));
        return options;
    }
    options.inTray = parser.isSet(tray) || parser.isSet(minimized);
    // Positions 0 and 1 are platform and display in the loop above; reordering that list would
    // change what this tests.
    options.displayChosen = parser.isSet(qtOptions.at(0)) || parser.isSet(qtOptions.at(1));
    return options;
}

QString MissingGraphicalSession(const StartOptions& options, const QProcessEnvironment& environment)
{
    if (options.displayChosen)
        return {};
    // A variable set to an empty string counts as not set.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!environment.value(QString::fromLatin1(name)).isEmpty())
            return {};
    }
    return QStringLiteral(
        "Nenhuma sessão gráfica encontrada (DISPLAY e WAYLAND_DISPLAY não estão definidas): "
        "o Zelinto precisa de uma área de trabalho para abrir a janela e o ícone na bandeja.");
}
