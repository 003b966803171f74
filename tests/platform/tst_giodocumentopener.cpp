#include "OwnedProcess.h"
#include <platform/unix/GioDocumentOpener.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>

// The document opener against the real GIO, with a desktop of the test's own:
// its own mime database, applications and defaults in temporary XDG folders,
// so the machine's associations play no part. GIO reads these once per
// process, so each opening runs in a child process of this executable.
class TestGioDocumentOpener : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsTheDefaultApplicationWithThePath();
    void doesNotWaitForTheApplication();
    void noAssociation_data();
    void noAssociation();
    void notAWorkbookFile_data();
    void notAWorkbookFile();
};

namespace {

// The first bytes of a real workbook (an OLE compound file).
const QByteArray Workbook("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\0\0\0\0\0\0\0\0", 16);

const char* const ChildArgument = "--open-document";

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A desktop of its own: XDG folders under one temporary folder, empty until
// the test adds a mime database or an application.
class TestDesktop
{
public:
    TestDesktop()
    {
        for (const char* folder : {"data", "data-dirs", "config", "config-dirs", "files"}) {
            QDir().mkpath(path(QLatin1String(folder)));
        }
    }

    QString path(const QString& relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    QString recordPath() const { return path(QStringLiteral("record")); }

    // Just the glob of the workbooks, as a mime database without a cache.
    void addMimeDatabase() const
    {
        QVERIFY(writeFile(path(QStringLiteral("data/mime/globs2")), "50:application/vnd.ms-excel:*.xls\n"));
    }

    // A spreadsheet application claiming mimeType, made the default for it. It
    // records its process id, its argument count and its arguments, then stays
    // until it is ended or this test is gone. It is started by GIO, not by the
    // test, so it lets go of the test's output at once: one left running would
    // hold ctest's pipe.
    void addSheetApplication(const QByteArray& mimeType = "application/vnd.ms-excel") const
    {
        const QString script = path(QStringLiteral("sheet.sh"));
        const QByteArray record = QFile::encodeName(recordPath());
        const QByteArray test = QByteArray::number(QCoreApplication::applicationPid());
        QVERIFY(writeFile(script, "#!/bin/sh\n"
                                  "exec </dev/null >/dev/null 2>&1\n"
                                  "printf '%s\\n' \"$$\" \"$#\" \"$@\" > '" +
                                      record + ".tmp'\nmv '" + record + ".tmp' '" + record +
                                      "'\nwhile kill -0 " + test + "; do sleep 1; done\n"));
        QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner));
        QVERIFY(writeFile(path(QStringLiteral("data/applications/ardenta-test-sheet.desktop")),
                          "[Desktop Entry]\nType=Application\nName=Test sheet\nExec=\"" +
                              QFile::encodeName(script) + "\" %f\nMimeType=" + mimeType + ";\n"));
        const QByteArray defaults = "[Default Applications]\n" + mimeType + "=ardenta-test-sheet.desktop\n";
        QVERIFY(writeFile(path(QStringLiteral("config/mimeapps.list")), defaults));
        QVERIFY(writeFile(path(QStringLiteral("data/applications/defaults.list")), defaults));
    }

    // Runs openDocument in a child process living on this desktop alone. The
    // application it starts runs on after it; both end with the desktop.
    int open(const QString& document)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_RUNTIME_DIR"}) {
            environment.remove(QLatin1String(name));
        }
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), path(QStringLiteral("data-dirs")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("config-dirs")));
        // No session bus and no desktop file-system daemon of the machine's.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + path(QStringLiteral("no-bus")));
        environment.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
        m_opening.setProcessEnvironment(environment);
        m_opening.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_opening.start(QCoreApplication::applicationFilePath(), {QLatin1String(ChildArgument), document});
        if (!m_opening.waitForFinished(30000)) {
            m_opening.kill();
            m_opening.waitForFinished();
            qWarning("the opening did not return");
            return -1000;
        }
        bool ok = false;
        const int result = m_opening.readAllStandardOutput().trimmed().toInt(&ok);
        if (m_opening.exitStatus() != QProcess::NormalExit || m_opening.exitCode() != 0 || !ok) {
            qWarning("the opening child failed");
            return -1000;
        }
        return result;
    }

    // The record of the started application, once it has written one.
    QStringList record() const
    {
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QFile::decodeName(file.readAll()).split(QLatin1Char('\n'));
    }

private:
    QTemporaryDir m_root;
    OwnedProcess m_opening;
};

// Ends the recording application the test caused to be started.
struct StartedApplication
{
    ~StartedApplication()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
        }
    }
    pid_t pid = 0;
};

} // namespace

