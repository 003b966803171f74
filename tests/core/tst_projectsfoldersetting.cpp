#include "BoundedChild.h"
#include "TestEnvironment.h"
#include "UserFolders.h"
#include <core/AppState.h>
#include <core/OneLineFile.h>
#include <core/ProgramFiles.h>
#include <core/ProjectsFolderSetting.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <thread>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// Which projects-folder setting is read in which install, and that only a
// change of the folder ever writes one: a user without a setting of their
// own starts from the one installed with the program, which stays read only.
class TestProjectsFolderSetting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingReadFor_data();
    void settingReadFor();
    void onlyAChangedFolderIsWritten_data();
    void onlyAChangedFolderIsWritten();
    void startWritesNothing_data();
    void startWritesNothing();
    void loadAndSaveOnAWorkerSetNothing();
    void defaultFolderThatCannotBeMadeIsSaid_data();
    void defaultFolderThatCannotBeMadeIsSaid();
};

namespace {

// The three ways the program runs: from a program folder its user may write
// ("writable"), from one they may not ("read-only"), and as a system install
// in PREFIX/bin and PREFIX/share/ardenta ("system"). Returns where that
// install keeps what it brings, the folder the installed setting lies in.
QString install(const QString& mode, TestEnvironment& env)
{
    if (mode == QLatin1String("system")) {
        env.dir.makeDir(QStringLiteral("prefix/share/ardenta/Config"));
        AppState::setProgramFolder(env.dir.makeDir(QStringLiteral("prefix/bin")));
        AppState::resetToDefaults();
        return env.dir.path(QStringLiteral("prefix/share/ardenta"));
    }
    if (mode == QLatin1String("read-only")) {
        env.fileSystem.failOn(FaultyFileSystem::Op::WritableFolder, env.programFolder());
    }
    AppState::resetToDefaults();
    return env.programFolder();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file's bytes; a null array where there is no file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry under the folders, folders marked, files with their bytes.
QMap<QString, QByteArray> tree(const QStringList& roots)
{
    QMap<QString, QByteArray> entries;
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            entries.insert(path, it.fileInfo().isDir() ? QByteArray("<folder>") : contentOf(path));
        }
    }
    return entries;
}

// The setting loaded and made the current folder, as the main window does.
Outcome loadSetting()
{
    const ProjectsFolderSetting::Loaded loaded =
        ProjectsFolderSetting::load(ProjectsFolderSetting::places(), AppState::projectsFolder());
    if (loaded.folder) {
        AppState::setProjectsFolder(*loaded.folder);
    }
    return loaded.outcome;
}

Outcome saveSetting()
{
    return ProjectsFolderSetting::save(ProjectsFolderSetting::places(), AppState::projectsFolder());
}

} // namespace

