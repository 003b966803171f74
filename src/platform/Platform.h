#pragma once

class DocumentOpener;
class FileSystem;
class FolderBrowser;
class HelpService;
class MessageService;
class ProgramLauncher;
class Registry;
class WindowFinder;

// The desktop services the program uses. Each starts as the real backend of
// the platform the program was built for; tests put doubles in their place.
class Platform
{
public:
    static FileSystem& fileSystem();
    static MessageService& messages();
    static HelpService& help();
    static ProgramLauncher& launcher();
    static DocumentOpener& documentOpener();
    static WindowFinder& windowFinder();
    static FolderBrowser& folderBrowser();
    static Registry& registry();

    // Each setter takes a service the caller keeps alive; nullptr brings the
    // real backend back. They return the service that was in place.
    static FileSystem* setFileSystem(FileSystem* service);
    static MessageService* setMessages(MessageService* service);
    static HelpService* setHelp(HelpService* service);
    static ProgramLauncher* setLauncher(ProgramLauncher* service);
    static DocumentOpener* setDocumentOpener(DocumentOpener* service);
    static WindowFinder* setWindowFinder(WindowFinder* service);
    static FolderBrowser* setFolderBrowser(FolderBrowser* service);
    static Registry* setRegistry(Registry* service);
};
