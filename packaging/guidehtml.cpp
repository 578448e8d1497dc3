// Renders the user guide from Markdown into one HTML page at build time, with Qt's own Markdown reader, so
// the installed guide opens in any browser with its pictures beside it.
//
// Usage: guidehtml GUIDE.md OUTPUT.html

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // A build step: no display is needed nor wanted.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        err << "Uso: guidehtml guia.md guia.html\n";
        return 2;
    }

    QFile in(args.at(0));
    if (!in.open(QIODevice::ReadOnly)) {
        err << QStringLiteral("Não foi possível ler %1: %2\n").arg(in.fileName(), in.errorString());
        return 1;
    }
    QTextDocument document;
    // The page's own font, not the build machine's desktop font.
    document.setDefaultFont(QFont(QStringLiteral("sans-serif"), 12));
    document.setMarkdown(QString::fromUtf8(in.readAll()));
    // The guide's first heading names the page.
    document.setMetaInformation(QTextDocument::DocumentTitle, document.firstBlock().text());
    QString html = document.toHtml();
    html.replace(QStringLiteral("<html>"), QStringLiteral("<html lang=\"pt-BR\">"));

    QSaveFile out(args.at(1));
    if (!out.open(QIODevice::WriteOnly) || out.write(html.toUtf8()) < 0 || !out.commit()) {
        err << QStringLiteral("Não foi possível gravar %1: %2\n").arg(out.fileName(), out.errorString());
        return 1;
    }
    return 0;
}
