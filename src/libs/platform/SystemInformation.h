#pragma once

// The desktop's program that shows what the computer is made of.
class SystemInformation
{
public:
    virtual ~SystemInformation();

    // Starts it without waiting for it; false when there is none, or when it
    // did not start.
    virtual bool startTool() = 0;
};