void TestGioDocumentOpener::startsTheDefaultApplicationWithThePath()
{
    TestDesktop desktop;
    desktop.addMimeDatabase();
    desktop.addSheetApplication();
    // A blank and Cyrillic letters: the path must arrive as one argument.
    const QString workbook = desktop.path(QStringLiteral("files/Проекты/Мой проект/orla.xls"));
    QVERIFY(writeFile(workbook, Workbook));
    StartedApplication application;

    const int result = desktop.open(workbook);
    QVERIFY2(result == int(DocumentOpener::Result::Started), qPrintable(QString::number(result)));
    QTRY_VERIFY(QFile::exists(desktop.recordPath()));
    const QStringList record = desktop.record();
    QCOMPARE(record.size(), 4); // pid, count, path, and the empty rest after the last line end
    application.pid = record.at(0).toInt();
    QCOMPARE(record.at(1), QStringLiteral("1"));
    QCOMPARE(record.at(2), workbook);
}

void TestGioDocumentOpener::doesNotWaitForTheApplication()
{
    TestDesktop desktop;
    desktop.addMimeDatabase();
    desktop.addSheetApplication();
    const QString workbook = desktop.path(QStringLiteral("files/orla.xls"));
    QVERIFY(writeFile(workbook, Workbook));
    StartedApplication application;

    // The application stays until it is ended; the opening has returned all the same.
    QCOMPARE(desktop.open(workbook), int(DocumentOpener::Result::Started));
    QTRY_VERIFY(QFile::exists(desktop.recordPath()));
    application.pid = desktop.record().value(0).toInt();
    QVERIFY(application.pid > 0);
    QCOMPARE(::kill(application.pid, 0), 0);
}

void TestGioDocumentOpener::noAssociation_data()
{
    QTest::addColumn<bool>("mimeDatabase");
    QTest::addColumn<QByteArray>("applicationFor"); // empty: no application at all
    QTest::newRow("nothing on the desktop") << false << QByteArray();
    QTest::newRow("type known, no application") << true << QByteArray();
    QTest::newRow("application for another type") << true << QByteArray("text/csv");
}

void TestGioDocumentOpener::noAssociation()
{
    QFETCH(bool, mimeDatabase);
    QFETCH(QByteArray, applicationFor);
    TestDesktop desktop;
    if (mimeDatabase) {
        desktop.addMimeDatabase();
    }
    if (!applicationFor.isEmpty()) {
        desktop.addSheetApplication(applicationFor);
    }
    const QString workbook = desktop.path(QStringLiteral("files/orla.xls"));
    QVERIFY(writeFile(workbook, Workbook));
    QCOMPARE(desktop.open(workbook), int(DocumentOpener::Result::NoAssociation));
}

void TestGioDocumentOpener::notAWorkbookFile_data()
{
    QTest::addColumn<QString>("workbook");  // relative to the desktop's files folder
    QTest::addColumn<bool>("fileNotFound"); // otherwise any other failure
    QTest::newRow("missing in its folder") << QStringLiteral("project/orla.xls") << true;
    QTest::newRow("a folder of that name") << QStringLiteral("folder/orla.xls") << true;
    // The classic shell tells a missing folder from a missing file.
    QTest::newRow("project folder gone") << QStringLiteral("gone/orla.xls") << false;
    QTest::newRow("parent is a file") << QStringLiteral("plain/orla.xls") << false;
}

// Checked before any association: the desktop here would open a workbook.
void TestGioDocumentOpener::notAWorkbookFile()
{
    QFETCH(QString, workbook);
    QFETCH(bool, fileNotFound);
    TestDesktop desktop;
    desktop.addMimeDatabase();
    desktop.addSheetApplication();
    QVERIFY(QDir().mkpath(desktop.path(QStringLiteral("files/project"))));
    QVERIFY(QDir().mkpath(desktop.path(QStringLiteral("files/folder/orla.xls"))));
    QVERIFY(writeFile(desktop.path(QStringLiteral("files/plain")), Workbook));

    const int result = desktop.open(desktop.path(QStringLiteral("files/") + workbook));
    if (fileNotFound) {
        QCOMPARE(result, int(DocumentOpener::Result::FileNotFound));
    } else {
        QCOMPARE(result, int(DocumentOpener::Result::Failed));
    }
    QVERIFY(!QFile::exists(desktop.recordPath()));
}

int main(int argc, char** argv)
{
    // The child: one opening on the desktop its environment names, before
    // anything else has touched GIO.
    if (argc == 3 && std::strcmp(argv[1], ChildArgument) == 0) {
        GioDocumentOpener opener;
        std::printf("%d\n", int(opener.openDocument(QFile::decodeName(argv[2]))));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestGioDocumentOpener test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_giodocumentopener.moc"
