#include "src/MainU.h"

#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "platform/core/Convert.h"
#include "src/QREPU.h"
#include "src/core/Envelope.h"
#include "ui_MainU.h"

namespace {

const QString kNoRecipient = QStringLiteral("..ERRORE.. !!\r"
                                            "  Impossibile stampare il bollettino,\r"
                                            "  non sono stati caricati i dati !");

enum class Coordinate { Top, Left };

// Both recipient name lines must hold something; blanks count.
bool recipientGiven(Ui::TMainFM& ui)
{
    if (!ui.INTEST1->text().isEmpty() && !ui.INTEST2->text().isEmpty())
        return true;
    MessageDlg(kNoRecipient, MsgDlgType::Error, MsgDlgButtons::Ok);
    ui.INTEST1->setFocus();
    return false;
}

// One correction box moves one coordinate of one block; the box is converted once.
void place(const QLineEdit* box, EnvelopeBlock block, Coordinate coordinate)
{
    const int correction = StrToInt(box->text());
    for (const EnvelopePlacement& placement : envelopePlacements()) {
        if (placement.block != block)
            continue;
        ReportObject* object = QRFM->QRBAND->find(QString::fromLatin1(placement.object));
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
    if (!recipientGiven(*form.ui))
        return false;
    CaricaBusta();
    placeEnvelope(*form.ui);
    return true;
}

} // namespace

void CaricaBusta()
{
    const Ui::TMainFM& ui = *MainFM->ui;
    const EnvelopeCaptions captions = envelopeCaptions(
        {ui.INTEST1->text(), ui.INTEST2->text(), ui.VIADEST->text(), ui.CAPDEST->text(),
         ui.CITTADEST->text(), ui.PROV->text(), ui.MITT1->text(), ui.MITT2->text(), ui.VIA->text(),
         ui.CAP->text(), ui.LOCAL->text()});
    QRFM->QRINTEST1->setCaption(captions.QRINTEST1);
    QRFM->QRINTEST2->setCaption(captions.QRINTEST2);
    QRFM->QRVIADEST->setCaption(captions.QRVIADEST);
    QRFM->QRCAPDEST->setCaption(captions.QRCAPDEST);
    QRFM->QRCITTADEST->setCaption(captions.QRCITTADEST);
    QRFM->QRPROV->setCaption(captions.QRPROV);
    QRFM->QRMITT1->setCaption(captions.QRMITT1);
    QRFM->QRMITT2->setCaption(captions.QRMITT2);
    QRFM->QRVIA->setCaption(captions.QRVIA);
    QRFM->QRCAP1->setCaption(captions.QRCAP1);
    QRFM->QRLOCAL->setCaption(captions.QRLOCAL);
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
