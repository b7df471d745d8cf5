#pragma once

#include <QString>
#include <QStringList>

#include <span>

// How an address field's text reaches the envelope: on its own label, or after the caption of
// the last field before it that has one, one or two blanks between; a joining field's own label
// stays empty.
enum class CaptionJoin { OwnLabel, AfterOneBlank, AfterTwoBlanks };

// One address field's text and how it reaches the envelope.
struct CaptionPart {
    QString text;
    CaptionJoin join;
};

// The captions of the parts' labels, one per part in the parts' order; the first part has its own
// label.
QStringList envelopeCaptions(std::span<const CaptionPart> parts);

// A correction plus its offset, held to the 32-bit range instead of overflowing.
int placedAt(int correction, int offset);
