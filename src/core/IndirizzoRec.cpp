/*
 * Fills the mark and number of an address record, and turns the record into a list line and a line
 * into a key. listLine puts the number first with a blank after it, so keyOfLine can cut it off
 * again, and NumeroKey compares such a key with Numero byte for byte.
 */
#include "src/core/IndirizzoRec.h"

#include "src/core/Blanks.h"

#include <charconv>

namespace {

constexpr std::string_view kLive = " ";
constexpr std::string_view kDeleted = "*";

bool isBlankOrControl(char c)
{
    // Without the cast, bytes from 128 up would be negative where char is signed, and accented
    // letters would pass as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

void setLive(TIndirizzoRec& rec)
{
    rec.Segno.assign(kLive);
}

void setDeleted(TIndirizzoRec& rec)
{
    rec.Segno.assign(kDeleted);
}

bool isDeleted(const TIndirizzoRec& rec)
{
    std::string_view mark = rec.Segno.bytes();
    while (!mark.empty() && isBlankOrControl(mark.front()))
        mark.remove_prefix(1);
    while (!mark.empty() && isBlankOrControl(mark.back()))
        mark.remove_suffix(1);
    return mark == kDeleted;
}

void setNumero(TIndirizzoRec& rec, std::int64_t n)
{
    std::array<char, 20> digits;
    // The longest 64-bit value, with its sign, takes exactly 20 characters, so the conversion
    // always fits.
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    rec.Numero.assign(
        std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

std::string_view listLine(const TIndirizzoRec& rec, ListLineBuffer& buffer)
{
    // No bounds check is needed: the twelve capacities add up to 334 and the separators to 17,
    // together kListLineMax.
    char* out = buffer.data();
    auto put = [&out](std::string_view piece) {
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    };
    put(rec.Numero.bytes());
    put(kOneBlank);
    put(rec.INTEST1.bytes());
    put(kTwoBlanks);
    put(rec.INTEST2.bytes());
    put(kTwoBlanks);
    put(rec.VIADEST.bytes());
    put(kTwoBlanks);
    put(rec.CAPDEST.bytes());
    put(kOneBlank);
    put(rec.CITTADEST.bytes());
    put(kTwoBlanks);
    put(rec.PROV.bytes());
    put(kOneBlank);
    put(rec.MITT1.bytes());
    put(kOneBlank);
    put(rec.MITT2.bytes());
    put(kOneBlank);
    put(rec.VIA.bytes());
    put(kTwoBlanks);
    put(rec.CAP.bytes());
    put(kTwoBlanks);
    put(rec.LOCAL.bytes());
    return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

QString keyOfLine(const QString& line)
{
    const qsizetype blank = line.indexOf(u' ');
    return blank < 0 ? QString() : line.left(blank);
}

// A character that code page 1252 lacks does not survive the way to bytes and back, so the
// comparison fails and matches() refuses every record.
NumeroKey::NumeroKey(const QString& key)
    : ansi_(toAnsi(key)),
      storable_(fromAnsi({ansi_.constData(), static_cast<std::size_t>(ansi_.size())}) == key)
{
}
