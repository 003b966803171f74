#include "AppState.h"
#include "ListForm.h"
#include "Startup.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include "frmSplash.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTimer>

// The whole run: splash, then the main window until it is closed.
class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splashThenMainWindowThenEnd();
};

void TestStartup::splashThenMainWindowThenEnd()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"), QStringLiteral("creator"));
    bool splashSeen = false;
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* splash = qobject_cast<frmSplash*>(QApplication::activeModalWidget());
        splashSeen = splash != nullptr;
        if (splash) {
            QTest::keyClick(splash, Qt::Key_Space);
        }
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<ListForm*>(top); form && form->isVisible()) {
                    listed.append(listEntries(child<QAbstractItemView>(form, "ProjectList")));
                    form->close();
                }
            }
        });
    });
    QCOMPARE(Startup::Main(), 0);
    QVERIFY(splashSeen);
    QCOMPARE(listed, QStringList{"Alpha"});
    QCOMPARE(AppState::ConfigFolder(), env.configFolder());
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
