#pragma once

#include <core/Outcome.h>

// The core's tests link no windows: this tells an outcome the way the
// windows do (platformgui's UserMessages::report), through the message
// service in place, so a test reads what the user would have been shown.
class OutcomeReport
{
public:
    // Shows the outcome's message, if it has one, under the program's title;
    // whether the outcome succeeded.
    static bool report(const Outcome& outcome);
};
