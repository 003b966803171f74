/*
 * Passes the windows' messages and help requests to the services Platform holds at the moment of
 * the call, so a double set by a test receives them; nothing is kept between calls.
 */
#include <platformgui/UserMessages.h>

#include <core/AppState.h>
#include <core/ProgramFiles.h>
#include <platform/HelpService.h>
#include <platform/MessageService.h>
#include <platform/Platform.h>

void UserMessages::showMessage(const QString& text)
{
    Platform::messages().showMessage(AppState::applicationTitle(), text);
}

bool UserMessages::report(const Outcome& outcome)
{
    if (!outcome.message.isEmpty()) {
        showMessage(outcome.message);
    }
    return outcome.succeeded();
}

void UserMessages::showHelp(int context)
{
    Platform::help().showHelp(ProgramFiles::helpFile(), context);
}
