#include "HelpFile.h"
#include "HelpViewerWindow.h"
#include "TestEnvironment.h"
#include <dialogs/CopyProjectForm.h>
#include <dialogs/CreateProjectForm.h>
#include <dialogs/EditProjectDescription.h>
#include <dialogs/frmAbout.h>
#include <mainwindow/ListForm.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

// The help texts name the program's windows, frames, fields and buttons by
// their captions; a caption that no window has sends the user looking for a
// control that is not there.
class TestHelpTexts : public QObject
{
    Q_OBJECT

private:
    static void collect(const QWidget* window, QSet<QString>* captions)
    {
        captions->insert(window->windowTitle());
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            captions->insert(button->text().remove(u'&'));
        }
        for (const QGroupBox* frame : window->findChildren<QGroupBox*>()) {
            captions->insert(frame->title());
        }
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            captions->insert(label->text());
        }
    }

    // Every caption a help text may name.
    static QSet<QString> programCaptions()
    {
        TestEnvironment env;
        QSet<QString> captions;
        {
            ListForm form;
            collect(&form, &captions);
        }
        std::unique_ptr<QWidget> windows[] = {
            std::make_unique<CreateProjectForm>(), std::make_unique<CopyProjectForm>(),
            std::make_unique<EditProjectDescription>(), std::make_unique<frmAbout>(),
            std::make_unique<HelpViewerWindow>()};
        for (const auto& window : windows) {
            collect(window.get(), &captions);
        }
        // The main window's frame before a project is selected, and the
        // buttons of the question about a missing projects folder.
        captions.insert(QStringLiteral("Текущий проект"));
        captions.insert(QStringLiteral("Да"));
        captions.insert(QStringLiteral("Нет"));
        captions.insert(QStringLiteral("Справка"));
        captions.remove(QString());
        return captions;
    }

    static QString helpPath(const QString& name) { return QStringLiteral(ARDENTA_HELP_DIR "/") + name; }

private Q_SLOTS:
    void topics_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("contexts");
        // Asked for by the Help buttons (15, 17, 18) and the folder question
        // (kesta.hlp 1); 19 and 20 are the source-project and About windows.
        QTest::newRow("orla.hlp") << "orla.hlp" << QList<int>{1, 15, 17, 18, 19, 20};
        QTest::newRow("kesta.hlp") << "kesta.hlp" << QList<int>{1};
    }

    void topics()
    {
        QFETCH(QString, file);
        QFETCH(QList<int>, contexts);
        HelpFile help;
        QVERIFY(help.load(helpPath(file)));
        QCOMPARE(help.contexts(), contexts);
        for (const int context : contexts) {
            QVERIFY2(!help.title(context).isEmpty(), qPrintable(QString::number(context)));
        }
    }

    void linksReachTopics_data() { topics_data(); }

    void linksReachTopics()
    {
        QFETCH(QString, file);
        HelpFile help;
        QVERIFY(help.load(helpPath(file)));
        const QRegularExpression link(QStringLiteral("\\]\\(context:(\\d+)\\)"));
        QSet<int> linked;
        for (const int context : help.contexts()) {
            for (const auto& match : link.globalMatch(help.topic(context))) {
                const int target = match.captured(1).toInt();
                QVERIFY2(help.hasTopic(target), qPrintable(match.captured(0)));
                linked.insert(target);
            }
        }
        // The contents lead to every other topic.
        for (const int context : help.contexts()) {
            QVERIFY2(context == 1 || linked.contains(context), qPrintable(QString::number(context)));
        }
    }

    void namedControlsExist_data() { topics_data(); }

    void namedControlsExist()
    {
        QFETCH(QString, file);
        static const QSet<QString> captions = programCaptions();
        HelpFile help;
        QVERIFY(help.load(helpPath(file)));
        // «Caption» and **Caption** name a control; a whole bold list item
        // line ("**Ok** — ...") names its button.
        const QRegularExpression named(QStringLiteral("«([^»]+)»|\\*\\*([^*]+)\\*\\*"));
        for (const int context : help.contexts()) {
            QString text = help.topic(context);
            text.replace(QStringLiteral("\n  "), QStringLiteral(" "));
            for (const auto& match : named.globalMatch(text)) {
                const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
                QVERIFY2(captions.contains(name),
                         qPrintable(QStringLiteral("topic %1 names «%2»").arg(context).arg(name)));
            }
        }
    }
};

QTEST_MAIN(TestHelpTexts)
#include "tst_helptexts.moc"
