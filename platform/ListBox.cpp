#include "platform/ListBox.h"

#include "platform/core/Ansi.h"
#include "platform/core/Convert.h"
#include "platform/core/Failure.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

int ListLines::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

QVariant ListLines::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_)
        return {};
    return line(index.row());
}

void ListLines::clear()
{
    beginResetModel();
    text_.clear();
    ends_.clear();
    shown_ = 0;
    endResetModel();
}

void ListLines::beginUpdate()
{
    ++updating_;
}

void ListLines::endUpdate()
{
    if (--updating_ > 0 || shown_ == static_cast<int>(ends_.size()))
        return;
    beginInsertRows({}, shown_, static_cast<int>(ends_.size()) - 1);
    shown_ = static_cast<int>(ends_.size());
    endInsertRows();
}

void ListLines::append(std::string_view ansiLine)
{
    text_.insert(text_.end(), ansiLine.begin(), ansiLine.end());
    ends_.push_back(text_.size());
    if (!updating_) {
        ++updating_;
        endUpdate();
    }
}

std::string_view ListLines::ansiLine(int row) const
{
    const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
    return {text_.data() + begin, ends_[row] - begin};
}

QString ListLines::line(int row) const
{
    return fromAnsi(ansiLine(row));
}

ListBox::ListBox(QWidget* parent) : QListView(parent), model_(this)
{
    setModel(&model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
}

void ListBox::clear()
{
    programmatic_ = true;
    model_.clear();
    programmatic_ = false;
}

int ListBox::itemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

QString ListBox::item(int index) const
{
    if (index < 0 || index >= count())
        throw Failure(listIndexError(index));
    return model_.line(index);
}

void ListBox::setButtonFaceBackground(bool on)
{
    buttonFace_ = on;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Button)
                                        : QApplication::palette().color(QPalette::Base));
    setPalette(colours);
}

void ListBox::setScrollWidth(int width)
{
    scrollWidth_ = width;
    // Lines up to this many pixels wide scroll into view, as the list's horizontal extent.
    setGridSize(QSize());
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex before = currentIndex();
    QListView::mousePressEvent(event);
    const QModelIndex under = indexAt(event->position().toPoint());
    if (under.isValid() && under == before && selectionModel()->isSelected(under))
        emit clicked();
}

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    if (!programmatic_ && current.isValid())
        emit clicked();
}
