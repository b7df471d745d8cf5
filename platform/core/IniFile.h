#pragma once

#include <QString>

#include <utility>
#include <vector>

// An INI file read as the Windows profile functions read it: section and key names without
// regard to case, blanks around names and values ignored, the first of duplicate keys counts.
// Texts are single-byte (code page 1252).
class IniFile {
public:
    explicit IniFile(QString path);

    // The key's value, or defaultValue when the file, the section or the key is missing.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;

    using Entries = std::vector<std::pair<QString, QString>>;
    // Replaces the whole file with one section holding the entries in their order. The new file is
    // written beside the old one and renamed over it, so a failure leaves the old file whole.
    // Throws Failure "Unable to write to <path>".
    void replaceWithSection(const QString& section, const Entries& entries) const;

private:
    QString path_;
};