void TestProjectsFolderSetting::settingReadFor_data()
{
    QTest::addColumn<QString>("mode");
    // The user's own file in $XDG_CONFIG_HOME/ardenta and the installed one;
    // a null array for no file. %T is the test folder.
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("installed");
    // Where the installed one lies: "data" where the install keeps what it
    // brings, "bin" beside the executable.
    QTest::addColumn<QString>("installedAt");
    QTest::addColumn<QString>("folder");  // %T as above, %D the default projects folder
    QTest::addColumn<QString>("message"); // %U the user's file, %I the installed one
    const QByteArray none;
    const QByteArray own("%T/Свои\r\n");
    const QByteArray shared("%T/Общие\r\n");
    const QByteArray empty("");
    const QByteArray longest = '/' + QByteArray(OneLineFile::MaxPathLine - 1, 'p');
    const QString data = QStringLiteral("data");
    // A program folder its user may write holds the user's settings itself.
    QTest::newRow("writable: none") << "writable" << none << none << data << "%D"
                                    << "";
    QTest::newRow("writable: the program folder's") << "writable" << none << shared << data << "%T/Общие"
                                                    << "";
    QTest::newRow("writable: one in the user's folders is not read")
        << "writable" << own << none << data << "%D"
        << "";
    QTest::newRow("writable: the program folder's over the user's folders'")
        << "writable" << own << shared << data << "%T/Общие"
        << "";
    for (const char* mode : {"read-only", "system"}) {
        const QString m = QString::fromLatin1(mode);
        QTest::addRow("%s: none", mode) << m << none << none << data << "%D"
                                        << "";
        QTest::addRow("%s: the user's", mode) << m << own << none << data << "%T/Свои"
                                              << "";
        QTest::addRow("%s: the installed one without the user's", mode)
            << m << none << shared << data << "%T/Общие"
            << "";
        QTest::addRow("%s: the user's over the installed one", mode)
            << m << own << shared << data << "%T/Свои"
            << "";
        // The user's file is theirs even when it cannot be read: the
        // message names it, and the installed one is not taken instead.
        QTest::addRow("%s: the user's unreadable", mode) << m << empty << shared << data << "%D"
                                                         << "Ошибка чтения файла: %U";
        QTest::addRow("%s: the installed one unreadable", mode) << m << none << empty << data << "%D"
                                                                << "Ошибка чтения файла: %I";
        // A line longer than any path a user can name is a damaged file.
        QTest::addRow("%s: the user's as long as a path line can be", mode)
            << m << longest + "\r\n"
            << shared << data << QString::fromLatin1(longest) << "";
        QTest::addRow("%s: the user's longer than a path line can be", mode) << m << longest + "x\r\n"
                                                                             << shared << data << "%D"
                                                                             << "Ошибка чтения файла: %U";
        QTest::addRow("%s: the installed one longer than a path line can be", mode)
            << m << none << longest + "x\r\n"
            << data << "%D"
            << "Ошибка чтения файла: %I";
    }
    // A system install keeps its files in PREFIX/share/ardenta, never in bin.
    QTest::newRow("system: a file beside the executable is not read") << "system" << none << shared << "bin"
                                                                      << "%D"
                                                                      << "";
}

void TestProjectsFolderSetting::settingReadFor()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, installed);
    QFETCH(QString, installedAt);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    TestEnvironment env;
    const UserFolders folders;
    const QString data = install(mode, env);
    QCOMPARE(AppState::usesUserFolders(), mode != QLatin1String("writable"));
    const QString userFile = folders.config() + QStringLiteral("/ardenta/ProjectsFolder.cfg");
    const QString installedFile = (installedAt == QLatin1String("bin") ? AppState::programFolder() : data) +
                                  QStringLiteral("/ProjectsFolder.cfg");
    const QByteArray test = env.dir.path().toUtf8();
    user.replace("%T", test);
    installed.replace("%T", test);
    if (!user.isNull()) {
        writeFile(userFile, user);
    }
    if (!installed.isNull()) {
        writeFile(installedFile, installed);
    }
    const QString defaultFolder = ProgramFiles::defaultProjectsFolder();
    const auto expand = [&](QString text) {
        return text.replace(QLatin1String("%T"), env.dir.path())
            .replace(QLatin1String("%D"), defaultFolder)
            .replace(QLatin1String("%U"), userFile)
            .replace(QLatin1String("%I"), installedFile);
    };

    const Outcome outcome = loadSetting();
    QCOMPARE(outcome.message, expand(message));
    QCOMPARE(AppState::projectsFolder(), expand(folder));
    // What the listing during the splash reads agrees with the window.
    QString listed;
    const ProjectsFolderSetting::Status status =
        ProjectsFolderSetting::read(ProjectsFolderSetting::places(), &listed);
    QCOMPARE(status == ProjectsFolderSetting::Status::Ok, message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(listed, expand(folder));
    }
    // Read, neither file written nor made.
    QCOMPARE(contentOf(userFile), user);
    QCOMPARE(contentOf(installedFile), installed);
}

