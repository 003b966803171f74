#include "OwnedProcess.h"
#include <core/AppState.h>
#include <core/ProgramFiles.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The installed program, started as a user starts it, finds what it brings
// and where it keeps the settings from the folder its executable is really
// in: a system install from PREFIX/bin (the package's /usr, a user's
// ~/.local), a program folder from beside the executable, either one through
// a link on PATH. This test copies itself into each layout and starts the
// copy as the child that reports what it finds.
class TestInstallLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsItsFiles_data()
    {
        QTest::addColumn<QString>("executable"); // where the copy goes
        QTest::addColumn<QString>("config");     // the template folder made for it
        QTest::addColumn<QString>("started");    // a link to the copy to start it through, or empty
        QTest::addColumn<QString>("files");      // the template folder's parent and the help files'
        QTest::addColumn<QString>("viewer");     // the help viewer's folder
        QTest::addColumn<QString>("settings");   // %C the config home
        const auto row = [](const char* name, const char* executable, const char* config, const char* started,
                            const char* files, const char* viewer, const char* settings) {
            QTest::newRow(name) << QString::fromUtf8(executable) << QString::fromUtf8(config)
                                << QString::fromUtf8(started) << QString::fromUtf8(files)
                                << QString::fromUtf8(viewer) << QString::fromUtf8(settings);
        };
        row("system install, as /usr/bin/ardenta", "usr/bin/ardenta", "usr/share/ardenta/Config", "",
            "usr/share/ardenta", "usr/libexec/ardenta", "%C/ardenta");
        row("system install through a link, as /usr/local/bin/ardenta", "usr/bin/ardenta",
            "usr/share/ardenta/Config", "usr/local/bin/ardenta", "usr/share/ardenta", "usr/libexec/ardenta",
            "%C/ardenta");
        row("program folder through a link, as ~/bin/ardenta", "opt/ardenta/ardenta", "opt/ardenta/Config",
            "home/bin/ardenta", "opt/ardenta", "opt/ardenta", "opt/ardenta");
    }

    void findsItsFiles()
    {
        QFETCH(QString, executable);
        QFETCH(QString, config);
        QFETCH(QString, started);
        QFETCH(QString, files);
        QFETCH(QString, viewer);
        QFETCH(QString, settings);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The child knows its folder by its real path.
        const QDir root(QFileInfo(dir.path()).canonicalFilePath());
        const QString copy = root.filePath(executable);
        QVERIFY(root.mkpath(QFileInfo(copy).path()));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QVERIFY(QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner));
        QVERIFY(root.mkpath(config));
        QString command = copy;
        if (!started.isEmpty()) {
            command = root.filePath(started);
            QVERIFY(root.mkpath(QFileInfo(command).path()));
            QVERIFY(QFile::link(copy, command));
        }
        QVERIFY(root.mkpath(QStringLiteral("home/.config")));

        OwnedProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ARDENTA_TEST_REPORT_FILES"), QStringLiteral("1"));
        environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("home/.config")));
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(dir.path());
        child.start(command, {});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
        const auto full = [&](const QString& path) {
            return path.startsWith(QLatin1String("%C"))
                       ? root.filePath(QStringLiteral("home/.config")) + path.mid(2)
                       : root.filePath(path);
        };
        QCOMPARE(lines.value(0), full(files) + QStringLiteral("/Config"));
        QCOMPARE(lines.value(1), full(files) + QStringLiteral("/orla.hlp"));
        QCOMPARE(lines.value(2), full(viewer) + QStringLiteral("/ardenta-help"));
        QCOMPARE(lines.value(3), full(settings) + QStringLiteral("/ProjectsFolder.cfg"));
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet("ARDENTA_TEST_REPORT_FILES")) {
        QCoreApplication app(argc, argv);
        AppState::resetToDefaults();
        const QByteArray report =
            QStringList{AppState::templateFolder(), ProgramFiles::helpFile(), ProgramFiles::helpViewer(),
                        ProgramFiles::projectsFolderSetting(), QString()}
                .join(u'\n')
                .toUtf8();
        std::fwrite(report.constData(), 1, static_cast<size_t>(report.size()), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestInstallLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_installlayout.moc"
