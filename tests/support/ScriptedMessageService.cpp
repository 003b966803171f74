/*
 * Logs each box before its hook runs, so the hook already finds it in the lists; questions then
 * consume scripted answers oldest first.
 */
#include "ScriptedMessageService.h"

void ScriptedMessageService::showMessage(const QString& caption, const QString& text)
{
    captions.append(caption);
    messages.append(text);
    if (whileShowing) {
        whileShowing();
    }
}

bool ScriptedMessageService::answer()
{
    if (whileAsking) {
        whileAsking();
    }
    // Looked at only after the hook, so an answer queued from inside whileAsking still serves this
    // question.
    if (m_answers.isEmpty()) {
        ++unansweredQuestions;
        return false;
    }
    return m_answers.takeFirst();
}

bool ScriptedMessageService::askYesNo(const QString& caption, const QString& text)
{
    questions.append({caption, text, QString(), 0});
    return answer();
}

bool ScriptedMessageService::askYesNoWithHelp(const QString& caption, const QString& text,
                                              const QString& helpFile, int context)
{
    questions.append({caption, text, helpFile, context});
    return answer();
}
