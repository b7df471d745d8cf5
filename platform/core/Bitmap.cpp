#include "platform/core/Bitmap.h"

#include <utility>

Bitmap::Bitmap(QImage image, int bitsPerPixel) : image_(std::move(image)), bitsPerPixel_(bitsPerPixel)
{
}
