#include "userguide.h"

#include "dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kCaption = QStringLiteral("Guia do usuário");

// The layout packaging/CMakeLists.txt installs: the program in lib/zelinto, the guide in share/doc/zelinto.
const QString kInstalledGuide = QStringLiteral("../../share/doc/zelinto/guia.html");

// A path as the file system resolves it, so a build folder reached through a link still counts as itself.
QString Resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool IsWithin(const QString& path, const QString& folder)
{
    const QString inner = Resolved(path);
    const QString outer = Resolved(folder);
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

} // namespace

QStringList UserGuideCandidates(const QString& programDir)
{
    QStringList candidates{QDir::cleanPath(QDir(programDir).absoluteFilePath(kInstalledGuide))};
    // An installed program never looks into the tree it was built from.
    if (IsWithin(programDir, QStringLiteral(ZELINTO_BUILD_DIR)))
        candidates.append(QStringLiteral(ZELINTO_SOURCE_GUIDE));
    return candidates;
}

QString FindUserGuide(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

void OpenUserGuide(Dialogs& dialogs, const QStringList& candidates)
{
    OpenUserGuide(dialogs, candidates, &QDesktopServices::openUrl);
}

void OpenUserGuide(Dialogs& dialogs, const QStringList& candidates,
                   const std::function<bool(const QUrl&)>& open)
{
    const QString guide = FindUserGuide(candidates);
    if (guide.isEmpty()) {
        dialogs.message(
            QStringLiteral("O guia do usuário não foi encontrado em \"%1\". Reinstale o Zelinto para "
                           "tê-lo de volta.")
                .arg(QDir::toNativeSeparators(candidates.value(0))),
            kCaption, Dialogs::Icon::Warning);
        return;
    }
    if (!open(QUrl::fromLocalFile(guide)))
        dialogs.message(
            QStringLiteral("Não foi possível abrir o guia do usuário \"%1\": nenhum programa desta "
                           "área de trabalho abriu o arquivo.")
                .arg(QDir::toNativeSeparators(guide)),
            kCaption, Dialogs::Icon::Warning);
}
