#pragma once

#include <QWidget>

class Report;
class ReportBand;
class ReportLabel;
class ReportImage;

// The form that carries the envelope report. It is never shown.
class TQRFM : public QWidget {
    Q_OBJECT
public:
    explicit TQRFM(QWidget* parent = nullptr);
    ~TQRFM() override;

    Report* QREP;
    ReportBand* QRBAND;
    ReportLabel* QRINTEST1;
    ReportLabel* QRINTEST2;
    ReportLabel* QRVIADEST;
    ReportLabel* QRCAPDEST;
    ReportLabel* QRMITT1;
    ReportLabel* QRMITT2;
    ReportLabel* QRVIA;
    ReportLabel* QRCAP1;
    ReportLabel* QRLOCAL;
    ReportLabel* QRCITTADEST;
    ReportLabel* QRPROV;
    ReportImage* QRImage;
};

extern TQRFM* QRFM;
