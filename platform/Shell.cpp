/*
 * Hands existing files to a replaceable opener, kept in a function-local static that defaults to
 * QDesktopServices.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

DocumentOpener& opener()
{
    static DocumentOpener current = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return current;
}

} // namespace

void shellOpenDocument(const QString& name)
{
    const QFileInfo file(name);
    if (name.isEmpty() || !file.isFile())
        return;
    opener()(file.absoluteFilePath());
}

DocumentOpener setDocumentOpener(DocumentOpener next)
{
    // Returns the opener that was in place, so the caller can put it back afterwards.
    return std::exchange(opener(), std::move(next));
}
