#pragma once

#include <QString>

#include <span>

// The texts of the main window's address boxes.
struct EnvelopeAddress {
    QString INTEST1, INTEST2, VIADEST, CAPDEST, CITTADEST, PROV;
    QString MITT1, MITT2, VIA, CAP, LOCAL;
};

// The captions of the report's eleven labels. The province joins the city, the second sender
// line the first, and the sender's place its postcode; their own labels stay empty.
struct EnvelopeCaptions {
    QString QRINTEST1, QRINTEST2, QRVIADEST, QRCAPDEST, QRCITTADEST, QRPROV;
    QString QRMITT1, QRMITT2, QRVIA, QRCAP1, QRLOCAL;
};

EnvelopeCaptions envelopeCaptions(const EnvelopeAddress& address);

// Which correction moves an object: the recipient block or the sender block.
enum class EnvelopeBlock { Recipient, Sender };

// Where the corrections put one report object: the correction plus a fixed offset, in report
// pixels.
struct EnvelopePlacement {
    const char* object;
    EnvelopeBlock block;
    int topOffset;
    int leftOffset;
};

// The placed objects in the order they are set; the second sender line is never moved.
std::span<const EnvelopePlacement> envelopePlacements();

// A correction plus its offset, held to the 32-bit range instead of overflowing.
int placedAt(int correction, int offset);
