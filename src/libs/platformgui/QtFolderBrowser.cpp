#include <platformgui/QtFolderBrowser.h>

#include <QFileDialog>

QString QtFolderBrowser::browseForFolder(QWidget* parent, const QString& title, const QString& startFolder)
{
    // The path comes back as the dialog gives it (the root as "/").
    return QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly);
}
