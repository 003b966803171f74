#pragma once

#include <platform/MessageService.h>

#include <QList>
#include <QStringList>

#include <functional>

// Records every box the program shows and answers questions from a script.
// A question without a scripted answer fails the test and answers No.
class ScriptedMessageService : public MessageService
{
public:
    struct Question
    {
        QString caption;
        QString text;
        QString helpFile; // empty for a question without a Help button
        int helpContext = 0;
    };

    void showMessage(const QString& caption, const QString& text) override;
    bool askYesNo(const QString& caption, const QString& text) override;
    bool askYesNoWithHelp(const QString& caption, const QString& text, const QString& helpFile,
                          int context) override;

    void setNextAnswer(bool yes) { m_answers.append(yes); }
    // Runs while a question is on screen, before it is answered: what other
    // users do to the disk meanwhile.
    std::function<void()> whileAsking;
    // Runs as each box shows, question or not: whether it could be answered then.
    std::function<void()> whileShowing;

    QStringList messages;      // texts of the OK boxes, in order
    QStringList captions;      // their captions
    QList<Question> questions; // the questions asked, in order
    int unansweredQuestions = 0;

private:
    bool answer();
    QList<bool> m_answers;
};
