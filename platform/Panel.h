#pragma once

#include <QString>
#include <QWidget>

// A panel: the button-face colour, an outer and an inner bevel, and a centred caption that shows
// wherever no child covers it.
class Panel : public QWidget {
    Q_OBJECT
public:
    enum Bevel { None, Lowered, Raised };
    Q_ENUM(Bevel)

private:
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(Bevel bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(Bevel bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(int bevelWidth READ bevelWidth WRITE setBevelWidth)

public:
    explicit Panel(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    Bevel bevelOuter() const { return outer_; }
    void setBevelOuter(Bevel bevel);
    Bevel bevelInner() const { return inner_; }
    void setBevelInner(Bevel bevel);
    int bevelWidth() const { return width_; }
    void setBevelWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    Bevel outer_ = Raised;
    Bevel inner_ = None;
    int width_ = 1;
};
