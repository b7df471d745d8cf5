#include "platform/core/IniFile.h"

#include "platform/core/Ansi.h"
#include "platform/core/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Bytes pass through unconverted: the file is single-byte text.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <string_view>
#include <utility>

namespace {

// Profile files are small; anything larger is not one of ours and reads as missing.
constexpr qint64 kMaxIniSize = 1 << 20;
const QByteArray kLineEnd = "\r\n";

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    QFile file(path_);
    if (file.size() > kMaxIniSize || !file.open(QIODevice::ReadOnly))
        return defaultValue;
    const QByteArray text = file.readAll();

    CSimpleIniA ini(/*a_bIsUtf8=*/false, /*a_bMultiKey=*/true, /*a_bMultiLine=*/false);
    if (ini.LoadData(text.constData(), static_cast<size_t>(text.size())) < 0)
        return defaultValue;
    const QByteArray sectionName = toAnsi(section.trimmed());
    const QByteArray keyName = toAnsi(key.trimmed());
    const char* value = ini.GetValue(sectionName.constData(), keyName.constData(), nullptr);
    if (!value)
        return defaultValue;
    std::string_view found(value);
    // The profile functions drop one pair of matching quotes around a value.
    if (found.size() >= 2 && (found.front() == '"' || found.front() == '\'') &&
        found.back() == found.front())
        found = found.substr(1, found.size() - 2);
    return fromAnsi(found);
}

void IniFile::replaceWithSection(const QString& section, const Entries& entries) const
{
    const Failure unableToWrite(QStringLiteral("Unable to write to %1").arg(path_));
    // A file marked read-only keeps its content, as the profile functions leave it.
    const QFileInfo existing(path_);
    if (existing.exists() && !existing.isWritable())
        throw unableToWrite;

    QByteArray text = '[' + toAnsi(section) + ']' + kLineEnd;
    for (const auto& [key, value] : entries)
        text += toAnsi(key) + '=' + toAnsi(value) + kLineEnd;

    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw unableToWrite;
}
