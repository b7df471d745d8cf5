#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TMainFM;
}

// The close action a close handler receives and may change.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The main window and every command handler of the program. The handlers are defined in one
// file per concern: MainU.cpp (start-up and window), MainArchive.cpp, MainAlign.cpp,
// MainLogo.cpp, MainPrint.cpp.
class TMainFM : public QWidget {
    Q_OBJECT
public:
    explicit TMainFM(QWidget* parent = nullptr);
    ~TMainFM() override;

    // The controls of the stored layout, by their names.
    std::unique_ptr<Ui::TMainFM> ui;

    // Start-up, activation and shutdown.
    void FormCreate(QObject* Sender);
    void FormActivate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void ChiudiBtnClick(QObject* Sender);

    // Postcode digit filters and the manual.
    void CAPDESTKeyPress(QObject* Sender, char& Key);
    void CAPKeyPress(QObject* Sender, char& Key);
    void INFOBTNClick(QObject* Sender);

    // The address archive.
    void SalvaBtnClick(QObject* Sender);
    void MostraBtnClick(QObject* Sender);
    void PulisciCampi();
    void ListBox1Click(QObject* Sender);
    void ModificaBtnClick(QObject* Sender);
    void CancellabtnClick(QObject* Sender);

    // The alignment settings.
    void LeggiAllineamento();
    void ResetBtnClick(QObject* Sender);
    void SalvaallbtnClick(QObject* Sender);

    // The logo picture.
    void caricabtnClick(QObject* Sender);
    void SalvaImmClick(QObject* Sender);
    void cancimmClick(QObject* Sender);
    void CaricaLogoSalvato();

    // Print and preview.
    void StampaBtnClick(QObject* Sender);
    void previewClick(QObject* Sender);

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The program's main window.
extern TMainFM* MainFM;

// Has the system's associated program open a document (at most 800 characters of name).
void ApriDocumento(const QByteArray& Name);
// Fills the envelope report's captions and logo from the main window.
void CaricaBusta();
