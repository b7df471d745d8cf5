/*
 * Stores lines as packed bytes and shows them in a single-selection list. append() copies a line
 * into the last block and records where it lies; shown_ is the row count the view knows, and
 * endUpdate() brings it level with the stored lines in one insertion. Text becomes a QString only
 * when a row is asked for. lineClicked() comes from selectionChanged() for a newly selected line
 * and from mousePressEvent() for one already selected.
 */
#include "platform/ListBox.h"

#include "platform/core/Ansi.h"
#include "platform/core/Convert.h"
#include "platform/core/Failure.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cstring>

namespace {

// Large enough that a million lines take a few hundred allocations, small enough to waste
// little in the last one.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

} // namespace

int ListLines::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

QVariant ListLines::data(const QModelIndex& index, int role) const
{
    // Rows stored but not yet announced to the view count as absent.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_)
        return {};
    return line(index.row());
}

void ListLines::clear()
{
    beginResetModel();
    blocks_.clear();
    pieces_.clear();
    shown_ = 0;
    endResetModel();
}

void ListLines::beginUpdate()
{
    ++updating_;
}

void ListLines::endUpdate()
{
    // Only the outermost endUpdate() announces rows. With nothing appended it must stop here, as
    // the inserted range would end before it starts: 5 shown and 5 stored would give rows 5 to 4.
    if (--updating_ > 0 || shown_ == static_cast<int>(pieces_.size()))
        return;
    beginInsertRows({}, shown_, static_cast<int>(pieces_.size()) - 1);
    shown_ = static_cast<int>(pieces_.size());
    endInsertRows();
}

void ListLines::append(std::string_view ansiLine)
{
    const std::size_t size = ansiLine.size();
    // A line is never split: if it does not fit, the rest of the block stays unused. A line longer
    // than kBlockSize gets a block of exactly its own size.
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < size) {
        const std::size_t capacity = std::max(kBlockSize, size);
        blocks_.push_back({std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
    }
    Block& block = blocks_.back();
    std::memcpy(block.text.get() + block.used, ansiLine.data(), size);
    pieces_.push_back({static_cast<std::uint32_t>(blocks_.size() - 1),
                       static_cast<std::uint32_t>(block.used), static_cast<std::uint32_t>(size)});
    block.used += size;
    // Outside an update, the line passes through a one-line update of its own, so endUpdate()
    // counts back to zero and announces it.
    if (!updating_) {
        ++updating_;
        endUpdate();
    }
}

// The result points into the block and holds until clear() frees it. The row is not checked here;
// item() checks it for its callers.
std::string_view ListLines::ansiLine(int row) const
{
    const Piece& piece = pieces_[static_cast<std::size_t>(row)];
    return {blocks_[piece.block].text.get() + piece.offset, piece.size};
}

QString ListLines::line(int row) const
{
    return fromAnsi(ansiLine(row));
}

QSize ListBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    if (width_ > 0)
        hint.setWidth(width_);
    return hint;
}

ListBox::ListBox(QWidget* parent) : QListView(parent), model_(this), delegate_(this)
{
    setModel(&model_);
    setItemDelegate(&delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view take one line's size for all, so a long list needs no measuring line by line.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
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
    // Both colours come from the application's palette, not the list's own, so switching off
    // brings the normal base colour back.
    colours.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Button)
                                        : QApplication::palette().color(QPalette::Base));
    setPalette(colours);
}

void ListBox::setScrollWidth(int width)
{
    scrollWidth_ = width;
    delegate_.setWidth(width);
    // The delegate does not tell the view that its size hint changed, so a new layout is requested
    // here.
    scheduleDelayedItemsLayout();
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // A click on the line already selected changes no selection, yet is the user's pick too.
    const QModelIndex under = indexAt(event->position().toPoint());
    // Read before the base class handles the press, since afterwards a newly selected line would
    // look the same and be reported twice.
    const bool wasSelected =
        event->button() == Qt::LeftButton && under.isValid() && selectionModel()->isSelected(under);
    QListView::mousePressEvent(event);
    if (wasSelected && selectionModel()->isSelected(under))
        emit lineClicked();
}

// As a single-selection list box: only the left button or the keys select, always exactly one
// line; nothing toggles or clears the selection (Ctrl+click, Ctrl+Space, a click below the lines).
QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    if (event &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // A move carries no button of its own, so the held buttons count; a release no longer
        // lists its button as held, so button() counts.
        if (!(mouse->buttons() & Qt::LeftButton) && mouse->button() != Qt::LeftButton)
            return QItemSelectionModel::NoUpdate;
    }
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void ListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    // A change that only deselects is not a pick.
    if (!programmatic_ && !selected.isEmpty())
        emit lineClicked();
}
