#include "src/core/Envelope.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

const QString kOneBlank = QStringLiteral(" ");
const QString kTwoBlanks = QStringLiteral("  ");

constexpr std::array<EnvelopePlacement, 11> kPlacements = {{
    {"QRINTEST1", EnvelopeBlock::Recipient, 100, 160},
    {"QRINTEST2", EnvelopeBlock::Recipient, 120, 160},
    {"QRVIADEST", EnvelopeBlock::Recipient, 140, 160},
    {"QRCAPDEST", EnvelopeBlock::Recipient, 160, 10},
    {"QRCITTADEST", EnvelopeBlock::Recipient, 160, 160},
    {"QRPROV", EnvelopeBlock::Recipient, 160, 160},
    {"QRImage", EnvelopeBlock::Sender, 3, 24},
    {"QRMITT1", EnvelopeBlock::Sender, 63, 24},
    {"QRVIA", EnvelopeBlock::Sender, 83, 24},
    {"QRCAP1", EnvelopeBlock::Sender, 103, 24},
    {"QRLOCAL", EnvelopeBlock::Sender, 103, 24},
}};

} // namespace

EnvelopeCaptions envelopeCaptions(const EnvelopeAddress& a)
{
    return {a.INTEST1,
            a.INTEST2,
            a.VIADEST,
            a.CAPDEST,
            a.CITTADEST + kOneBlank + a.PROV,
            QString(),
            a.MITT1 + kTwoBlanks + a.MITT2,
            QString(),
            a.VIA,
            a.CAP + kOneBlank + a.LOCAL,
            QString()};
}

std::span<const EnvelopePlacement> envelopePlacements()
{
    return kPlacements;
}

int placedAt(int correction, int offset)
{
    const std::int64_t sum = std::int64_t{correction} + offset;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
