#include "src/MainU.h"

#include "platform/Dialogs.h"
#include "platform/core/Convert.h"
#include "platform/core/RecordFile.h"
#include "src/AddressFields.h"
#include "src/core/Archive.h"
#include "src/core/IndirizzoRec.h"
#include "ui_MainU.h"

namespace {

const QString kNoDataLoaded = QStringLiteral("..ERRORE.. !!\r"
                                             "  Impossibile cancellare questo record,\r"
                                             "  non sono stati caricati i dati !");
const QString kConfirmDelete = QStringLiteral("Vuoi cancellare il record selsezionato ?");
const QString kArchiveFull =
    QStringLiteral("Archivio pieno: non si possono salvare altri indirizzi.");

QString selectedKey(const ListBox& list)
{
    return keyOfLine(list.item(list.itemIndex()));
}

// Appends the boxes as a new record numbered by its position; false, with nothing written, when
// the archive already holds every number that Numero can carry.
bool appendBoxes(const Ui::TMainFM& ui)
{
    const RecordFileLock lock(FileIndirizzi);
    const std::int64_t count = recordCount();
    if (count >= kMaxIndirizzi)
        return false;
    setNumero(RecIndirizzo, count);
    boxesToRecord(ui, RecIndirizzo);
    writeRecord(recordCount());
    return true;
}

void listArchive(ListLines& lines)
{
    const ListLinesUpdate update(lines); // the lines read before a failure stay in the list
    ListLineBuffer buffer;
    ArchiveScan scan;
    for (auto block = scan.next(); !block.empty(); block = scan.next())
        for (const TIndirizzoRec& rec : block)
            if (!isDeleted(rec))
                lines.append(listLine(rec, buffer));
}

// Reads the record the key names and, only when it carries that number, writes it back with
// the change; the lock keeps a second running copy out between the read and the write.
template <typename Change> bool rewriteNumbered(const QString& key, Change change)
{
    const int n = StrToInt(key);
    const RecordFileLock lock(FileIndirizzi);
    readRecord(n);
    if (!NumeroKey(key).matches(RecIndirizzo))
        return false;
    change(RecIndirizzo);
    writeRecord(StrToInt(key));
    return true;
}

} // namespace

void TMainFM::SalvaBtnClick(QObject*)
{
    setLive(RecIndirizzo);
    if (!appendBoxes(*ui)) {
        MessageDlg(kArchiveFull, MsgDlgType::Error, MsgDlgButtons::Ok);
        return;
    }
    PulisciCampi();
}

void TMainFM::MostraBtnClick(QObject*)
{
    ui->ListBox1->clear();
    listArchive(ui->ListBox1->lines());
}

void TMainFM::PulisciCampi()
{
    clearBoxes(*ui);
}

void TMainFM::ListBox1Click(QObject*)
{
    ui->ModificaBtn->show();
    ui->Cancellabtn->show();
    const NumeroKey key(selectedKey(*ui->ListBox1));
    ArchiveScan scan;
    for (auto block = scan.next(); !block.empty(); block = scan.next())
        for (const TIndirizzoRec& rec : block)
            if (key.matches(rec))
                recordToBoxes(rec, *ui);
}

void TMainFM::ModificaBtnClick(QObject*)
{
    const QString key = selectedKey(*ui->ListBox1);
    if (!rewriteNumbered(key, [this](TIndirizzoRec& rec) { boxesToRecord(*ui, rec); }))
        return;
    PulisciCampi();
    ui->ListBox1->clear();
}

void TMainFM::CancellabtnClick(QObject*)
{
    if (!recipientGiven(*ui)) {
        MessageDlg(kNoDataLoaded, MsgDlgType::Error, MsgDlgButtons::Ok);
        ui->INTEST1->setFocus();
        return;
    }
    if (MessageDlg(kConfirmDelete, MsgDlgType::Confirmation, MsgDlgButtons::OkCancel) !=
        ModalResult::Ok)
        return;
    const QString key = selectedKey(*ui->ListBox1);
    if (!rewriteNumbered(key, setDeleted))
        return;
    PulisciCampi();
    ui->ListBox1->clear();
}
