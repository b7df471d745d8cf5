/*
 * Builds paths in the program's directory, which one shared static string can override.
 */
#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overridden()
{
    static QString directory;
    return directory;
}
} // namespace

QString programDirectory()
{
    QString directory =
        overridden().isEmpty() ? QCoreApplication::applicationDirPath() : overridden();
    // cleanPath drops a trailing separator except on the root, so one is added only when absent.
    directory = QDir::cleanPath(QDir(directory).absolutePath());
    if (!directory.endsWith(u'/'))
        directory += u'/';
    return directory;
}

QString programFile(const QString& name)
{
    return programDirectory() + name;
}

void setProgramDirectoryForTesting(const QString& directory)
{
    overridden() = directory;
}
