#include "src/MainU.h"

#include "ui_MainU.h"

void TMainFM::StampaBtnClick(QObject*) {}
void TMainFM::previewClick(QObject*) {}
