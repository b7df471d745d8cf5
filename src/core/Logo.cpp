/*
 * Samples a picture's pixels into a new size and tests file names for a bitmap's extension.
 */
#include "src/core/Logo.h"

const char* const LogoFileName = "IMMAGINE.BMP";

void AdattaBitmap(Bitmap& bitmap, int width, int height)
{
    bitmap.setPixelFormat24();
    // A zero or negative size leaves no rows or columns to loop over, so the divisions below never
    // meet a zero.
    QImage fitted(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32);
    fitted.fill(Qt::white);
    const QImage& source = bitmap.image();
    if (!source.isNull()) {
        for (int y = 0; y < fitted.height(); ++y) {
            // The division rounds down: with 100 rows fitted to 40, row 39 reads row 97.
            const auto* from =
                reinterpret_cast<const QRgb*>(source.constScanLine(y * source.height() / height));
            auto* to = reinterpret_cast<QRgb*>(fitted.scanLine(y));
            for (int x = 0; x < fitted.width(); ++x)
                to[x] = from[x * source.width() / width];
        }
    }
    bitmap = Bitmap(fitted, 24);
}

bool IsBitmapName(const QString& fileName)
{
    QString upper = fileName;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return upper.contains(QLatin1String(".BMP"));
}
