#pragma once

#include "platform/core/Ansi.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

// A length-prefixed string of fixed capacity: one length byte, then Capacity bytes of
// characters in code page 1252. Only the first Length of them mean anything.
template <std::size_t Capacity> struct ShortString {
    std::uint8_t Length;
    char Chars[Capacity];

    static constexpr std::size_t capacity = Capacity;

    // The text in use. A length byte above the capacity (a damaged file) reads as the capacity.
    std::string_view bytes() const { return {Chars, std::min<std::size_t>(Length, Capacity)}; }
    QString text() const { return fromAnsi(bytes()); }

    // Keeps the first Capacity characters; the bytes past them keep what they held.
    void assign(std::string_view ansi)
    {
        const std::size_t length = std::min(ansi.size(), Capacity);
        Length = static_cast<std::uint8_t>(length);
        std::memcpy(Chars, ansi.data(), length);
    }
    void assign(const QString& text)
    {
        const QByteArray ansi = toAnsi(text);
        assign(std::string_view(ansi.constData(), static_cast<std::size_t>(ansi.size())));
    }
};

// One address of the archive, byte for byte as the file holds it.
struct TIndirizzoRec {
    ShortString<1> Segno; // " " live, "*" deleted
    ShortString<6> Numero;
    ShortString<40> INTEST1;
    ShortString<40> INTEST2;
    ShortString<34> VIADEST;
    ShortString<5> CAPDEST;
    ShortString<34> CITTADEST;
    ShortString<34> PROV;
    ShortString<34> MITT1;
    ShortString<34> MITT2;
    ShortString<34> VIA;
    ShortString<5> CAP;
    ShortString<34> LOCAL;
};

static_assert(std::is_trivially_copyable_v<TIndirizzoRec>);
static_assert(sizeof(TIndirizzoRec) == 348);
static_assert(offsetof(TIndirizzoRec, Numero) == 2);
static_assert(offsetof(TIndirizzoRec, INTEST1) == 9);
static_assert(offsetof(TIndirizzoRec, CAPDEST) == 126);
static_assert(offsetof(TIndirizzoRec, CITTADEST) == 132);
static_assert(offsetof(TIndirizzoRec, CAP) == 307);
static_assert(offsetof(TIndirizzoRec, LOCAL) == 313);

// Six digits of Numero number the records 0 to 999999.
constexpr std::int64_t kMaxIndirizzi = 1000000;

// One address field of the record, whatever its capacity.
struct AddressRecordField {
    QString (*text)(const TIndirizzoRec& rec);
    void (*assign)(TIndirizzoRec& rec, const QString& text);
    std::size_t capacity;
};

// The record's field that Field names, as an AddressRecordField.
template <auto Field> constexpr AddressRecordField addressRecordField()
{
    using Stored = std::remove_reference_t<decltype(std::declval<TIndirizzoRec&>().*Field)>;
    return {[](const TIndirizzoRec& rec) { return (rec.*Field).text(); },
            [](TIndirizzoRec& rec, const QString& text) { (rec.*Field).assign(text); },
            Stored::capacity};
}

void setLive(TIndirizzoRec& rec);
void setDeleted(TIndirizzoRec& rec);
// The mark, stripped of blanks and control characters at both ends, is exactly "*".
bool isDeleted(const TIndirizzoRec& rec);
// n in decimal digits, no sign, no leading zeros; n is below kMaxIndirizzi.
void setNumero(TIndirizzoRec& rec, std::int64_t n);

// The list line: the number and the eleven fields at their stored lengths, with their fixed
// separators of one or two blanks. At most 351 characters, in code page 1252.
constexpr std::size_t kListLineMax = 351;
using ListLineBuffer = std::array<char, kListLineMax>;
std::string_view listLine(const TIndirizzoRec& rec, ListLineBuffer& buffer);

// The key of a list line: its text before the first blank (empty when there is none).
QString keyOfLine(const QString& line);

// A key compared with Numero as text: same length, same characters, nothing trimmed.
class NumeroKey {
public:
    explicit NumeroKey(const QString& key);
    bool matches(const TIndirizzoRec& rec) const
    {
        return storable_ &&
               rec.Numero.bytes() ==
                   std::string_view(ansi_.constData(), static_cast<std::size_t>(ansi_.size()));
    }

private:
    QByteArray ansi_;
    bool storable_; // a key outside code page 1252 equals no stored number
};
