/*
 * Passes an outcome's message to the current message service, whether it succeeded or not; an
 * empty message shows no box.
 */
#include "OutcomeReport.h"

#include <core/AppState.h>
#include <platform/MessageService.h>
#include <platform/Platform.h>

bool OutcomeReport::report(const Outcome& outcome)
{
    if (!outcome.message.isEmpty()) {
        Platform::messages().showMessage(AppState::applicationTitle(), outcome.message);
    }
    return outcome.succeeded();
}
