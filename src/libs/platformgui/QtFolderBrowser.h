/*
 * Lets the user pick a folder through Qt's QFileDialog.
 */
#pragma once

#include <platform/FolderBrowser.h>

class QtFolderBrowser : public FolderBrowser
{
public:
    QString browseForFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
};
