#pragma once

#include <QTest>

// Rounds of a short wait, with the event loop running: bounded by count, so
// a loaded machine only takes longer over them.
constexpr int RunUntilRounds = 1000;

// Runs the event loop until done() holds or the rounds are used up; done()
// then.
template <typename Done> bool runUntil(Done done)
{
    for (int round = 0; round < RunUntilRounds && !done(); ++round) {
        QTest::qWait(10);
    }
    return done();
}
