#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The lines of a list box, kept as single-byte (code page 1252) text in large blocks, so a
// million lines stay small and quick to build and never move once stored.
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
    struct Piece {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct Block {
        std::unique_ptr<char[]> text;
        std::size_t capacity;
        std::size_t used;
    };
    std::vector<Block> blocks_;
    std::vector<Piece> pieces_;
    int shown_ = 0;
    int updating_ = 0;
};

// Lines appended while it lives reach the view in one insertion, also when a failure ends them.
class ListLinesUpdate {
public:
    explicit ListLinesUpdate(ListLines& lines) : lines_(lines) { lines_.beginUpdate(); }
    ~ListLinesUpdate() { lines_.endUpdate(); }
    ListLinesUpdate(const ListLinesUpdate&) = delete;
    ListLinesUpdate& operator=(const ListLinesUpdate&) = delete;

private:
    ListLines& lines_;
};

// Sizes every line to the list's horizontal extent, so the view scrolls sideways that far
// whatever the lines hold.
class ListBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setWidth(int width) { width_ = width; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int width_ = 0;
};

// A single-selection list box. lineClicked() is raised for every selection the user makes, with
// the mouse or the keyboard, never for the program's own changes.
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

    // Lines up to this many pixels wide scroll into view.
    int scrollWidth() const { return scrollWidth_; }
    void setScrollWidth(int width);

signals:
    void lineClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    ListLines model_;
    ListBoxDelegate delegate_;
    int scrollWidth_ = 0;
    bool buttonFace_ = false;
    bool programmatic_ = false;
};
