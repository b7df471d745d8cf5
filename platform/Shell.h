#pragma once

#include <QString>

#include <functional>

// Opens a document with the program the desktop associates with its type, without a shell and
// without waiting. A name without a directory resolves against the current directory now.
// A missing file or no associated program is silent.
void shellOpenDocument(const QString& name);

// Tests replace the desktop with an opener of their own; it receives the absolute file path.
using DocumentOpener = std::function<void(const QString& absolutePath)>;
DocumentOpener setDocumentOpener(DocumentOpener opener);
