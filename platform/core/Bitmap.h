#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A Windows bitmap: its pixels and the pixel format it was read with, so that it is written
// back in the same format.
class Bitmap {
public:
    Bitmap() = default;
    // For 1, 4 and 8 bits per pixel the image is indexed (Mono or Indexed8) with at most
    // 2^bitsPerPixel colours.
    Bitmap(QImage image, int bitsPerPixel);

    bool isEmpty() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    int bitsPerPixel() const { return bitsPerPixel_; }
    const QImage& image() const { return image_; }
    // The pixels as a bitmap is drawn: an alpha channel the file carries is not drawn through.
    QImage opaqueImage() const;

    // Reads a BMP file; throws Failure ("Bitmap image is not valid", or the open error).
    static Bitmap loadFromFile(const QString& path);
    static Bitmap loadFromData(const QByteArray& data);
    // Writes an uncompressed BMP in the bitmap's own pixel format; throws Failure.
    void saveToFile(const QString& path) const;
    QByteArray toBmp() const;

    // Converts the pixels to 24 bits per pixel.
    void setPixelFormat24();

private:
    QImage image_;
    int bitsPerPixel_ = 0;
    bool rgb565_ = false; // 16 bits per pixel as 5-6-5 bit fields, not 5-5-5
};
