/*
 * Shows, activates, then waits; a failed QVERIFY leaves only this helper.
 */
#include "ActiveWindow.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

void showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}
