#include "src/QREPU.h"

TQRFM* QRFM = nullptr;

TQRFM::TQRFM(QWidget* parent) : QWidget(parent)
{
    QRFM = this;
    setWindowTitle(QStringLiteral("QRFMS"));
}

TQRFM::~TQRFM()
{
    if (QRFM == this)
        QRFM = nullptr;
}
