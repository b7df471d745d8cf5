#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <string_view>
#include <vector>

// The lines of a list box, kept as single-byte (code page 1252) text: one contiguous buffer and
// the end offset of each line, so a million lines stay small and quick to build.
class ListLines : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void clear();
    // Lines appended between beginUpdate and endUpdate reach the view in one insertion.
    void beginUpdate();
    void endUpdate();
    void append(std::string_view ansiLine);
    QString line(int row) const;
    std::string_view ansiLine(int row) const;

private:
    std::vector<char> text_;
    std::vector<std::size_t> ends_;
    int shown_ = 0;
    int updating_ = 0;
};

// A single-selection list box. clicked() is raised for every selection the user makes, with the
// mouse or the keyboard, never for the program's own changes.
class ListBox : public QListView {
    Q_OBJECT
    Q_PROPERTY(int scrollWidth READ scrollWidth WRITE setScrollWidth)
    Q_PROPERTY(bool buttonFaceBackground READ buttonFaceBackground WRITE setButtonFaceBackground)
public:
    explicit ListBox(QWidget* parent = nullptr);

    ListLines& lines() { return model_; }
    int count() const { return model_.rowCount(); }
    void clear();
    // The selected line's index, or -1.
    int itemIndex() const;
    // Throws Failure "List index out of bounds (<index>)" for an index outside the list.
    QString item(int index) const;

    bool buttonFaceBackground() const { return buttonFace_; }
    void setButtonFaceBackground(bool on);

    int scrollWidth() const { return scrollWidth_; }
    void setScrollWidth(int width);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    ListLines model_;
    int scrollWidth_ = 0;
    bool buttonFace_ = false;
    bool programmatic_ = false;
};
