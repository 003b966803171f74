#pragma once

#include "TestEnvironment.h"

#include <QString>
#include <QWidget>

#include <memory>

// A window of the program by its class name, with data in its fields, as
// the suites that go over every window make them.
std::unique_ptr<QWidget> makeWindow(const QString& name, const TestEnvironment& env);
