// Feeds arbitrary bytes to the bitmap loader: it must throw its Failure or return a bitmap,
// and a bitmap it returns must write back.
#include "platform/core/Bitmap.h"

#include "platform/core/Failure.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const Bitmap bitmap = Bitmap::loadFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
        const Bitmap again = Bitmap::loadFromData(bitmap.toBmp());
        if (again.width() != bitmap.width() || again.height() != bitmap.height() ||
            again.bitsPerPixel() != bitmap.bitsPerPixel())
            __builtin_trap();
    } catch (const Failure&) {
    }
    return 0;
}
