#pragma once

#include "platform/Form.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TMainFM;
}

// The main window and every command handler of the program. The handlers are defined in one
// file per concern: MainU.cpp (start-up and window), MainArchive.cpp, MainAlign.cpp,
// MainLogo.cpp, MainPrint.cpp. The stored layout names each handler, which the layer finds by
// name on the meta-object.
class TMainFM : public QWidget {
    Q_OBJECT
public:
    explicit TMainFM(QWidget* parent = nullptr);
    ~TMainFM() override;

    // The controls of the stored layout, by their names.
    std::unique_ptr<Ui::TMainFM> ui;

    // Start-up, activation and shutdown.
    Q_INVOKABLE void FormCreate(QObject* Sender);
    Q_INVOKABLE void FormActivate(QObject* Sender);
    Q_INVOKABLE void FormClose(QObject* Sender, TCloseAction& Action);
    Q_INVOKABLE void ChiudiBtnClick(QObject* Sender);

    // Postcode digit filters and the manual.
    Q_INVOKABLE void CAPDESTKeyPress(QObject* Sender, char& Key);
    Q_INVOKABLE void CAPKeyPress(QObject* Sender, char& Key);
    Q_INVOKABLE void INFOBTNClick(QObject* Sender);

    // The address archive.
    Q_INVOKABLE void SalvaBtnClick(QObject* Sender);
    Q_INVOKABLE void MostraBtnClick(QObject* Sender);
    void PulisciCampi();
    Q_INVOKABLE void ListBox1Click(QObject* Sender);
    Q_INVOKABLE void ModificaBtnClick(QObject* Sender);
    Q_INVOKABLE void CancellabtnClick(QObject* Sender);

    // The alignment settings.
    void LeggiAllineamento();
    Q_INVOKABLE void ResetBtnClick(QObject* Sender);
    Q_INVOKABLE void SalvaallbtnClick(QObject* Sender);

    // The logo picture.
    Q_INVOKABLE void caricabtnClick(QObject* Sender);
    Q_INVOKABLE void SalvaImmClick(QObject* Sender);
    Q_INVOKABLE void cancimmClick(QObject* Sender);
    void CaricaLogoSalvato();

    // Print and preview.
    Q_INVOKABLE void StampaBtnClick(QObject* Sender);
    Q_INVOKABLE void previewClick(QObject* Sender);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FormBinding events_;
};

// The program's main window.
extern TMainFM* MainFM;

// Has the system's associated program open a document (at most 800 characters of name).
void ApriDocumento(const QByteArray& Name);
// Fills the envelope report's captions and logo from the main window.
void CaricaBusta();
