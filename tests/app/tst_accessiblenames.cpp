#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include "frmSplash.h"
#include <designkit/TitledFrame.h>
#include <dialogs/frmAbout.h>
#include <mainwindow/ListForm.h>

#include <QAccessible>
#include <QTest>

#include <memory>

// What a screen reader announces for the controls whose text is not plain
// text: the description frame inside the frame that bears the project's
// name, and the pictures with lettering.
class TestAccessibleNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void announcedNames_data();
    void announcedNames();
};

void TestAccessibleNames::announcedNames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const QString description = QStringLiteral("Описание проекта");
    const QString title = QStringLiteral("Ardenta");
    QTest::newRow("main window: current project's frame") << "ListForm"
                                                          << "CurProjectFrame" << QStringLiteral("Альфа");
    QTest::newRow("main window: description frame") << "ListForm"
                                                    << "Frame4" << description;
    QTest::newRow("main window: description box") << "ListForm"
                                                  << "Description" << description;
    QTest::newRow("main window: banner") << "ListForm"
                                         << "Image1" << title;
    QTest::newRow("main window: copyright") << "ListForm"
                                            << "Picture1" << QStringLiteral("© 2026 Ardenta");
    QTest::newRow("main window: logo") << "ListForm"
                                       << "Image2" << title;
    QTest::newRow("splash: logo") << "frmSplash"
                                  << "imgLogo" << title;
    QTest::newRow("about: disc") << "frmAbout"
                                 << "Image1" << title;
}

void TestAccessibleNames::announcedNames()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    TestEnvironment env;
    // A selected project, so the frame around the description bears its name.
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"));
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("ListForm")) {
        shown = std::make_unique<ListForm>();
        QCOMPARE(child<TitledFrame>(shown.get(), "CurProjectFrame")->caption(), QStringLiteral("Альфа"));
    } else if (window == QLatin1String("frmSplash")) {
        shown = std::make_unique<frmSplash>();
    } else {
        shown = std::make_unique<frmAbout>();
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(child<QWidget>(shown.get(), qPrintable(control)));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
