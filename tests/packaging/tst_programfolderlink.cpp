/*
 * Checks that a program started through a symbolic link reports the folder of its real executable.
 * The same binary plays both parts: main prints a two-line report when ARDENTA_TEST_REPORT_FOLDER
 * is set, and runs the tests otherwise. The test links to its own executable, starts the link with
 * that variable set and compares the child's lines with its own applicationDirPath.
 */
#include "OwnedProcess.h"
#include <core/AppState.h>
#include <core/ProgramFiles.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The ardenta command on PATH is a link into the program folder. Started
// through it, the program must still find its own folder (templates, help,
// the help viewer), not the folder of the link. This test starts itself
// through links as the child that reports what it finds.
class TestProgramFolderLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsTheFolderThroughLinks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("absolute link, as /usr/bin/ardenta") << "absolute";
        QTest::newRow("relative link") << "relative";
        QTest::newRow("link to a link") << "chain";
    }

    void findsTheFolderThroughLinks()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("usr/bin")));
        const QString program = QCoreApplication::applicationFilePath();
        const QString link = dir.filePath(QStringLiteral("usr/bin/ardenta"));
        if (kind == QLatin1String("absolute")) {
            QVERIFY(QFile::link(program, link));
        } else if (kind == QLatin1String("relative")) {
            // The system reads a relative target from the folder the link is in, so the path is
            // worked out from usr/bin and not from the working directory.
            QVERIFY(
                QFile::link(QDir(dir.filePath(QStringLiteral("usr/bin"))).relativeFilePath(program), link));
        } else {
            // Resolving one link gives only the path of another link here, so the program has to
            // follow the chain to its end.
            const QString first = dir.filePath(QStringLiteral("first"));
            QVERIFY(QFile::link(program, first));
            QVERIFY(QFile::link(first, link));
        }

        OwnedProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ARDENTA_TEST_REPORT_FOLDER"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(dir.path());
        child.start(link, {});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
        QCOMPARE(lines.value(0), QCoreApplication::applicationDirPath());
        QCOMPARE(lines.value(1), QCoreApplication::applicationDirPath() + QStringLiteral("/ardenta-help"));
    }
};

int main(int argc, char* argv[])
{
    // Decided before QTest is involved, because the parent reads the child's output by position
    // and test output would shift the lines.
    if (qEnvironmentVariableIsSet("ARDENTA_TEST_REPORT_FOLDER")) {
        QCoreApplication app(argc, argv);
        const QByteArray report =
            (AppState::programFolder() + u'\n' + ProgramFiles::helpViewer() + u'\n').toUtf8();
        std::fwrite(report.constData(), 1, static_cast<size_t>(report.size()), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestProgramFolderLink test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programfolderlink.moc"