void TestProjectsFolderSetting::onlyAChangedFolderIsWritten_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("user");      // as in settingReadFor
    QTest::addColumn<QByteArray>("installed"); // where the install keeps its files
    QTest::addColumn<QString>("chosen");       // %T the test folder, %D the default projects folder
    // What the two files hold after the save; a null array for no file.
    QTest::addColumn<QByteArray>("userAfter");
    QTest::addColumn<QByteArray>("installedAfter");
    const QByteArray none;
    const QByteArray own("%T/Свои\r\n");
    const QByteArray shared("%T/Общие\r\n");
    const QByteArray other("%T/Другие\r\n");
    const QByteArray byDefault("%D\r\n");
    QTest::newRow("writable: another folder") << "writable" << none << none << "%T/Другие" << none << other;
    QTest::newRow("writable: the default again") << "writable" << none << shared << "%D" << none << byDefault;
    for (const char* mode : {"read-only", "system"}) {
        const QString m = QString::fromLatin1(mode);
        QTest::addRow("%s: another folder", mode) << m << none << none << "%T/Другие" << other << none;
        QTest::addRow("%s: another folder than the installed one", mode)
            << m << none << shared << "%T/Другие" << other << shared;
        // The installed setting is left as the one to follow.
        QTest::addRow("%s: the folder the installed one names", mode)
            << m << none << shared << "%T/Общие" << none << shared;
        QTest::addRow("%s: the default over the installed one", mode)
            << m << none << shared << "%D" << byDefault << shared;
        QTest::addRow("%s: the default over the user's", mode)
            << m << own << none << "%D" << byDefault << none;
        QTest::addRow("%s: the user's replaced", mode)
            << m << own << shared << "%T/Другие" << other << shared;
    }
}

void TestProjectsFolderSetting::onlyAChangedFolderIsWritten()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, installed);
    QFETCH(QString, chosen);
    QFETCH(QByteArray, userAfter);
    QFETCH(QByteArray, installedAfter);
    TestEnvironment env;
    const UserFolders folders;
    const QString data = install(mode, env);
    const QString userFile = folders.config() + QStringLiteral("/ardenta/ProjectsFolder.cfg");
    const QString installedFile = data + QStringLiteral("/ProjectsFolder.cfg");
    const QByteArray test = env.dir.path().toUtf8();
    const QByteArray defaultFolder = ProgramFiles::defaultProjectsFolder().toUtf8();
    for (QByteArray* bytes : {&user, &installed, &userAfter, &installedAfter}) {
        bytes->replace("%T", test).replace("%D", defaultFolder);
    }
    if (!user.isNull()) {
        writeFile(userFile, user);
    }
    if (!installed.isNull()) {
        writeFile(installedFile, installed);
    }
    QVERIFY(loadSetting().succeeded());
    AppState::setProjectsFolder(chosen.replace(QLatin1String("%T"), env.dir.path())
                                    .replace(QLatin1String("%D"), QString::fromUtf8(defaultFolder)));
    const Outcome outcome = saveSetting();
    QVERIFY2(outcome.succeeded(), qPrintable(outcome.message));
    QCOMPARE(contentOf(userFile), userAfter);
    QCOMPARE(contentOf(installedFile), installedAfter);
    QVERIFY(!QFileInfo::exists(ProgramFiles::temporaryFor(ProgramFiles::projectsFolderSetting())));
    // The next start finds the folder chosen.
    AppState::resetToDefaults();
    QVERIFY(loadSetting().succeeded());
    QCOMPARE(AppState::projectsFolder(), chosen);
}

void TestProjectsFolderSetting::startWritesNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("installed"); // an installed setting naming another folder
    for (const char* mode : {"writable", "read-only", "system"}) {
        QTest::addRow("%s", mode) << QString::fromLatin1(mode) << false;
        QTest::addRow("%s, with an installed setting", mode) << QString::fromLatin1(mode) << true;
    }
}

// A start loads the setting, and the folder box, left without a change as
// the user moves on (Tab, a click elsewhere), saves its folder again: no
// file of any kind comes of that, only the default projects folder.
void TestProjectsFolderSetting::startWritesNothing()
{
    QFETCH(QString, mode);
    QFETCH(bool, installed);
    TestEnvironment env;
    const UserFolders folders;
    const QString data = install(mode, env);
    if (installed) {
        writeFile(data + QStringLiteral("/ProjectsFolder.cfg"),
                  env.dir.path(QStringLiteral("shared")).toUtf8() + "\r\n");
        env.dir.makeDir(QStringLiteral("shared"));
    }
    const QStringList roots{env.dir.path(), QFileInfo(folders.home()).path()};
    const QMap<QString, QByteArray> before = tree(roots);

    QVERIFY(loadSetting().succeeded());
    const QString current = AppState::projectsFolder();
    QCOMPARE(current,
             installed ? env.dir.path(QStringLiteral("shared")) : ProgramFiles::defaultProjectsFolder());
    AppState::setProjectsFolder(current);
    const Outcome outcome = saveSetting();
    QVERIFY2(outcome.succeeded(), qPrintable(outcome.message));

    QMap<QString, QByteArray> after = tree(roots);
    // The default projects folder is made where it is in the user's folders
    // and first needed: it and its parents are all that may appear.
    if (AppState::usesUserFolders() && !installed) {
        for (QString folder = current;
             !before.contains(folder) && folder.contains(folders.home() + QLatin1Char('/'));
             folder = QFileInfo(folder).path()) {
            QCOMPARE(after.take(folder), QByteArray("<folder>"));
        }
    }
    QCOMPARE(after, before);
}

