#include "OwnedProcess.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/DescriptionFile.h>
#include <core/Outcome.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <core/StateSnapshot.h>
#include <platform/FileSystem.h>
#include <platform/Platform.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <utility>

// The program's own work on a projects folder kept on a Windows file
// server, through the clients a Linux desktop reaches one with. Started by
// run_share_suite.sh, which sets up the server and the mount and says where
// they are (ARDENTA_SHARE_*). A share is not a local disk: a FUSE client
// hands out a new inode number for a folder once the kernel has forgotten
// it, which an idle folder soon is, so the kernel is made to forget between
// every two steps, as a user's pause would. Another computer changes the
// folder meanwhile through smbclient, and files put on the server's own disk
// are what someone there made.
class TestSmbShares : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void createsFromTheTemplate();
    void copiesAProject();
    void savesTheDescription_data();
    void savesTheDescription();
    void removesAProject();
    void findsNames_data();
    void findsNames();
    void seesTheLockFilesOfAnotherComputer_data();
    void seesTheLockFilesOfAnotherComputer();
    void followsFoldersRenamedByAnotherComputer_data();
    void followsFoldersRenamedByAnotherComputer();
    void showsServerSideLinksAndAttributes();

private:
    // The program's calls, made as the main window and the create and edit
    // dialogs make them; every test goes through these.
    QStringList listProjects();
    bool nameIsTaken(const QString& name);
    Outcome createProject(const ProjectData& data);
    Outcome loadProject(ProjectRecord& record, const QString& name);
    Outcome copyProject(ProjectRecord& source, const ProjectData& data);
    Outcome saveProject(ProjectRecord& record);
    Outcome removeProject(const QString& name);
    bool workbookIsOpen(const QString& name);

    // The kernel forgets every unused inode, the share's among them.
    bool forgetInodes();
    // Runs smbclient commands on the share, as another computer; paths are
    // relative to the projects folder of the test.
    bool secondClient(const QString& commands);

    // Paths of this test's projects folder, through the mount and on the
    // server's disk.
    QString onMount(const QString& relative = QString()) const;
    QString onServer(const QString& relative = QString()) const;
    // A project made on the server: its descr, its workbook and whatever else.
    bool makeProjectOnServer(const QString& name, const QByteArray& workbook);
    bool writeOnServer(const QString& relative, const QByteArray& bytes);
    // What the server's disk holds, by relative path: every entry of a
    // folder, hidden ones included, sorted; a file's bytes.
    QStringList serverEntries(const QString& relative = QString()) const;
    QByteArray serverFile(const QString& relative) const;
    // The server's files belong to the share's user, as what its clients make.
    bool handOverToTheServer();
    // Nothing of the program's own work left behind in the projects folder
    // or any project: no hidden work folder, no descr.tmp.
    QString leftovers() const;

    QString m_mount;
    QString m_server;
    QString m_owner;
    QString m_client;
    QString m_kind;
    int m_folders = 0;
    QString m_folder; // this test's projects folder, relative to the share
    std::unique_ptr<TestEnvironment> m_env;
    ProjectStore::Listing m_listing;
};

