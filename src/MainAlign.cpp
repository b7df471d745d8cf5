/*
 * Keeps the four corrections that shift the envelope's blocks: loads them from an INI file into
 * edit boxes, puts fixed values back and saves what the boxes hold. The key, reset value and box
 * arrays run in parallel, so an index means the same correction in each. A reset changes only the
 * boxes, and prepareEnvelope loads the file again before placing anything, so a print uses the
 * saved values.
 */
#include "src/MainU.h"

#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "ui_MainU.h"

#include <QLineEdit>

#include <array>

namespace {

const QString kSettingsFile = QStringLiteral("Allinea1.ini");
const QString kSection = QStringLiteral("ALLINEA");
const QString kMissing = QStringLiteral("default value");
const std::array<QString, 4> kKeys = {QStringLiteral("EDIT1"), QStringLiteral("EDIT2"),
                                      QStringLiteral("EDIT3"), QStringLiteral("EDIT4")};
// In box order: recipient top and left, then sender top and left. With 350 the first recipient
// line lands at top 350 + 100 = 450.
const std::array<QString, 4> kResetValues = {QStringLiteral("350"), QStringLiteral("650"),
                                             QStringLiteral("200"), QStringLiteral("300")};

IniFile settingsFile()
{
    return IniFile(programFile(kSettingsFile));
}

std::array<QLineEdit*, 4> correctionBoxes(Ui::TMainFM& ui)
{
    return {ui.Edit1, ui.Edit2, ui.Edit3, ui.Edit4};
}

} // namespace

void TMainFM::LeggiAllineamento()
{
    const IniFile settings = settingsFile();
    const auto boxes = correctionBoxes(*ui);
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        boxes[i]->setText(settings.readString(kSection, kKeys[i], kMissing));
}

void TMainFM::ResetBtnClick(QObject*)
{
    const auto boxes = correctionBoxes(*ui);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(kResetValues[i]);
}

// Stores the texts as typed; they become numbers only in place, on a print or preview.
void TMainFM::SalvaallbtnClick(QObject*)
{
    IniFile::Entries entries;
    const auto boxes = correctionBoxes(*ui);
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        entries.emplace_back(kKeys[i], boxes[i]->text());
    settingsFile().replaceWithSection(kSection, entries);
    repaint();
}
