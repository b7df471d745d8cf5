#pragma once

#include "platform/core/Bitmap.h"

#include <QWidget>

// An image control: draws its picture at the picture's own size from its top-left corner, cut
// at its edges; where no picture covers it, its parent shows through.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    const Bitmap& picture() const { return picture_; }
    // The view keeps its own copy.
    void setPicture(const Bitmap& picture);
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bitmap picture_;
};
