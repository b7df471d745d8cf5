/*
 * Handles the logo picture shown in Image2: picks a bitmap and fits it to the view, saves it under
 * a fixed name, deletes that file and loads it again at start-up. The handlers share Image2's
 * picture as their state. CaricaBusta copies that same picture to the report, so a chosen logo
 * prints even when it was not saved.
 */
#include "src/MainU.h"

#include "platform/Dialogs.h"
#include "platform/ImageView.h"
#include "platform/core/Bitmap.h"
#include "platform/core/Failure.h"
#include "platform/core/InOut.h"
#include "platform/core/Paths.h"
#include "src/core/Logo.h"
#include "ui_MainU.h"

#include <QFile>
#include <QFileInfo>

namespace {
const char* const FilterProperty = "OpenPictureFilter";
const char* const BitmapExtension = "bmp";
const QString SavedText = QStringLiteral("FILE IMMAGINE.BMP SALVATO");
const QString NotSavedText = QStringLiteral("FILE IMMAGINE.BMP NON SALVATO");
const QString DeletedText = QStringLiteral("Il file IMMAGINE.BMP è stato cancellato");

// Only a regular file, or a link to one, is the saved logo: a directory of that name is none.
bool isLogoFile(const QString& path)
{
    return QFileInfo(path).isFile();
}
} // namespace

void TMainFM::caricabtnClick(QObject*)
{
    OpenPictureOptions options;
    options.filter = property(FilterProperty).toString();
    options.initialDir = programDirectory();
    options.defaultExt = QString::fromLatin1(BitmapExtension);
    const std::optional<QString> chosen = dialogs().openPicture(options);
    // A cancelled dialog and a name that is not a bitmap's both end here without a message, and
    // Image2 keeps its picture.
    if (!chosen || !IsBitmapName(*chosen))
        return;
    Bitmap working = Bitmap::loadFromFile(*chosen);
    // Fitting comes before the picture is shown, so SalvaImmClick later saves the fitted picture
    // and the chosen file stays as it was.
    AdattaBitmap(working, ui->Image2->width(), ui->Image2->height());
    ui->Image2->setPicture(working);
}

void TMainFM::SalvaImmClick(QObject*)
{
    // The logo's name is relative, so the directory must be set before the save and the check that
    // follows it.
    InOut::setCurrentDirectory(programDirectory());
    if (ui->Image2->picture().isEmpty()) {
        ShowMessage(NotSavedText);
        return;
    }
    const QString name = QString::fromLatin1(LogoFileName);
    ui->Image2->picture().saveToFile(name);
    ShowMessage(isLogoFile(name) ? SavedText : NotSavedText);
}

void TMainFM::cancimmClick(QObject*)
{
    // The view is emptied first, so the picture goes even when there is no saved file; in that
    // case no message appears.
    ui->Image2->clear();
    InOut::setCurrentDirectory(programDirectory());
    QFile file(QString::fromLatin1(LogoFileName));
    if (!isLogoFile(file.fileName()))
        return;
    // QFile::remove reports failure only through its result, so it is turned into a Failure here
    // and DeletedText appears only after a real removal.
    if (!file.remove())
        throw Failure(QStringLiteral("Cannot delete file \"%1\". %2")
                          .arg(QFileInfo(file).absoluteFilePath(), file.errorString()));
    ShowMessage(DeletedText);
}

void TMainFM::CaricaLogoSalvato()
{
    const QString path = programFile(QString::fromLatin1(LogoFileName));
    if (!isLogoFile(path))
        return;
    const Bitmap working = Bitmap::loadFromFile(path);
    ui->Image2->setPicture(working);
}
