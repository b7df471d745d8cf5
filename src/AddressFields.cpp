/*
 * Carries the address texts between the main window's boxes, an archive record and the report's
 * labels. One constant table ties a box to its record field, its label and its way of joining, and
 * the copying functions walk that table, so a new row reaches them all. Row order matters for the
 * labels: a joining row's text goes on the nearest row above it that has its own label.
 */
#include "src/AddressFields.h"

#include "platform/Report.h"
#include "src/QREPU.h"
#include "ui_MainU.h"

#include <array>

namespace {

using enum CaptionJoin;

// The province joins the city, the second sender line the first and the sender's place its
// postcode; their own labels stay empty.
constexpr std::array<AddressField, 11> kAddressFields = {{
    {&Ui::TMainFM::INTEST1, addressRecordField<&TIndirizzoRec::INTEST1>(), &TQRFM::QRINTEST1,
     OwnLabel},
    {&Ui::TMainFM::INTEST2, addressRecordField<&TIndirizzoRec::INTEST2>(), &TQRFM::QRINTEST2,
     OwnLabel},
    {&Ui::TMainFM::VIADEST, addressRecordField<&TIndirizzoRec::VIADEST>(), &TQRFM::QRVIADEST,
     OwnLabel},
    {&Ui::TMainFM::CAPDEST, addressRecordField<&TIndirizzoRec::CAPDEST>(), &TQRFM::QRCAPDEST,
     OwnLabel},
    {&Ui::TMainFM::CITTADEST, addressRecordField<&TIndirizzoRec::CITTADEST>(), &TQRFM::QRCITTADEST,
     OwnLabel},
    {&Ui::TMainFM::PROV, addressRecordField<&TIndirizzoRec::PROV>(), &TQRFM::QRPROV, AfterOneBlank},
    {&Ui::TMainFM::MITT1, addressRecordField<&TIndirizzoRec::MITT1>(), &TQRFM::QRMITT1, OwnLabel},
    {&Ui::TMainFM::MITT2, addressRecordField<&TIndirizzoRec::MITT2>(), &TQRFM::QRMITT2,
     AfterTwoBlanks},
    {&Ui::TMainFM::VIA, addressRecordField<&TIndirizzoRec::VIA>(), &TQRFM::QRVIA, OwnLabel},
    {&Ui::TMainFM::CAP, addressRecordField<&TIndirizzoRec::CAP>(), &TQRFM::QRCAP1, OwnLabel},
    {&Ui::TMainFM::LOCAL, addressRecordField<&TIndirizzoRec::LOCAL>(), &TQRFM::QRLOCAL,
     AfterOneBlank},
}};

} // namespace

// The span points into the constant table, so it stays valid for the whole run.
std::span<const AddressField> addressFields()
{
    return kAddressFields;
}

// Writes only the fields in the table. The record's number and deletion mark are not among them,
// so the archive code sets those itself and an edited record keeps its number.
void boxesToRecord(const Ui::TMainFM& ui, TIndirizzoRec& rec)
{
    for (const AddressField& field : kAddressFields)
        field.record.assign(rec, (ui.*field.box)->text());
}

void recordToBoxes(const TIndirizzoRec& rec, Ui::TMainFM& ui)
{
    for (const AddressField& field : kAddressFields)
        (ui.*field.box)->setText(field.record.text(rec));
}

void clearBoxes(Ui::TMainFM& ui)
{
    for (const AddressField& field : kAddressFields)
        (ui.*field.box)->setText(QString());
}

void boxesToLabels(const Ui::TMainFM& ui, TQRFM& report)
{
    std::array<CaptionPart, kAddressFields.size()> parts;
    for (std::size_t i = 0; i < parts.size(); ++i)
        parts[i] = {(ui.*kAddressFields[i].box)->text(), kAddressFields[i].join};
    // One caption comes back per part, in the same order, so index i fits both the caption and the
    // table row. A sender "Rossi" with a second line "Srl" puts "Rossi", two blanks and "Srl" on
    // QRMITT1 and an empty text on QRMITT2.
    const QStringList captions = envelopeCaptions(parts);
    for (std::size_t i = 0; i < parts.size(); ++i)
        (report.*kAddressFields[i].label)->setCaption(captions[static_cast<qsizetype>(i)]);
}

bool recipientGiven(const Ui::TMainFM& ui)
{
    // One filled line is not enough: printing, preview and deletion all stop when either is empty.
    return !ui.INTEST1->text().isEmpty() && !ui.INTEST2->text().isEmpty();
}
