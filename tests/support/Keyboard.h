#pragma once

class QString;
class QWidget;

// Types text key by key, each character as the key event a keyboard layout
// would send for it (QTest::keyClicks takes Latin-1 only). A character
// outside the Basic Multilingual Plane goes as one event with both halves.
void typeText(QWidget* widget, const QString& text);
