#pragma once

#include <QWidget>

// The form that carries the envelope report. It is never shown.
class TQRFM : public QWidget {
    Q_OBJECT
public:
    explicit TQRFM(QWidget* parent = nullptr);
    ~TQRFM() override;
};

extern TQRFM* QRFM;
