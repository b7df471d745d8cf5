#include "src/MainU.h"

#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "platform/core/Convert.h"
#include "src/AddressFields.h"
#include "src/QREPU.h"
#include "src/core/Envelope.h"
#include "ui_MainU.h"

namespace {

const QString kNoRecipient = QStringLiteral("..ERRORE.. !!\r"
                                            "  Impossibile stampare il bollettino,\r"
                                            "  non sono stati caricati i dati !");

enum class Coordinate { Top, Left };

// Which correction moves an object: the recipient block or the sender block.
enum class EnvelopeBlock { Recipient, Sender };

template <auto Member> ReportObject* reportObject(const TQRFM& report)
{
    return report.*Member;
}

// Where the corrections put one report object: the correction plus a fixed offset, in report
// pixels.
struct EnvelopePlacement {
    ReportObject* (*object)(const TQRFM& report);
    EnvelopeBlock block;
    int topOffset;
    int leftOffset;
};

// The placed objects in the order they are set; the second sender line is never moved.
constexpr EnvelopePlacement kPlacements[] = {
    {reportObject<&TQRFM::QRINTEST1>, EnvelopeBlock::Recipient, 100, 160},
    {reportObject<&TQRFM::QRINTEST2>, EnvelopeBlock::Recipient, 120, 160},
    {reportObject<&TQRFM::QRVIADEST>, EnvelopeBlock::Recipient, 140, 160},
    {reportObject<&TQRFM::QRCAPDEST>, EnvelopeBlock::Recipient, 160, 10},
    {reportObject<&TQRFM::QRCITTADEST>, EnvelopeBlock::Recipient, 160, 160},
    {reportObject<&TQRFM::QRPROV>, EnvelopeBlock::Recipient, 160, 160},
    {reportObject<&TQRFM::QRImage>, EnvelopeBlock::Sender, 3, 24},
    {reportObject<&TQRFM::QRMITT1>, EnvelopeBlock::Sender, 63, 24},
    {reportObject<&TQRFM::QRVIA>, EnvelopeBlock::Sender, 83, 24},
    {reportObject<&TQRFM::QRCAP1>, EnvelopeBlock::Sender, 103, 24},
    {reportObject<&TQRFM::QRLOCAL>, EnvelopeBlock::Sender, 103, 24},
};

// One correction box moves one coordinate of one block; the box is converted once.
void place(const QLineEdit* box, EnvelopeBlock block, Coordinate coordinate)
{
    const int correction = StrToInt(box->text());
    for (const EnvelopePlacement& placement : kPlacements) {
        if (placement.block != block)
            continue;
        ReportObject* object = placement.object(*QRFM);
        if (coordinate == Coordinate::Top)
            object->setTop(placedAt(correction, placement.topOffset));
        else
            object->setLeft(placedAt(correction, placement.leftOffset));
    }
}

void placeEnvelope(Ui::TMainFM& ui)
{
    place(ui.Edit1, EnvelopeBlock::Recipient, Coordinate::Top);
    place(ui.Edit2, EnvelopeBlock::Recipient, Coordinate::Left);
    place(ui.Edit3, EnvelopeBlock::Sender, Coordinate::Top);
    place(ui.Edit4, EnvelopeBlock::Sender, Coordinate::Left);
}

// The steps print and preview share, up to putting the envelope out; false when the request
// ends before. A request while a print is under way or a preview is open is refused without a
// word.
bool prepareEnvelope(TMainFM& form)
{
    if (QRFM->QREP->busy())
        return false;
    form.LeggiAllineamento();
    if (!recipientGiven(*form.ui)) {
        MessageDlg(kNoRecipient, MsgDlgType::Error, MsgDlgButtons::Ok);
        form.ui->INTEST1->setFocus();
        return false;
    }
    CaricaBusta();
    placeEnvelope(*form.ui);
    return true;
}

} // namespace

void CaricaBusta()
{
    const Ui::TMainFM& ui = *MainFM->ui;
    boxesToLabels(ui, *QRFM);
    QRFM->QRImage->setPicture(ui.Image2->picture());
}

void TMainFM::StampaBtnClick(QObject*)
{
    if (prepareEnvelope(*this))
        QRFM->QREP->print();
}

void TMainFM::previewClick(QObject*)
{
    if (prepareEnvelope(*this))
        QRFM->QREP->preview();
}
