#pragma once

#include <QString>

// Message boxes and questions. Every one the program shows goes through the
// service installed in Platform, so tests can script the answers.
class MessageService
{
public:
    virtual ~MessageService();

    // A modal box with the text, one OK button and no icon.
    virtual void showMessage(const QString& caption, const QString& text) = 0;
    // Yes and No, Yes the default; true for Yes.
    virtual bool askYesNo(const QString& caption, const QString& text) = 0;
    // As askYesNo, with a Help button that opens helpFile at context and
    // leaves the question open.
    virtual bool askYesNoWithHelp(const QString& caption, const QString& text, const QString& helpFile,
                                  int context) = 0;
};
