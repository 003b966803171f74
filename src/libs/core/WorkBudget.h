#pragma once

#include <chrono>

// How long the user-interface thread may wait for file work before it lets
// its event loop run: short steps on a local disk then cost no trip through
// the loop. Short enough that the wait and the window's own work after it
// keep the loop from answering for less than 10 ms; a longer step goes
// through the loop. A selection never waits: moving through the list must not queue
// behind the loads it passes. The tests run these budgets too; a suite may
// set others for a case of its own.
class WorkBudget
{
public:
    static std::chrono::milliseconds forSteps() { return s_steps; }
    static std::chrono::milliseconds forSelections() { return s_selections; }
    static void set(std::chrono::milliseconds steps, std::chrono::milliseconds selections)
    {
        s_steps = steps;
        s_selections = selections;
    }
    // The program's own budgets again.
    static void reset() { set(ProgramSteps, ProgramSelections); }

    static constexpr std::chrono::milliseconds ProgramSteps{5};
    static constexpr std::chrono::milliseconds ProgramSelections{0};

private:
    static inline std::chrono::milliseconds s_steps{ProgramSteps};
    static inline std::chrono::milliseconds s_selections{ProgramSelections};
};
