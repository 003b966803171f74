#pragma once

#include <QListView>
#include <QString>
#include <QStringListModel>

// The least a refresh of the main window's list must do: the baseline
// listing, a bare list view with rows of one size filled in one call, row 0
// current, one repaint.
struct BareList
{
    BareList();
    void refresh(const QString& folder);

    QListView view;
    QStringListModel model;
};
