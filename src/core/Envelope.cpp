/*
 * Works out the envelope's caption texts and the position of a report object from a correction and
 * an offset.
 */
#include "src/core/Envelope.h"

#include "src/core/Blanks.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The blanks a joining part's text follows.
QLatin1StringView blanksOf(CaptionJoin join)
{
    const std::string_view blanks = join == CaptionJoin::AfterTwoBlanks ? kTwoBlanks : kOneBlank;
    return QLatin1StringView(blanks.data(), static_cast<qsizetype>(blanks.size()));
}

} // namespace

QStringList envelopeCaptions(std::span<const CaptionPart> parts)
{
    QStringList captions;
    qsizetype joined = 0; // the label a joining part's text goes on
    for (const CaptionPart& part : parts) {
        if (part.join == CaptionJoin::OwnLabel) {
            joined = captions.size();
            captions << part.text;
        } else {
            // Needs an OwnLabel part earlier in the list. "Roma" followed by a one-blank part "RM"
            // gives "Roma RM"; an empty part still adds its blank.
            captions[joined] += blanksOf(part.join);
            captions[joined] += part.text;
            // The empty entry keeps captions and parts at the same index.
            captions << QString();
        }
    }
    return captions;
}

int placedAt(int correction, int offset)
{
    // Added in 64 bits, since int overflow is undefined: 2147483647 + 100 is held at 2147483647.
    const std::int64_t sum = std::int64_t{correction} + offset;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
