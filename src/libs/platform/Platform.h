#pragma once

class DisplayConnection;
class DocumentOpener;
class QThreadPool;
class FileSystem;
class FolderBrowser;
class HelpService;
class MessageService;
class OpenFileFinder;
class ProgramFinder;
class ProgramLauncher;
class SystemInformation;
class WindowFinder;

// The desktop services the program uses, one pointer each. Adding a service
// is a field here and a getter in Platform; its real backend goes in the
// OS's nativeBackends() or, for a widget service, in the program's start-up.
struct Services
{
    FileSystem* fileSystem = nullptr;
    MessageService* messages = nullptr;
    HelpService* help = nullptr;
    ProgramLauncher* launcher = nullptr;
    DocumentOpener* documentOpener = nullptr;
    WindowFinder* windowFinder = nullptr;
    ProgramFinder* programFinder = nullptr;
    FolderBrowser* folderBrowser = nullptr;
    SystemInformation* systemInformation = nullptr;
    OpenFileFinder* openFileFinder = nullptr;
    DisplayConnection* displayConnection = nullptr;
};

// The services in place. The QtCore backends of this platform are there from
// the start; those that need widgets or know the program's files (message
// boxes, the folder browser, the help viewer) are installed by the program at
// start-up, and tests install doubles, both through ScopedServices.
class Platform
{
public:
    static const Services& services();

    static FileSystem& fileSystem();
    static MessageService& messages();
    static HelpService& help();
    static ProgramLauncher& launcher();
    static DocumentOpener& documentOpener();
    static WindowFinder& windowFinder();
    static ProgramFinder& programFinder();
    static FolderBrowser& folderBrowser();
    static SystemInformation& systemInformation();
    static OpenFileFinder& openFileFinder();
    static DisplayConnection& displayConnection();

    // The threads the program owns, which platform work may share (a large
    // listing decodes on one or two while it reads); Qt's global pool until
    // the program installs its own.
    static QThreadPool* workerPool();
    static void setWorkerPool(QThreadPool* pool);

private:
    friend class ScopedServices;
    static Services& current();
};

// Puts the given services in place for its lifetime; its end brings back
// what was there before. Scopes nest; to replace one service, start from a
// copy of Platform::services().
class ScopedServices
{
public:
    explicit ScopedServices(const Services& services);
    ~ScopedServices();

    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services m_previous;
};
