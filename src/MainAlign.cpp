#include "src/MainU.h"

#include "ui_MainU.h"

void TMainFM::LeggiAllineamento() {}
void TMainFM::ResetBtnClick(QObject*) {}
void TMainFM::SalvaallbtnClick(QObject*) {}
