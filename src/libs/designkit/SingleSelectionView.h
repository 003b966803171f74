#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>

// A single-selection item view (a QListWidget, a QListView) whose user
// cannot take the selection away: Ctrl+click or Ctrl+Space on the selected
// entry, or a click beside the entries, would leave the commands acting on
// an entry no longer highlighted. Only code can clear the selection.
template <typename View> class SingleSelectionView : public View
{
public:
    explicit SingleSelectionView(QWidget* parent = nullptr) : View(parent)
    {
        this->setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override
    {
        const QItemSelectionModel::SelectionFlags command = View::selectionCommand(index, event);
        // What would select no entry, or deselect the one selected, is dropped;
        // moving the selection to another entry goes through.
        if (!index.isValid() || (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))) {
            return QItemSelectionModel::NoUpdate;
        }
        return command;
    }
};
