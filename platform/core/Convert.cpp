/*
 * Converts text to integers under stricter rules than a plain prefix parse, and words an index
 * error. parseInt signals bad text with an empty optional, which StrToInt turns into a Failure
 * quoting the text; listIndexError only returns its message.
 */
#include "platform/core/Convert.h"

#include "platform/core/Failure.h"

#include <cstdint>
#include <optional>

namespace {

// Accepts leading spaces, one sign, then decimal digits or hex after "$" or "0x". Trailing spaces
// are refused like any other stray character.
std::optional<int> parseInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text as well as a lone sign or prefix.
    if (i == n)
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Stopping here keeps the next multiplication far from the 64-bit limit, however long the
        // text is.
        if (value > std::int64_t{1} << 32)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Hex literals may spell a negative number through its 32-bit pattern, as the library allows.
    if (base == 16 && !negative && value <= 0xFFFFFFFFLL)
        return static_cast<int>(static_cast<std::uint32_t>(value));
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

int StrToInt(const QString& text)
{
    if (const auto value = parseInt(text))
        return *value;
    throw Failure(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString listIndexError(int index)
{
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}
