#include "src/MainU.h"

#include "ui_MainU.h"

void TMainFM::caricabtnClick(QObject*) {}
void TMainFM::SalvaImmClick(QObject*) {}
void TMainFM::cancimmClick(QObject*) {}
void TMainFM::CaricaLogoSalvato() {}
