#pragma once

#include "platform/core/ReportModel.h"

#include <QByteArray>
#include <QWidget>

class Report;

Q_DECLARE_OPAQUE_POINTER(ReportLabel*)
Q_DECLARE_METATYPE(ReportLabel*)
Q_DECLARE_OPAQUE_POINTER(ReportImage*)
Q_DECLARE_METATYPE(ReportImage*)

// The form that carries the envelope report. It is never shown. Each property names an object
// of the stored layout's band, which the form finds by that name when it is made.
class TQRFM : public QWidget {
    Q_OBJECT
    Q_PROPERTY(ReportLabel* QRINTEST1 MEMBER QRINTEST1)
    Q_PROPERTY(ReportLabel* QRINTEST2 MEMBER QRINTEST2)
    Q_PROPERTY(ReportLabel* QRVIADEST MEMBER QRVIADEST)
    Q_PROPERTY(ReportLabel* QRCAPDEST MEMBER QRCAPDEST)
    Q_PROPERTY(ReportLabel* QRMITT1 MEMBER QRMITT1)
    Q_PROPERTY(ReportLabel* QRMITT2 MEMBER QRMITT2)
    Q_PROPERTY(ReportLabel* QRVIA MEMBER QRVIA)
    Q_PROPERTY(ReportLabel* QRCAP1 MEMBER QRCAP1)
    Q_PROPERTY(ReportLabel* QRLOCAL MEMBER QRLOCAL)
    Q_PROPERTY(ReportLabel* QRCITTADEST MEMBER QRCITTADEST)
    Q_PROPERTY(ReportLabel* QRPROV MEMBER QRPROV)
    Q_PROPERTY(ReportImage* QRImage MEMBER QRImage)
public:
    explicit TQRFM(QWidget* parent = nullptr);
    ~TQRFM() override;

    Report* QREP;
    ReportBand* QRBAND;
    ReportLabel* QRINTEST1 = nullptr;
    ReportLabel* QRINTEST2 = nullptr;
    ReportLabel* QRVIADEST = nullptr;
    ReportLabel* QRCAPDEST = nullptr;
    ReportLabel* QRMITT1 = nullptr;
    ReportLabel* QRMITT2 = nullptr;
    ReportLabel* QRVIA = nullptr;
    ReportLabel* QRCAP1 = nullptr;
    ReportLabel* QRLOCAL = nullptr;
    ReportLabel* QRCITTADEST = nullptr;
    ReportLabel* QRPROV = nullptr;
    ReportImage* QRImage = nullptr;
};

extern TQRFM* QRFM;

// The report layout the program carries; throws Failure when it is missing.
QByteArray storedReportLayout();
