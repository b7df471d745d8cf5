#pragma once

#include "src/core/Envelope.h"
#include "src/core/IndirizzoRec.h"

#include <span>

class QLineEdit;
class ReportLabel;
class TQRFM;
namespace Ui {
class TMainFM;
}

// One address field: the main window's box, the record's field and the report's label.
struct AddressField {
    QLineEdit* Ui::TMainFM::*box;
    AddressRecordField record;
    ReportLabel* TQRFM::*label;
    CaptionJoin join;
};

// The eleven address fields in record order (CAPDEST before CITTADEST).
std::span<const AddressField> addressFields();

void boxesToRecord(const Ui::TMainFM& ui, TIndirizzoRec& rec);
void recordToBoxes(const TIndirizzoRec& rec, Ui::TMainFM& ui);
void clearBoxes(Ui::TMainFM& ui);
// Puts the boxes' texts on the report's labels, joined as the envelope prints them.
void boxesToLabels(const Ui::TMainFM& ui, TQRFM& report);

// Both recipient name lines hold something; blanks count.
bool recipientGiven(const Ui::TMainFM& ui);
