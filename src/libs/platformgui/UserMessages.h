#pragma once

#include <core/Outcome.h>

#include <QString>

// What the windows show the user through the platform's services: message
// boxes under the program's title, what an outcome of the core has to say,
// and the help topics.
class UserMessages
{
public:
    // A modal box with the text, the application title as caption, OK only.
    static void showMessage(const QString& text);
    // Shows what the outcome has to say, if anything; whether it succeeded.
    static bool report(const Outcome& outcome);
    // Opens orla.hlp of the program folder: its contents for context 1, else
    // the topic of that context. Does not wait for the viewer.
    static void showHelp(int context);
};
