#include "src/MainU.h"

#include "ui_MainU.h"

void TMainFM::SalvaBtnClick(QObject*) {}
void TMainFM::MostraBtnClick(QObject*) {}
void TMainFM::PulisciCampi() {}
void TMainFM::ListBox1Click(QObject*) {}
void TMainFM::ModificaBtnClick(QObject*) {}
void TMainFM::CancellabtnClick(QObject*) {}
