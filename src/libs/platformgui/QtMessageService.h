#pragma once

#include <platform/MessageService.h>

class QMessageBox;

// QMessageBox over the active window, without an icon.
class QtMessageService : public MessageService
{
public:
    void showMessage(const QString& caption, const QString& text) override;
    bool askYesNo(const QString& caption, const QString& text) override;
    bool askYesNoWithHelp(const QString& caption, const QString& text, const QString& helpFile,
                          int context) override;

    // Hook for tests of the real box: called with the box before it runs.
    static void setBeforeExecHook(void (*hook)(QMessageBox*));

private:
    static int exec(QMessageBox& box);
};
