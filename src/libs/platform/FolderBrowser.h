#pragma once

#include <QString>

class QWidget;

// The desktop's folder chooser.
class FolderBrowser
{
public:
    virtual ~FolderBrowser();
    // The chosen folder's path, or empty text when the user cancelled. The
    // chooser opens at startFolder.
    virtual QString browseForFolder(QWidget* parent, const QString& title, const QString& startFolder) = 0;
};
