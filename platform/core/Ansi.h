#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

// Single-byte text in the Windows Western European code page (1252), the form in which the
// archive stores its characters. A character that code page lacks becomes "?".
QByteArray toAnsi(const QString& text);
QString fromAnsi(std::string_view bytes);