// On a worker, from the places taken on the user-interface thread: the load
// hands back the folder for the window to set, the save writes the folder it
// is given, and neither touches the program's state.
void TestProjectsFolderSetting::loadAndSaveOnAWorkerSetNothing()
{
    TestEnvironment env;
    install(QStringLiteral("writable"), env);
    writeFile(env.programPath(QStringLiteral("ProjectsFolder.cfg")), "Свои\r\n");
    const ProjectsFolderSetting::Places places = ProjectsFolderSetting::places();
    const QString current = AppState::projectsFolder();
    const QString chosen = env.dir.path(QStringLiteral("Другие"));
    ProjectsFolderSetting::Loaded loaded;
    Outcome saved;
    std::thread worker([&] {
        loaded = ProjectsFolderSetting::load(places, current);
        saved = ProjectsFolderSetting::save(places, chosen);
    });
    worker.join();
    QVERIFY(loaded.outcome.succeeded());
    QCOMPARE(loaded.folder, std::optional<QString>(env.programPath(QStringLiteral("Свои"))));
    QVERIFY2(saved.succeeded(), qPrintable(saved.message));
    QCOMPARE(AppState::projectsFolder(), current);
    QCOMPARE(contentOf(env.programPath(QStringLiteral("ProjectsFolder.cfg"))), chosen.toUtf8() + "\r\n");
}

void TestProjectsFolderSetting::defaultFolderThatCannotBeMadeIsSaid_data()
{
    QTest::addColumn<QString>("home"); // "writable", "read-only" (an ordinary user's), "no folders"
    QTest::addColumn<bool>("made");
    QTest::newRow("writable home") << "writable" << true;
    QTest::newRow("read-only home") << "read-only" << false;
    // The documents folder cannot be made (a fault), with or without a setting.
    QTest::newRow("no documents folder") << "no folders" << false;
}

// The default projects folder in the user's folders is made at the start;
// where it cannot be, the load says why, as a creation says it.
void TestProjectsFolderSetting::defaultFolderThatCannotBeMadeIsSaid()
{
    QFETCH(QString, home);
    QFETCH(bool, made);
    TestEnvironment env;
    const UserFolders user;
    install(QStringLiteral("read-only"), env);
    const QString folder = ProgramFiles::userProjectsFolder();
    const QString expected =
        made ? QString()
             : QStringLiteral("Не могу создать папку ") + folder +
                   QStringLiteral("\r\nНет доступа или имя проекта содержит недопустимые, "
                                  "\r\nс точки зрения операционной системы, символы.");
    const ProjectsFolderSetting::Places places = ProjectsFolderSetting::places();
    const QString current = AppState::projectsFolder();
    QCOMPARE(current, folder);
    const auto load = [&] {
        const ProjectsFolderSetting::Loaded loaded = ProjectsFolderSetting::load(places, current);
        return loaded.folder == std::optional<QString>(folder) && loaded.outcome.message == expected &&
               loaded.outcome.succeeded() == made;
    };
    if (home == QLatin1String("read-only")) {
        // A real home of root's that an ordinary user may only read.
        constexpr uid_t nobody = 65534;
        for (const QString& path : {QFileInfo(user.home()).path(), user.home()}) {
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
        }
        const int result = runInBoundedChild([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                return 2;
            }
            return load() ? 0 : 1;
        });
        QCOMPARE(result, 0);
    } else {
        if (home == QLatin1String("no folders")) {
            env.fileSystem.failOn(FaultyFileSystem::Op::MakeDirectory, QStringLiteral("/Documents"));
        }
        QVERIFY(load());
    }
    QCOMPARE(QFileInfo(folder).isDir(), made);
}

QTEST_GUILESS_MAIN(TestProjectsFolderSetting)
#include "tst_projectsfoldersetting.moc"
