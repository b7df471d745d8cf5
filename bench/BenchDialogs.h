#pragma once

#include "platform/Dialogs.h"

#include <cstdio>

// Boxes would stop a run; this presenter prints their texts and counts them instead.
class ReportingDialogs : public DialogPresenter {
public:
    int shown = 0;
    void message(const QString& text) override { report(text); }
    void errorBox(const QString& text) override { report(text); }
    ModalResult messageDlg(const QString& text, MsgDlgType, MsgDlgButtons) override
    {
        report(text);
        return ModalResult::Ok;
    }
    std::optional<QString> openPicture(const OpenPictureOptions&) override { return {}; }

private:
    void report(const QString& text)
    {
        ++shown;
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
};