namespace {

const QString kCreator = QStringLiteral("Иванов И.И.");
const QString kInitiator = QStringLiteral("Отдел развития");
const QString kDescription = QStringLiteral("Бизнес-план\r\nвторая строка");

ProjectData dataOf(const QString& name, const QString& creator = kCreator)
{
    return {name, creator, kInitiator, kDescription};
}

// A workbook of several blocks, different for each name, so a copy of the
// wrong one shows.
QByteArray workbookOf(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    while (bytes.size() < 300 * 1024) {
        bytes += bytes + QByteArray::number(bytes.size());
    }
    return bytes;
}

const char* statusName(Outcome::Status status)
{
    switch (status) {
    case Outcome::Status::Done:
        return "Done";
    case Outcome::Status::Failed:
        return "Failed";
    case Outcome::Status::Locked:
        return "Locked";
    case Outcome::Status::ProjectsFolderReplaced:
        return "ProjectsFolderReplaced";
    case Outcome::Status::Cancelled:
        return "Cancelled";
    }
    return "?";
}

QByteArray describe(const Outcome& outcome)
{
    QString message = outcome.message;
    message.replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QByteArray(statusName(outcome.status)) + ": \"" + message.toUtf8() + '"';
}

QStringList sorted(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

QStringList TestSmbShares::listProjects()
{
    const QString folder = onMount();
    AppState::setProjectsFolder(folder);
    m_listing = ProjectStore::list(folder);
    AppState::setListedProjectsFolder(m_listing.held);
    AppState::setListedNames(m_listing.names, m_listing.stamp);
    return m_listing.names;
}

bool TestSmbShares::nameIsTaken(const QString& name)
{
    return ProjectStore::containsProject(StateSnapshot::listedProjects(), name);
}

Outcome TestSmbShares::createProject(const ProjectData& data)
{
    ProjectRecord record;
    record.setData(data);
    const QString path = FileSystem::join(AppState::projectsFolder(), data.name);
    record.setFolder(path);
    return record.createProject(StateSnapshot::creationAt(path, QString()));
}

Outcome TestSmbShares::loadProject(ProjectRecord& record, const QString& name)
{
    return record.load(FileSystem::join(AppState::projectsFolder(), name));
}

Outcome TestSmbShares::copyProject(ProjectRecord& source, const ProjectData& data)
{
    // The record loaded from the source takes the new project's fields.
    const QString from = source.folder();
    source.setData(data);
    const QString path = FileSystem::join(AppState::projectsFolder(), data.name);
    source.setFolder(path);
    return source.createProject(StateSnapshot::creationAt(path, from));
}

Outcome TestSmbShares::saveProject(ProjectRecord& record)
{
    return record.save();
}

Outcome TestSmbShares::removeProject(const QString& name)
{
    return ProjectStore::removeProject(AppState::projectsFolder(), name, AppState::listedProjectsFolder(),
                                       AppState::listedStamp());
}

bool TestSmbShares::workbookIsOpen(const QString& name)
{
    return ProjectRecord::isWorkbookOpen(FileSystem::join(AppState::projectsFolder(), name));
}

bool TestSmbShares::forgetInodes()
{
    ::sync();
    QFile caches(QStringLiteral("/proc/sys/vm/drop_caches"));
    return caches.open(QIODevice::WriteOnly) && caches.write("2") == 1;
}

bool TestSmbShares::secondClient(const QString& commands)
{
    OwnedProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(m_client, {QStringLiteral("cd \"%1\"; %2").arg(m_folder, commands)});
    if (!client.waitForFinished(60000)) {
        qWarning("smbclient did not finish: %s", qPrintable(commands));
        return false;
    }
    const QByteArray said = client.readAll();
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0 ||
        said.contains("NT_STATUS_")) {
        qWarning("smbclient failed on %s:\n%s", qPrintable(commands), said.constData());
        return false;
    }
    return true;
}

QString TestSmbShares::onMount(const QString& relative) const
{
    return m_mount + QLatin1Char('/') + m_folder +
           (relative.isEmpty() ? QString() : QLatin1Char('/') + relative);
}

QString TestSmbShares::onServer(const QString& relative) const
{
    return m_server + QLatin1Char('/') + m_folder +
           (relative.isEmpty() ? QString() : QLatin1Char('/') + relative);
}

bool TestSmbShares::writeOnServer(const QString& relative, const QByteArray& bytes)
{
    const QString path = onServer(relative);
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

bool TestSmbShares::makeProjectOnServer(const QString& name, const QByteArray& workbook)
{
    return writeOnServer(name + QStringLiteral("/descr"), DescriptionFile::encode(dataOf(name))) &&
           writeOnServer(name + QStringLiteral("/orla.xls"), workbook);
}

QStringList TestSmbShares::serverEntries(const QString& relative) const
{
    return sorted(QDir(onServer(relative))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

QByteArray TestSmbShares::serverFile(const QString& relative) const
{
    QFile file(onServer(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool TestSmbShares::handOverToTheServer()
{
    OwnedProcess chown;
    chown.start(QStringLiteral("chown"),
                {QStringLiteral("-R"), QStringLiteral("-h"), m_owner + QLatin1Char(':'),
                 m_server + QLatin1Char('/') + m_folder});
    return chown.waitForFinished(60000) && chown.exitStatus() == QProcess::NormalExit &&
           chown.exitCode() == 0;
}

QString TestSmbShares::leftovers() const
{
    QStringList found;
    for (const QString& entry : serverEntries()) {
        if (entry.startsWith(QLatin1Char('.'))) {
            found << entry;
        } else if (QFileInfo::exists(onServer(entry + QStringLiteral("/descr.tmp")))) {
            found << entry + QStringLiteral("/descr.tmp (") +
                         QString::number(QFileInfo(onServer(entry + QStringLiteral("/descr.tmp"))).size()) +
                         QStringLiteral(" bytes)");
        }
    }
    return found.join(QStringLiteral(", "));
}

void TestSmbShares::initTestCase()
{
    m_kind = qEnvironmentVariable("ARDENTA_SHARE_KIND");
    m_mount = qEnvironmentVariable("ARDENTA_SHARE_MOUNT");
    m_server = qEnvironmentVariable("ARDENTA_SHARE_SERVER");
    m_owner = qEnvironmentVariable("ARDENTA_SHARE_OWNER");
    m_client = qEnvironmentVariable("ARDENTA_SHARE_CLIENT");
    if (m_mount.isEmpty() || m_server.isEmpty() || m_owner.isEmpty() || m_client.isEmpty()) {
        QSKIP("run by run_share_suite.sh, which sets up the share (ARDENTA_SHARE_* not set)");
    }
    QVERIFY2(QFileInfo(m_mount).isDir(), qPrintable(m_mount));
    QVERIFY2(forgetInodes(), "cannot write /proc/sys/vm/drop_caches");
    qInfo("%s: %s", qPrintable(m_kind), qPrintable(m_mount));
}

void TestSmbShares::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // The template is the program's own, on the local disk.
    m_env->dir.writeFile(QStringLiteral("program/Config/orla.xls"), workbookOf(QStringLiteral("шаблон")));
    m_env->dir.writeFile(QStringLiteral("program/Config/orla.hlp"), "help");
    // A projects folder of its own for every test and row.
    m_folder = QStringLiteral("Проекты %1").arg(++m_folders);
    QVERIFY(QDir().mkpath(onServer()));
    QVERIFY(handOverToTheServer());
}

void TestSmbShares::cleanup()
{
    m_listing = {};
    m_env.reset();
}

void TestSmbShares::createsFromTheTemplate()
{
    QVERIFY(makeProjectOnServer(QStringLiteral("Старый"), workbookOf(QStringLiteral("Старый"))));
    QVERIFY(handOverToTheServer());
    QVERIFY(forgetInodes());
    QCOMPARE(listProjects(), QStringList{QStringLiteral("Старый")});
    QVERIFY(forgetInodes());
    QVERIFY(!nameIsTaken(QStringLiteral("Новый")));
    QVERIFY(forgetInodes());

    const Outcome created = createProject(dataOf(QStringLiteral("Новый")));
    QVERIFY2(created.succeeded(), describe(created));
    QVERIFY(forgetInodes());

    QCOMPARE(sorted(listProjects()), (QStringList{QStringLiteral("Новый"), QStringLiteral("Старый")}));
    QCOMPARE(serverEntries(QStringLiteral("Новый")),
             (QStringList{QStringLiteral("descr"), QStringLiteral("orla.hlp"), QStringLiteral("orla.xls")}));
    QCOMPARE(serverFile(QStringLiteral("Новый/orla.xls")), workbookOf(QStringLiteral("шаблон")));
    QCOMPARE(DescriptionFile::decode(serverFile(QStringLiteral("Новый/descr"))),
             dataOf(QStringLiteral("Новый")));
    QCOMPARE(leftovers(), QString());
}

void TestSmbShares::copiesAProject()
{
    QVERIFY(makeProjectOnServer(QStringLiteral("Исходный"), workbookOf(QStringLiteral("Исходный"))));
    QVERIFY(handOverToTheServer());
    QVERIFY(forgetInodes());
    QCOMPARE(listProjects(), QStringList{QStringLiteral("Исходный")});
    QVERIFY(forgetInodes());
    ProjectRecord record;
    const Outcome loaded = loadProject(record, QStringLiteral("Исходный"));
    QVERIFY2(loaded.succeeded(), describe(loaded));
    QVERIFY(forgetInodes());
    QVERIFY(!nameIsTaken(QStringLiteral("Копия")));
    QVERIFY(forgetInodes());

    const ProjectData copy = dataOf(QStringLiteral("Копия"), QStringLiteral("Петров П.П."));
    const Outcome copied = copyProject(record, copy);
    QVERIFY2(copied.succeeded(), describe(copied));
    QVERIFY(forgetInodes());

    QCOMPARE(serverEntries(QStringLiteral("Копия")),
             (QStringList{QStringLiteral("descr"), QStringLiteral("orla.xls")}));
    QCOMPARE(serverFile(QStringLiteral("Копия/orla.xls")), workbookOf(QStringLiteral("Исходный")));
    QCOMPARE(DescriptionFile::decode(serverFile(QStringLiteral("Копия/descr"))), copy);
    QCOMPARE(serverFile(QStringLiteral("Исходный/descr")),
             DescriptionFile::encode(dataOf(QStringLiteral("Исходный"))));
    QCOMPARE(leftovers(), QString());
}

void TestSmbShares::savesTheDescription_data()
{
    QTest::addColumn<int>("saves");
    QTest::addColumn<bool>("leftoverTemporary"); // a 0-byte descr.tmp of a save that crashed elsewhere
    QTest::newRow("once") << 1 << false;
    QTest::newRow("twice, the second over the first") << 2 << false;
    QTest::newRow("over a descr.tmp left by a crashed save") << 1 << true;
}

void TestSmbShares::savesTheDescription()
{
    QFETCH(int, saves);
    QFETCH(bool, leftoverTemporary);
    const QString name = QStringLiteral("Проект");
    QVERIFY(makeProjectOnServer(name, workbookOf(name)));
    if (leftoverTemporary) {
        QVERIFY(writeOnServer(name + QStringLiteral("/descr.tmp"), QByteArray()));
    }
    QVERIFY(handOverToTheServer());
    QVERIFY(forgetInodes());
    QCOMPARE(listProjects(), QStringList{name});
    QVERIFY(forgetInodes());
    ProjectRecord record;
    const Outcome loaded = loadProject(record, name);
    QVERIFY2(loaded.succeeded(), describe(loaded));
    QCOMPARE(record.data(), dataOf(name));
    QVERIFY(forgetInodes());

    ProjectData edited = dataOf(name);
    for (int i = 1; i <= saves; ++i) {
        edited.creator = QStringLiteral("Автор правки %1").arg(i);
        edited.description = QStringLiteral("Описание правки %1").arg(i);
        record.setData(edited);
        const Outcome saved = saveProject(record);
        QVERIFY2(saved.succeeded(), QByteArray("save ") + QByteArray::number(i) + ": " + describe(saved) +
                                        "; left: " + leftovers().toUtf8());
        QVERIFY(forgetInodes());
    }

    QCOMPARE(DescriptionFile::decode(serverFile(name + QStringLiteral("/descr"))), edited);
    QCOMPARE(leftovers(), QString());
    ProjectRecord reread;
    const Outcome again = loadProject(reread, name);
    QVERIFY2(again.succeeded(), describe(again));
    QCOMPARE(reread.data(), edited);
}

void TestSmbShares::removesAProject()
{
    QVERIFY(makeProjectOnServer(QStringLiteral("Удаляемый"), workbookOf(QStringLiteral("Удаляемый"))));
    QVERIFY(makeProjectOnServer(QStringLiteral("Остающийся"), workbookOf(QStringLiteral("Остающийся"))));
    QVERIFY(handOverToTheServer());
    QVERIFY(forgetInodes());
    QCOMPARE(sorted(listProjects()),
             (QStringList{QStringLiteral("Остающийся"), QStringLiteral("Удаляемый")}));
    QVERIFY(forgetInodes());
    QVERIFY(!workbookIsOpen(QStringLiteral("Удаляемый")));
    QVERIFY(forgetInodes());

    const Outcome removed = removeProject(QStringLiteral("Удаляемый"));
    QVERIFY2(removed.succeeded(), describe(removed));
    QVERIFY(forgetInodes());

    QCOMPARE(serverEntries(), QStringList{QStringLiteral("Остающийся")});
    QCOMPARE(serverFile(QStringLiteral("Остающийся/orla.xls")), workbookOf(QStringLiteral("Остающийся")));
    QCOMPARE(listProjects(), QStringList{QStringLiteral("Остающийся")});
}

void TestSmbShares::findsNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a project, as listed") << QStringLiteral("Проект") << true;
    QTest::newRow("a project, in other letters' case") << QStringLiteral("пРОЕКТ") << true;
    QTest::newRow("a folder that is no project") << QStringLiteral("Папка") << true;
    QTest::newRow("a free name") << QStringLiteral("Другой") << false;
    QTest::newRow("the folder itself") << QStringLiteral(".") << true;
}

void TestSmbShares::findsNames()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    QVERIFY(makeProjectOnServer(QStringLiteral("Проект"), workbookOf(QStringLiteral("Проект"))));
    QVERIFY(QDir().mkpath(onServer(QStringLiteral("Папка"))));
    QVERIFY(handOverToTheServer());
    QVERIFY(forgetInodes());
    QCOMPARE(sorted(listProjects()), (QStringList{QStringLiteral("Папка"), QStringLiteral("Проект")}));
    QVERIFY(forgetInodes());
    QCOMPARE(nameIsTaken(name), taken);
}

void TestSmbShares::seesTheLockFilesOfAnotherComputer_data()
{
    QTest::addColumn<QString>("lockFile");
    QTest::newRow("Excel") << QStringLiteral("~$orla.xls");
    QTest::newRow("LibreOffice") << QStringLiteral(".~lock.orla.xls#");
}

void TestSmbShares::seesTheLockFilesOfAnotherComputer()
{
    QFETCH(QString, lockFile);
    const QString name = QStringLiteral("Открытый");
    QVERIFY(makeProjectOnServer(name, workbookOf(name)));
    QVERIFY(handOverToTheServer());
    QVERIFY(forgetInodes());
    QCOMPARE(listProjects(), QStringList{name});
    QVERIFY(forgetInodes());
    // Looked at once before the colleague opens it, as Open does.
    QVERIFY(!workbookIsOpen(name));
    QVERIFY(forgetInodes());
    const QString local = m_env->dir.writeFile(QStringLiteral("lock"), "\x08user");
    QVERIFY(secondClient(QStringLiteral("put \"%1\" \"%2/%3\"").arg(local, name, lockFile)));
    QVERIFY(forgetInodes());

    QVERIFY(workbookIsOpen(name));
    QVERIFY(forgetInodes());
    const Outcome removed = removeProject(name);
    QCOMPARE(statusName(removed.status), statusName(Outcome::Status::Locked));
    QCOMPARE(removed.message,
             QStringLiteral("Проект не может быть удален, т.к. открыт другим пользователем !"));
    QVERIFY(forgetInodes());
    QCOMPARE(serverEntries(), QStringList{name});
    QCOMPARE(serverEntries(name), sorted({QStringLiteral("descr"), QStringLiteral("orla.xls"), lockFile}));
    QCOMPARE(serverFile(name + QStringLiteral("/orla.xls")), workbookOf(name));
}

namespace {

enum class AfterRename
{
    List,
    Load,
    Save,
    Remove,
    Copy,
    CreateAtTheNewName,
};

} // namespace

void TestSmbShares::followsFoldersRenamedByAnotherComputer_data()
{
    QTest::addColumn<int>("operation");
    // Another project moved to the old name as well.
    QTest::addColumn<bool>("swap");
    // Whether the kernel forgets between the listing, the load, the rename
    // and the operation; usually it has not, a moment after a click.
    QTest::addColumn<bool>("forget");
    QTest::newRow("the next listing") << int(AfterRename::List) << false << true;
    QTest::newRow("load of the old name") << int(AfterRename::Load) << false << true;
    QTest::newRow("save of the project loaded") << int(AfterRename::Save) << false << true;
    QTest::newRow("removal of the old name") << int(AfterRename::Remove) << false << true;
    QTest::newRow("copy of the project loaded") << int(AfterRename::Copy) << false << true;
    QTest::newRow("create at the new name") << int(AfterRename::CreateAtTheNewName) << false << true;
    QTest::newRow("save, another project at the old name") << int(AfterRename::Save) << true << true;
    QTest::newRow("copy, another project at the old name") << int(AfterRename::Copy) << true << true;
    QTest::newRow("save of the project loaded, inodes kept") << int(AfterRename::Save) << false << false;
    QTest::newRow("copy of the project loaded, inodes kept") << int(AfterRename::Copy) << false << false;
    QTest::newRow("save, another project at the old name, inodes kept")
        << int(AfterRename::Save) << true << false;
    QTest::newRow("copy, another project at the old name, inodes kept")
        << int(AfterRename::Copy) << true << false;
}

void TestSmbShares::followsFoldersRenamedByAnotherComputer()
{
    QFETCH(int, operation);
    QFETCH(bool, swap);
    QFETCH(bool, forget);
    const QString oldName = QStringLiteral("Старое имя");
    const QString newName = QStringLiteral("Новое имя");
    const QString other = QStringLiteral("Другой");
    QVERIFY(makeProjectOnServer(oldName, workbookOf(oldName)));
    QVERIFY(makeProjectOnServer(other, workbookOf(other)));
    QVERIFY(handOverToTheServer());
    QVERIFY(forgetInodes());
    QCOMPARE(sorted(listProjects()), (QStringList{other, oldName}));
    QVERIFY(!forget || forgetInodes());
    ProjectRecord record;
    const Outcome loaded = loadProject(record, oldName);
    QVERIFY2(loaded.succeeded(), describe(loaded));
    QVERIFY(!forget || forgetInodes());

    QString commands = QStringLiteral("rename \"%1\" \"%2\"").arg(oldName, newName);
    if (swap) {
        commands += QStringLiteral("; rename \"%1\" \"%2\"").arg(other, oldName);
    }
    QVERIFY(secondClient(commands));
    QVERIFY(!forget || forgetInodes());
    // What bears each name on the server now, as it must stay.
    const QStringList names = sorted(swap ? QStringList{newName, oldName} : QStringList{other, newName});
    const QString atOldName = swap ? other : QString();

    Outcome outcome;
    switch (AfterRename(operation)) {
    case AfterRename::List:
        QCOMPARE(sorted(listProjects()), names);
        break;
    case AfterRename::Load: {
        ProjectRecord fresh;
        outcome = loadProject(fresh, oldName);
        QVERIFY2(!outcome.succeeded(), describe(outcome));
        QCOMPARE(outcome.message, onMount(oldName) + QStringLiteral("\r") +
                                      QStringLiteral(" не является проектом программы Ardenta !"));
        break;
    }
    case AfterRename::Save: {
        ProjectData edited = dataOf(oldName, QStringLiteral("Автор правки"));
        record.setData(edited);
        outcome = saveProject(record);
        break;
    }
    case AfterRename::Remove:
        outcome = removeProject(oldName);
        break;
    case AfterRename::Copy:
        outcome = copyProject(record, dataOf(QStringLiteral("Копия")));
        break;
    case AfterRename::CreateAtTheNewName:
        outcome = createProject(dataOf(newName));
        break;
    }
    if (AfterRename(operation) != AfterRename::List) {
        // A FUSE client names a folder by its path, and so does a handle of
        // it: another project moved to the old name is, through the handle
        // held since the load, the folder loaded. Nothing tells them apart.
        if (swap) {
            QEXPECT_FAIL("", "a FUSE client names a held folder by its path", Abort);
        }
        // Refused, and said so.
        QVERIFY2(!outcome.succeeded(), describe(outcome));
        QVERIFY2(!outcome.message.isEmpty(), describe(outcome));
    }
    QVERIFY(forgetInodes());

    // Nothing else made, nothing touched: the renamed project and the one
    // now at the old name hold what they held.
    QCOMPARE(serverEntries(), names);
    QCOMPARE(serverFile(newName + QStringLiteral("/descr")), DescriptionFile::encode(dataOf(oldName)));
    QCOMPARE(serverFile(newName + QStringLiteral("/orla.xls")), workbookOf(oldName));
    if (!atOldName.isEmpty()) {
        QCOMPARE(serverEntries(oldName), (QStringList{QStringLiteral("descr"), QStringLiteral("orla.xls")}));
        QCOMPARE(serverFile(oldName + QStringLiteral("/descr")), DescriptionFile::encode(dataOf(atOldName)));
        QCOMPARE(serverFile(oldName + QStringLiteral("/orla.xls")), workbookOf(atOldName));
    }
    QCOMPARE(leftovers(), QString());
}

namespace {

// An entry as lstat shows it: its kind, owner, mode, link count and time.
QString entryFacts(const QString& path)
{
    std::error_code error;
    const std::filesystem::path native = path.toStdString();
    const std::filesystem::file_status status = std::filesystem::symlink_status(native, error);
    if (error || status.type() == std::filesystem::file_type::not_found) {
        return QStringLiteral("absent");
    }
    const QFileInfo info(path);
    if (std::filesystem::is_symlink(status)) {
        return QStringLiteral("link to ") +
               QString::fromStdString(std::filesystem::read_symlink(native, error));
    }
    const char* kind = std::filesystem::is_directory(status)      ? "folder"
                       : std::filesystem::is_regular_file(status) ? "file"
                                                                  : "other";
    const auto links = std::filesystem::hard_link_count(native, error);
    return QStringLiteral("%1 %2:%3 %4, %5 link(s), modified %6")
        .arg(QLatin1String(kind), info.owner(), info.group())
        .arg(unsigned(status.permissions()) & 07777U, 4, 8, QLatin1Char('0'))
        .arg(error ? -1LL : static_cast<long long>(links))
        .arg(info.lastModified().toString(Qt::ISODateWithMs));
}

} // namespace

void TestSmbShares::showsServerSideLinksAndAttributes()
{
    // Links made on the server's disk, by someone working there: to a
    // project of the share, to a folder outside it, to nothing; and in a
    // project, to another project's workbook.
    QVERIFY(makeProjectOnServer(QStringLiteral("Проект"), workbookOf(QStringLiteral("Проект"))));
    QVERIFY(makeProjectOnServer(QStringLiteral("Другой"), workbookOf(QStringLiteral("Другой"))));
    const QList<std::pair<QString, QString>> links = {
        {QStringLiteral("Ссылка"), QStringLiteral("Проект")},
        {QStringLiteral("Наружу"), QStringLiteral("/etc")},
        {QStringLiteral("Висячая"), QStringLiteral("/nonexistent")},
        {QStringLiteral("Проект/чужой.xls"), QStringLiteral("../Другой/orla.xls")},
    };
    for (const auto& [link, target] : links) {
        QVERIFY2(QFile::link(target, onServer(link)), qPrintable(link));
    }
    QVERIFY(handOverToTheServer());
    QVERIFY(forgetInodes());

    const QStringList listed = sorted(listProjects());
    QVERIFY(forgetInodes());
    // Made by this computer, through the mount.
    QFile mine(onMount(QStringLiteral("Проект/мой.txt")));
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    mine.close();
    QVERIFY(forgetInodes());
    qInfo("%s lists: %s", qPrintable(m_kind), qPrintable(listed.join(QStringLiteral(", "))));
    for (const QString& entry : {QStringLiteral("Проект"), QStringLiteral("Ссылка"), QStringLiteral("Наружу"),
                                 QStringLiteral("Висячая"), QStringLiteral("Проект/orla.xls"),
                                 QStringLiteral("Проект/чужой.xls"), QStringLiteral("Проект/мой.txt")}) {
        qInfo("%-17s shown as %s; on the server %s", qPrintable(entry),
              qPrintable(entryFacts(onMount(entry))), qPrintable(entryFacts(onServer(entry))));
    }
    // The projects folder's links and change stamp as another computer adds
    // a folder to it, and its free space, as the program reads them.
    const std::unique_ptr<FolderHandle> folder = Platform::fileSystem().openFolder(onMount());
    QVERIFY(folder);
    const qint64 before = folder->changeStamp();
    const QString factsBefore = entryFacts(onMount());
    QVERIFY(secondClient(QStringLiteral("mkdir \"Новая\"")));
    QVERIFY(forgetInodes());
    const qint64 after = folder->changeStamp();
    qInfo("projects folder %s; after another computer's mkdir %s, change stamp %s; free space %lld bytes",
          qPrintable(factsBefore), qPrintable(entryFacts(onMount())),
          before == after ? "unchanged" : "changed", static_cast<long long>(folder->freeBytes()));

    // The server follows a link within the share, so the program sees a
    // folder of its own; one that leads out of the share, or nowhere, is
    // not there at all.
    QCOMPARE(listed,
             (QStringList{QStringLiteral("Другой"), QStringLiteral("Проект"), QStringLiteral("Ссылка")}));
    QCOMPARE(entryFacts(onMount(QStringLiteral("Наружу"))), QStringLiteral("absent"));
    QVERIFY(entryFacts(onMount(QStringLiteral("Ссылка"))).startsWith(QLatin1String("folder")));
    QVERIFY(entryFacts(onMount(QStringLiteral("Проект/чужой.xls"))).startsWith(QLatin1String("file")));
}

QTEST_GUILESS_MAIN(TestSmbShares)
#include "tst_smbshares.moc"
